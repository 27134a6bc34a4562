// The text layer: what the services report as visible text after each kind of drawing.
// Text is put at pixels (no world window is set, so world units are pixels); what the
// layer must hold follows from the pixels each call paints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx.hpp"
#include "platform/machine.hpp"
#include "platform/pc.hpp"
#include "platform/text_runs.hpp"
#include "support/machine_fixture.hpp"
#include "support/stdout_capture.hpp"

namespace pc {
void PrintTo(const TableText& t, std::ostream* os) { *os << "{" << t.row << ", " << t.column << ", \"" << t.text << "\"}"; }
}  // namespace pc

namespace {

using namespace pc;

// A run as "x,y text", with "[row,col]" for text on the grid and "~i" for each crossed
// character.
std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const TextRun& r : current_frame().text) {
        std::string s = std::to_string(r.x) + "," + std::to_string(r.y) + " " + r.text;
        if (r.row != 0) s += " [" + std::to_string(r.row) + "," + std::to_string(r.col) + "]";
        for (std::size_t i = 0; i < r.text.size(); ++i)
            if (r.crossed.test(i)) s += " ~" + std::to_string(i);
        out.push_back(s);
    }
    return out;
}

using Shown = std::vector<std::string>;

// A label's block: glyphs in colour, the ground's column and row in ground.
void label(double x, double y, const char* text, std::int16_t colour = 14, std::int16_t ground = 0) {
    gfx_set_colour(ground);
    gfx_set_text_colour(colour);
    gfx_text_block_world(x, y, text);
}

void grid(std::int16_t row, std::int16_t col, const char* text) {
    gfx_set_text_position(row, col);
    gfx_set_text_colour(6);
    gfx_out_text(text);
}

class TextLayer : public testing_support::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        gfx_set_video_mode(GRAPHICS_MODE);
    }
};

TEST_F(TextLayer, EveryStringDrawnIsThereWithItsPlaceColoursAndTag) {
    gfx_set_text_tag({TextRole::TableCell, 3, X_COLUMN});
    label(20, 30, "  5.000", 4);
    grid(10, 3, "Align");
    const auto f = current_frame();
    ASSERT_EQ(f.text.size(), 2u);
    EXPECT_EQ(f.text[0].text, "  5.000");
    EXPECT_EQ(f.text[0].x, 20);
    EXPECT_EQ(f.text[0].y, 30);
    EXPECT_EQ(f.text[0].row, 0) << "a label stands at a pixel, not on the grid";
    EXPECT_EQ(f.text[0].colour, 4);
    EXPECT_EQ(f.text[0].background, 0);
    EXPECT_EQ(f.text[0].tag, (TextTag{TextRole::TableCell, 3, X_COLUMN}));
    EXPECT_EQ(f.text[1].text, "Align");
    EXPECT_EQ(f.text[1].x, 16);
    EXPECT_EQ(f.text[1].y, 144);
    EXPECT_EQ(f.text[1].row, 10);
    EXPECT_EQ(f.text[1].col, 3);
    EXPECT_EQ(f.text[1].colour, 6);
    EXPECT_EQ(f.text[1].tag.role, TextRole::None) << "a tag holds for one call only";
}

TEST_F(TextLayer, AClearEmptiesItAndSoDoesAModeSwitch) {
    label(20, 30, "abc");
    gfx_clear_screen(0);
    EXPECT_EQ(shown(), Shown{});
    label(20, 30, "abc");
    gfx_set_video_mode(GRAPHICS_MODE);
    EXPECT_EQ(shown(), Shown{});
}

// A later label takes out the characters whose cells it paints differently; what is left
// either side stays in place, as two runs.
TEST_F(TextLayer, ALaterLabelSplitsTheRunItCovers) {
    label(100, 50, "ABCDEFGH");
    // Over D and E, and with its ground's column in colour 3 over F's first column.
    label(124, 52, "xy", 14, 3);
    EXPECT_EQ(shown(), (Shown{"100,50 ABC", "148,50 GH", "124,52 xy"}));
}

