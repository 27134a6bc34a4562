// The window's title worked out from the point file's name and the text screen's lines,
// with no window: what a window manager is given for names of any bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.hpp"
#include "window_title.hpp"
#include "x_title.hpp"

namespace {

using pc::window::base_name;
using pc::window::title_text;
using pc::window::window_title;

const std::string FFFD = "\xEF\xBF\xBD";
const std::string DASH = " \xE2\x80\x94 ";

struct TextCase {
    const char* name;
    std::string bytes;
    std::string text;
};

class TitleText : public ::testing::TestWithParam<TextCase> {};

// Ill-formed sequences as Unicode's "maximal subpart" practice replaces them (the
// expectations agree with Python's decode(errors="replace")); control characters are
// no text for a title.
TEST_P(TitleText, KeepsWellFormedTextAndReplacesControlsAndIllFormedBytes) {
    EXPECT_EQ(title_text(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TitleText,
    ::testing::Values(
        TextCase{"Ascii", "bolt 12.dat", "bolt 12.dat"},
        TextCase{"TwoThreeAndFourBytes", "\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80\xC2\xA0", "\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80\xC2\xA0"},
        TextCase{"EscTabNewlineAndNul", std::string("a\x1b[2Jb\tc\nd\0e", 12), "a" + FFFD + "[2Jb" + FFFD + "c" + FFFD + "d" + FFFD + "e"},
        TextCase{"Delete", "x\x7Fy", "x" + FFFD + "y"},
        TextCase{"C1Controls", "a\xC2\x85" "b\xC2\x9B" "c\xC2\x80", "a" + FFFD + "b" + FFFD + "c" + FFFD},
        TextCase{"LoneContinuationAndFF", "\x80x\xFF", FFFD + "x" + FFFD},
        TextCase{"Overlong", "\xC0\xAF\xE0\x80\x80", FFFD + FFFD + FFFD + FFFD + FFFD},
        TextCase{"Surrogate", "\xED\xA0\x80", FFFD + FFFD + FFFD},
        TextCase{"BeyondU10FFFF", "\xF4\x90\x80\x80\xF5", FFFD + FFFD + FFFD + FFFD + FFFD},
        TextCase{"CutAtTheEnd", "bolt\xE2\x82", "bolt" + FFFD},
        TextCase{"CutBeforeAnotherCharacter", "\xE2\x82x", FFFD + "x"},
        // The example in the Unicode Standard's chapter 3 (U+FFFD substitution of
        // maximal subparts): 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
        TextCase{"UnicodeStandardExample", "a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d",
                 "a" + FFFD + FFFD + FFFD + "b" + FFFD + "c" + FFFD + FFFD + "d"}),
    testing_support::CaseName{});

struct NameCase {
    const char* name;
    const char* path;
    const char* base;
};

class BaseName : public ::testing::TestWithParam<NameCase> {};

TEST_P(BaseName, IsTheLastPartAsGiven) { EXPECT_EQ(base_name(GetParam().path), GetParam().base); }

INSTANTIATE_TEST_SUITE_P(Paths, BaseName,
                         ::testing::Values(NameCase{"Bare", "bolt.dat", "bolt.dat"},
                                           NameCase{"InAFolder", "parts/bolt.dat", "bolt.dat"},
                                           NameCase{"Absolute", "/srv/parts/flange 7.DAT", "flange 7.DAT"},
                                           NameCase{"DoubledSlashes", "parts//bolt.dat", "bolt.dat"},
                                           NameCase{"TrailingSlashes", "parts/old//", "old"},
                                           NameCase{"DotFolder", "./VEMRA.DAT", "VEMRA.DAT"},
                                           NameCase{"RootAlone", "///", "/"},
                                           NameCase{"Empty", "", ""}),
                         testing_support::CaseName{});

TEST(WindowTitle, NamesTheFileThenEachMessageAfterAnEmDash) {
    EXPECT_EQ(window_title("parts/bolt.dat", {}), "vemra" + DASH + "bolt.dat");
    const std::vector<std::string> messages = {"FAILED TO OPEN DATA FILE: parts/b\x1b.dat", "line 4: read as (0, 10)"};
    EXPECT_EQ(window_title("parts/b\x1b.dat", messages), "vemra" + DASH + "b" + FFFD + ".dat" + DASH +
                                                            "FAILED TO OPEN DATA FILE: parts/b" + FFFD + ".dat" + DASH +
                                                            "line 4: read as (0, 10)");
    EXPECT_EQ(window_title("", {}), "vemra");
}

// ---- the text screen's lines ----

pc::TextRun message_run(int row, int col, const std::string& text) {
    pc::TextRun r;
    r.row = row;
    r.col = col;
    r.x = (col - 1) * 8;
    r.y = (row - 1) * 16;
    r.tag = pc::TextTag{pc::TextRole::Message, 0, 0};
    r.text = text;
    return r;
}

TEST(TextScreenLines, AreTheRowsInOrderWithTheirRunsJoined) {
    pc::TextRun other = message_run(5, 1, "not standard output");
    other.tag = pc::TextTag{pc::TextRole::Prompt, 0, 0};
    // Given out of order; row 3 in two runs of different colours, a gap between them.
    const std::vector<pc::TextRun> runs = {message_run(3, 1, "More than "), message_run(1, 1, "FAILED TO OPEN "),
                                           message_run(3, 14, "maximum (50)  "), message_run(1, 16, "DATA FILE: x"),
                                           other, message_run(2, 1, "   ")};
    EXPECT_EQ(pc::window::text_screen_lines(runs),
              (std::vector<std::string>{"FAILED TO OPEN DATA FILE: x", "More than    maximum (50)"}));
}

// A line longer than the screen is wide goes on in the next row: one message still.
TEST(TextScreenLines, ARowFullToTheLastColumnGoesOnInTheNext) {
    const std::string first(pc::TEXT_COLUMNS, 'a');
    const std::vector<pc::TextRun> runs = {message_run(1, 1, first), message_run(2, 1, "bc"), message_run(3, 1, "d"),
                                           message_run(5, 1, std::string(pc::TEXT_COLUMNS, 'e')), message_run(7, 1, "f")};
    EXPECT_EQ(pc::window::text_screen_lines(runs),
              (std::vector<std::string>{first + "bc", "d", std::string(pc::TEXT_COLUMNS, 'e'), "f"}));
}

// ---- WM_NAME, for window managers that know no UTF-8 ----

TEST(Latin1Title, KeepsLatin1AndTurnsTheRestIntoAsciiStandIns) {
    EXPECT_EQ(pc::window::latin1_title("vemra" + DASH + "bolt.dat"), "vemra - bolt.dat");
    EXPECT_EQ(pc::window::latin1_title("\xC3\xA9t\xC3\xA9 \xC2\xA0\xC3\xBF"), "\xE9t\xE9 \xA0\xFF");
    EXPECT_EQ(pc::window::latin1_title("\xE6\xBC\xA2" + FFFD + "\xF0\x9F\x98\x80!"), "?" "?" "?!");  // (apart: no trigraph)
}

}  // namespace