// Text in exactly the cells of earlier text takes its place, even where it paints the
// same pixels (the "Select " both prompts begin with).
TEST_F(TextLayer, TextInTheSameCellsReplacesWhatWasThere) {
    gfx_set_text_tag({TextRole::Prompt, 0, 0});
    label(20, 400, "Select first point");
    gfx_set_text_tag({TextRole::Result, 1, 0});
    label(20, 400, "Select second");
    const auto f = current_frame();
    ASSERT_EQ(shown(), (Shown{"124,400 point", "20,400 Select second"}))
        << "the ground's column over p's blank first column changes nothing";
    EXPECT_EQ(f.text[1].tag.role, TextRole::Result);
}

// The blank top row of one label over the blank bottom row of the row above (rows
// 15 pixels apart, as the table's are now and then) changes no pixel: both stay, but for
// the blank leading space that is drawn over.
TEST_F(TextLayer, DrawingThatLeavesACellsPixelsAsTheyWereLeavesItsCharacter) {
    label(300, 238, " 14:");
    label(300, 253, "15:");
    EXPECT_EQ(shown(), (Shown{"308,238 14:", "300,253 15:"}));
    // The ground's row of a label above, in another colour, changes 14's top row.
    label(300, 222, "13:", 2, 3);
    EXPECT_EQ(shown(), (Shown{"300,253 15:", "300,222 13:"}));
}

TEST_F(TextLayer, AFillTakesOutWhatItPaintsOver) {
    label(100, 50, "ABCDEFGH");
    gfx_set_colour(0);
    gfx_rectangle_pixels(GFX_FILL, 140, 0, 200, 100);  // from F on, in the ground's colour
    EXPECT_EQ(shown(), (Shown{"100,50 ABCDE"})) << "F, G and H are gone; E's cell is untouched";
}

TEST_F(TextLayer, LinesAndMarkersCrossCharactersWithoutTakingThemOut) {
    label(100, 50, "ABCD");
    gfx_set_colour(15);
    gfx_rectangle_pixels(GFX_OUTLINE, 109, 40, 109, 80);  // down through B
    EXPECT_EQ(shown(), (Shown{"100,50 ABCD ~1"}));
    // A line that changes no pixel (colour 0 over the blank bottom row of the cells) crosses nothing.
    gfx_set_colour(0);
    gfx_rectangle_pixels(GFX_OUTLINE, 100, 65, 131, 65);
    EXPECT_EQ(shown(), (Shown{"100,50 ABCD ~1"}));
    // Covering the crossed character splits the run; the crossing stays with its character.
    label(116, 50, "c");
    EXPECT_EQ(shown(), (Shown{"100,50 AB ~1", "124,50 D", "116,50 c"}));
}

// The menu panel's way: the area saved, filled, written on, and put back.
TEST_F(TextLayer, PuttingBackASavedImageBringsBackItsTextAndTakesOutWhatWasOverIt) {
    label(20, 30, "under");
    label(150, 30, "across");  // a from 150, c from 158: the image's edge at 160 cuts c
    label(300, 30, "beside");
    std::vector<std::uint8_t> image(static_cast<std::size_t>(gfx_image_size_pixels(0, 0, 160, 112)));
    gfx_get_image_pixels(0, 0, 160, 112, image.data(), image.size());
    gfx_set_colour(0);
    gfx_rectangle_pixels(GFX_FILL, 0, 0, 160, 112);
    grid(1, 1, "Exit (RL or Esc)");
    EXPECT_EQ(shown(), (Shown{"166,30 ross", "300,30 beside", "0,0 Exit (RL or Esc) [1,1]"}));
    gfx_put_image_pixels(0, 0, image.data(), image.size(), GFX_COPY);
    EXPECT_EQ(shown(), (Shown{"166,30 ross", "300,30 beside", "20,30 under", "150,30 ac"}))
        << "the menu row is gone; what the image held is back, c too: its part outside is as it was";
}

TEST_F(TextLayer, AnImagePutElsewhereCarriesItsTextOnTheGridOrOffIt) {
    grid(1, 1, "row");
    label(20, 40, "moved");
    std::vector<std::uint8_t> image(static_cast<std::size_t>(gfx_image_size_pixels(0, 0, 79, 79)));
    gfx_get_image_pixels(0, 0, 79, 79, image.data(), image.size());
    gfx_clear_screen(0);
    gfx_put_image_pixels(8, 16, image.data(), image.size(), GFX_COPY);
    EXPECT_EQ(shown(), (Shown{"8,16 row [2,2]", "28,56 moved"}));
    gfx_clear_screen(0);
    gfx_put_image_pixels(3, 0, image.data(), image.size(), GFX_COPY);
    EXPECT_EQ(shown(), (Shown{"3,0 row", "23,40 moved"})) << "three pixels across is off the grid";
    gfx_clear_screen(0);
    gfx_put_image_pixels(600, 0, image.data(), image.size(), GFX_COPY);
    EXPECT_EQ(shown(), (Shown{"600,0 row [1,76]", "620,40 mo"})) << "only what is wholly on the screen";
}

TEST_F(TextLayer, APutFromABufferNotSavedOrChangedSinceBringsNoText) {
    label(20, 30, "kept");
    std::vector<std::uint8_t> image(static_cast<std::size_t>(gfx_image_size_pixels(0, 0, 160, 112)));
    gfx_get_image_pixels(0, 0, 160, 112, image.data(), image.size());
    std::vector<std::uint8_t> copy = image;  // the same bytes, another buffer
    gfx_clear_screen(0);
    gfx_put_image_pixels(0, 0, copy.data(), copy.size(), GFX_COPY);
    EXPECT_EQ(shown(), Shown{}) << "a buffer nobody saved into";

    gfx_clear_screen(0);
    image[6 + 10] ^= 1;  // one pixel changed by hand
    gfx_put_image_pixels(0, 0, image.data(), image.size(), GFX_COPY);
    EXPECT_EQ(shown(), Shown{}) << "the bytes are no longer those saved";

    // Saved again over the same buffer: only the new text goes with it.
    gfx_clear_screen(0);
    label(40, 60, "new");
    gfx_get_image_pixels(0, 0, 160, 112, image.data(), image.size());
    gfx_clear_screen(0);
    gfx_put_image_pixels(0, 0, image.data(), image.size(), GFX_COPY);
    EXPECT_EQ(shown(), (Shown{"40,60 new"}));

    // An image saved into part of a buffer another image was saved in spoils that one.
    std::vector<std::uint8_t> two(image.size() * 2);
    gfx_get_image_pixels(0, 0, 160, 112, two.data(), image.size());
    gfx_get_image_pixels(0, 0, 160, 112, two.data() + 10, image.size());
    gfx_clear_screen(0);
    gfx_put_image_pixels(0, 0, two.data(), image.size(), GFX_COPY);
    EXPECT_EQ(shown(), Shown{});
}

// Only characters whose cell is wholly on the screen are visible text.
TEST_F(TextLayer, CharactersPartlyOffTheScreenAreNotInIt) {
    label(620, 10, "abcd");       // a and b fit (620..635), c does not
    label(-5, 40, "wxyz");        // w starts off the screen
    label(100, 470, "low");       // 16 rows do not fit below 470
    grid(3, 79, "edge");          // columns 79 and 80 only
    grid(0, 1, "above");          // row 0 is off the screen
    EXPECT_EQ(shown(), (Shown{"620,10 ab", "3,40 xyz", "624,32 ed [3,79]"}));
}

std::vector<TableText> table_now() {
    const auto f = current_frame();
    return {f.table.begin(), f.table.end()};
}

// The table's cells are kept whole beside the runs, by row and then column: the text
// given with the tag, or else the text drawn; wherever the cell stands and whatever is
// drawn over it later; one drawn again in place of the one before; until a clear.
TEST_F(TextLayer, TableCellsAreKeptWholeWhereverTheyStandUntilAClear) {
    gfx_set_text_tag({TextRole::TableCell, 2, Y_COLUMN}, "  46.250");
    label(409, 46, "  46.250", 1);
    gfx_set_text_tag({TextRole::TableHeader, 0, X_COLUMN});
    label(364, 10, "x", 4);
    // Longer than the line the screen draws of it.
    const std::string wide = "1" + std::string(300, '0') + ".000";
    gfx_set_text_tag({TextRole::TableCell, 3, X_COLUMN}, wide);
    label(339, 62, wide.substr(0, 79).c_str(), 4);
    // Rows 29 on lie below the screen's edge: no run, but the cells are kept.
    gfx_set_text_tag({TextRole::TableCell, 29, NUMBER_COLUMN});
    label(310, 478, "29:", 2);
    gfx_set_text_tag({TextRole::TableCell, 50, ANG_COLUMN}, "   0.0000");
    label(564, 814, "   0.0000", 7);
    // Text of other roles, or untagged, is no part of the table.
    gfx_set_text_tag({TextRole::Prompt, 0, 0});
    const std::string prompt = "Press a key" + std::string(41, ' ');
    label(20, 120, prompt.c_str(), 15);
    label(20, 100, "untagged");
    const std::vector<TableText> want = {{0, X_COLUMN, "x"}, {2, Y_COLUMN, "  46.250"}, {3, X_COLUMN, wide},
                                         {29, NUMBER_COLUMN, "29:"}, {50, ANG_COLUMN, "   0.0000"}};
    EXPECT_EQ(table_now(), want);
    EXPECT_EQ(shown(), (Shown{"409,46   46.250", "364,10 x", "339,62 " + wide.substr(0, 37), "20,120 " + prompt,
                              "20,100 untagged"}))
        << "the runs are what the pixels show";

    // A label over a cell hides it from the screen, not from the table.
    gfx_set_text_tag({TextRole::Prompt, 0, 0});
    label(400, 46, "Press a key", 15);
    EXPECT_EQ(table_now(), want);
    // Drawn again, a cell takes the place of the one before.
    gfx_set_text_tag({TextRole::TableCell, 2, Y_COLUMN}, "   7.125");
    label(409, 46, "   7.125", 1);
    EXPECT_EQ(table_now()[1], (TableText{2, Y_COLUMN, "   7.125"}));
    EXPECT_EQ(table_now().size(), want.size());

    gfx_clear_screen(0);
    EXPECT_EQ(table_now(), std::vector<TableText>{});
    gfx_set_text_tag({TextRole::TableCell, 1, X_COLUMN}, "   1.000");
    label(339, 30, "   1.000", 4);
    gfx_set_video_mode(GRAPHICS_MODE);
    EXPECT_EQ(table_now(), std::vector<TableText>{}) << "a mode switch clears it too";
}

// A cell below the screen's edge changes no pixel and no run, yet the host is given the
// new table: it is part of the frame's text.
TEST_F(TextLayer, ATableCellAloneChangesTheFramesText) {
    gfx_set_text_tag({TextRole::TableCell, 1, X_COLUMN}, "   1.000");
    label(339, 30, "   1.000", 4);
    sync_display();
    ASSERT_EQ(host().inner().table().size(), 1u);
    gfx_set_text_tag({TextRole::TableCell, 40, X_COLUMN}, "   2.000");
    label(339, 654, "   2.000", 4);
    sync_display();
    EXPECT_EQ(host().inner().table(), (std::vector<TableText>{{1, X_COLUMN, "   1.000"}, {40, X_COLUMN, "   2.000"}}));
}

// A character is there only while its whole cell is on the screen: one that starts in
// the last 7 pixel columns of a row has no room, whatever follows it.
TEST_F(TextLayer, TextStartingInTheLastSevenPixelsOfARowLeavesNoRun) {
    for (int x = 632; x <= 639; ++x) {
        gfx_clear_screen(0);
        label(x, 100, "ab");
        EXPECT_EQ(shown(), x == 632 ? Shown{"632,100 a"} : Shown{}) << "from pixel " << x;
    }
}

// A run's last cell ends 8 n - 1 pixels from its first; the column after it (a label's
// ground) is no part of it.
TEST_F(TextLayer, ALineOneColumnRightOfARunsLastCellDoesNotCrossIt) {
    label(100, 50, "ABCD");  // cells 100 to 131
    gfx_set_colour(15);
    gfx_rectangle_pixels(GFX_OUTLINE, 132, 40, 132, 80);
    ASSERT_EQ(current_frame().text.size(), 1u);
    EXPECT_TRUE(current_frame().text[0].crossed.none()) << current_frame().text[0].crossed.to_string();
    gfx_rectangle_pixels(GFX_OUTLINE, 131, 40, 131, 80);
    EXPECT_EQ(shown(), (Shown{"100,50 ABCD ~3"}));
}

// Text drawn again in the first cells of a run takes the place of those characters only:
// the block's ground column falls on the next one's blank first column.
TEST_F(TextLayer, TheThirdCharacterOfARunSurvivesARedrawOfTheFirstTwo) {
    label(100, 50, "ABC");
    label(100, 50, "AB");
    EXPECT_EQ(shown(), (Shown{"116,50 C", "100,50 AB"}));
}

// The bottom text row's cells end on the screen's last pixel row (464 + 16 = 480); the
// block's blank row below falls off the screen.
TEST_F(TextLayer, ALabelInTheBottomTextRowComesBackWhenItsImageIsPutBack) {
    label(20, 464, "low");
    ASSERT_EQ(shown(), (Shown{"20,464 low"}));
    std::vector<std::uint8_t> image(static_cast<std::size_t>(gfx_image_size_pixels(0, 400, 160, 479)));
    gfx_get_image_pixels(0, 400, 160, 479, image.data(), image.size());
    gfx_set_colour(0);
    gfx_rectangle_pixels(GFX_FILL, 0, 400, 160, 479);
    ASSERT_EQ(shown(), Shown{});
    gfx_put_image_pixels(0, 400, image.data(), image.size(), GFX_COPY);
    EXPECT_EQ(shown(), (Shown{"20,464 low"}));
}

// A line over a character changes the text the host is shown, even though no character
// came or went.
TEST_F(TextLayer, ACrossingAloneChangesTheFramesText) {
    label(100, 50, "ABCD");
    sync_display();
    ASSERT_EQ(host().inner().text().size(), 1u);
    EXPECT_TRUE(host().inner().text()[0].crossed.none());
    gfx_set_colour(15);
    gfx_rectangle_pixels(GFX_OUTLINE, 109, 40, 109, 80);  // down through B
    sync_display();
    ASSERT_EQ(host().inner().text().size(), 1u);
    EXPECT_EQ(host().inner().text()[0].crossed.to_ulong(), 0b10u) << "B is crossed in the frame the host was given";
}

// Eight images saved one after another, each with its own text: every one of them,
// the first too, still brings its text back.
TEST_F(TextLayer, TheEighthSavedImageStillBringsItsTextBack) {
    const auto size = static_cast<std::size_t>(gfx_image_size_pixels(0, 0, 79, 15));
    std::vector<std::vector<std::uint8_t>> images(8, std::vector<std::uint8_t>(size));
    for (std::size_t i = 0; i < images.size(); ++i) {
        gfx_clear_screen(0);
        label(8, 0, ("image " + std::to_string(i)).c_str());
        gfx_get_image_pixels(0, 0, 79, 15, images[i].data(), size);
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        gfx_clear_screen(0);
        gfx_put_image_pixels(0, 0, images[i].data(), size, GFX_COPY);
        EXPECT_EQ(shown(), (Shown{"8,0 image " + std::to_string(i)})) << "image " << i;
    }
}

// A tab on the text screen writes spaces up to the next multiple of eight columns, a
// whole eight when it stands on one.
TEST_F(TextLayer, TabsOnTheTextScreenGoToTheNextStopOfEightColumns) {
    gfx_set_video_mode(TEXT_MODE);
    gfx_set_text_colour(7);
    gfx_clear_screen(0);
    testing_support::StdoutCapture out;
    print_text("a\tb\n");
    print_text("1234567\tc\n");
    print_text("12345678\td\n");
    print_text("\t\te\n");
    out.finish();
    EXPECT_EQ(shown(), (Shown{"0,0 a       b [1,1]", "0,16 1234567 c [2,1]", "0,32 12345678        d [3,1]",
                              "0,48                 e [4,1]"}));
}

// Standard output on the text screen, as a terminal of 80 columns and 25 rows shows it.
TEST_F(TextLayer, TheTextScreensLinesWrapAtEightyAndScroll) {
    gfx_set_video_mode(TEXT_MODE);
    gfx_set_background(2);
    gfx_set_text_colour(14);
    gfx_clear_screen(0);
    testing_support::StdoutCapture out;
    print_text("FAILED TO OPEN DATA FILE: x\n");
    print_text(std::string(85, 'w') + "\n");
    EXPECT_EQ(out.finish(), "FAILED TO OPEN DATA FILE: x\n" + std::string(85, 'w') + "\n") << "byte for byte";
    const auto f = current_frame();
    EXPECT_EQ(f.pixels, nullptr);
    ASSERT_EQ(f.text.size(), 3u);
    EXPECT_EQ(f.text[0].text, "FAILED TO OPEN DATA FILE: x");
    EXPECT_EQ(f.text[0].tag.role, TextRole::Message);
    EXPECT_EQ(f.text[0].colour, 14);
    EXPECT_EQ(f.text[0].background, 2);
    EXPECT_EQ(f.text[1].text, std::string(80, 'w'));
    EXPECT_EQ(f.text[2].row, 3);
    EXPECT_EQ(f.text[2].text, "wwwww");

    testing_support::StdoutCapture more;
    for (int i = 0; i < 24; ++i) print_text("line " + std::to_string(i) + "\n");
    more.finish();
    EXPECT_EQ(shown().front(), "0,0 line 0 [1,1]") << "27 lines and a line end: the first three went off the top";
    EXPECT_EQ(shown().back(), "0,368 line 23 [24,1]");
    gfx_clear_screen(0);
    EXPECT_EQ(shown(), Shown{});
}

// The table comes from the cells kept whole, never from the pieces the screen shows of
// them; the prompt and result lines from the runs.
TEST(TextRuns, TheClipboardGetsTheTableThenThePromptAndResultLines) {
    auto run = [](int x, int y, TextTag tag, std::string text) {
        TextRun r;
        r.x = x, r.y = y, r.tag = tag, r.text = std::move(text);
        return r;
    };
    const std::vector<TextRun> runs = {
        run(0, 0, {TextRole::MenuRow, 1, 0}, "Exit (RL or Esc)"),
        run(364, 10, {TextRole::TableHeader, 0, X_COLUMN}, "x"),
        run(20, 399, {TextRole::Prompt, 0, 0}, "Press a key      "),
        run(20, 359, {TextRole::Result, 1, 0}, "Distance =    5.000"),
        run(310, 30, {TextRole::TableCell, 1, NUMBER_COLUMN}, " 1:"),
        // What the screen shows of a cell split by a later label: not what is copied.
        run(350, 30, {TextRole::TableCell, 1, X_COLUMN}, "000"),
        run(339, 30, {TextRole::TableCell, 1, X_COLUMN}, "   3."),
        run(150, 200, {TextRole::PointNumber, 1, 0}, " 1"),
    };
    const std::vector<TableText> table = {
        {0, X_COLUMN, "x"},         {0, Y_COLUMN, "y"},         {0, R_COLUMN, "r"},
        {0, ANG_COLUMN, "ang"},     {1, NUMBER_COLUMN, " 1:"},  {1, X_COLUMN, "   3.000"},
        {1, Y_COLUMN, "   4.000"},  {1, R_COLUMN, "   5.000"},  {1, ANG_COLUMN, "  53.1301"},
        // A row with a cell never drawn: that cell is empty.
        {2, NUMBER_COLUMN, " 2:"},  {2, X_COLUMN, "  -1.500"},  {2, R_COLUMN, "   1.500"},
        {12, NUMBER_COLUMN, "12:"}, {12, X_COLUMN, "123456789.125"},
    };
    EXPECT_EQ(clipboard_text(runs, table),
              "\tx\ty\tr\tang\n"
              "1\t3.000\t4.000\t5.000\t53.1301\n"
              "2\t-1.500\t\t1.500\t\n"
              "12\t123456789.125\t\t\t\n"
              "Distance =    5.000\n"
              "Press a key\n");
    EXPECT_EQ(table_text(table), clipboard_text({}, table)) << "the table alone, for a host that shows it apart";
    EXPECT_EQ(clipboard_text(runs, {}), "Distance =    5.000\nPress a key\n");
    EXPECT_EQ(clipboard_text({}, {}), "");
}

// The prompt and result lines go down the screen, and across it where two share a row,
// whatever order they were drawn in.
TEST(TextRuns, ClipboardLinesGoByRowThenByColumn) {
    auto run = [](int x, int y, TextTag tag, std::string text) {
        TextRun r;
        r.x = x, r.y = y, r.tag = tag, r.text = std::move(text);
        return r;
    };
    const std::vector<TextRun> runs = {
        run(300, 375, {TextRole::Result, 2, 0}, "right"),
        run(300, 359, {TextRole::Result, 1, 0}, "upper"),
        run(20, 375, {TextRole::Prompt, 0, 0}, "left"),
    };
    EXPECT_EQ(clipboard_text(runs, {}), "upper\nleft\nright\n");
}

// The printable ASCII characters stand as they are; every byte either side of them
// (controls, DEL, bytes above 127) is written \xHH.
TEST(TextRuns, BytesPastPrintableAsciiAreEscapedOnBothSides) {
    const struct {
        char byte;
        const char* written;
    } cases[] = {{'\x00', "\\x00"}, {'\x1F', "\\x1F"}, {' ', " "},       {'~', "~"},
                 {'\x7F', "\\x7F"}, {'\x80', "\\x80"}, {'\xFF', "\\xFF"}};
    for (const auto& c : cases) {
        TextRun r;
        r.text = std::string(1, c.byte);
        EXPECT_EQ(text_lines(std::vector<TextRun>{r}), std::string("pixel 0 0\t0 on 0\tnone\t") + c.written + "\n")
            << static_cast<int>(static_cast<unsigned char>(c.byte));
    }
}

TEST(TextRuns, OneLineARunWithEveryByteReadable) {
    TextRun grid_run;
    grid_run.row = 5, grid_run.col = 1, grid_run.x = 0, grid_run.y = 64, grid_run.colour = 6;
    grid_run.tag = {TextRole::MenuRow, 5, 0};
    grid_run.text = "Snap ON";
    TextRun label_run;
    label_run.x = 339, label_run.y = 30, label_run.colour = 4, label_run.background = 3;
    label_run.tag = {TextRole::TableCell, 12, X_COLUMN};
    label_run.text = std::string("a\tb\\c\x01\xE9", 7);
    label_run.crossed.set(0).set(4);
    EXPECT_EQ(text_lines(std::vector<TextRun>{grid_run, label_run}),
              "cell 1 5\t6 on 0\tmenu 5\tSnap ON\n"
              "pixel 339 30\t4 on 3\ttable 12 x\ta\\tb\\\\c\\x01\\xE9\tcrossed 0 4\n");
}

}  // namespace
