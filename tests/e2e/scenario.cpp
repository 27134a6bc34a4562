#include "scenario.hpp"

#include "support/expected_palette.hpp"
#include "support/temp_dir.hpp"
#include "support/unifont.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

// A file that was not written reads as empty, so a run that leaves no tone log simply has no
// tones.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares the text's whole block, lit and unlit pixels alike, and stops at the first difference.
// With the margin, ten characters cover 81 x 17 pixels, without it 80 x 16.
testing::AssertionResult check_glyphs(const testing_support::RgbImage& img, const std::string& text, int x0, int y0,
                                      int colour, bool with_margin) {
    const std::uint32_t ink = colour_rgb(colour), paper = colour_rgb(0);
    const int width = static_cast<int>(text.size()) * 8 + (with_margin ? 1 : 0);
    const int height = with_margin ? 17 : 16;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            // Only the part of the block that lies on the image is compared, so a label may run
            // off the screen.
            if (sx < 0 || sx >= img.width || sy < 0 || sy >= img.height) continue;
            bool on = false;
            // The margin's column and row fail this test and so stay paper; it also keeps the
            // indexes below inside the text and the glyph's 16 rows.
            if (x / 8 < static_cast<int>(text.size()) && y < 16) {
                const auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(x / 8)]);
                const std::vector<unsigned>& rows = testing_support::unifont_rows(c);
                // Bit 7 is the leftmost pixel: x = 10 is column 2 of the second character, shifted
                // by 5. A character without rows is expected blank.
                on = !rows.empty() && ((rows[static_cast<std::size_t>(y)] >> (7 - x % 8)) & 1u);
            }
            const std::uint32_t want = on ? ink : paper;
            if (img.at(sx, sy) != want) {
                char msg[200];
                std::snprintf(msg, sizeof msg, "\"%s\" at pixel (%d, %d): pixel (%d, %d) is %06X, expected %06X",
                              text.c_str(), x0, y0, sx, sy, img.at(sx, sy), want);
                return testing::AssertionFailure() << msg;
            }
        }
    return testing::AssertionSuccess();
}

}  // namespace

bool Outcome::has_capture(const std::string& name) const { return std::filesystem::exists(dir / (name + ".png")); }

std::vector<testing_support::ListedRun> Outcome::text(const std::string& name) const {
    std::vector<testing_support::ListedRun> runs;
    std::string error;
    EXPECT_TRUE(testing_support::parse_text_lines(slurp(dir / (name + ".txt")), runs, error)) << error;
    return runs;
}

std::vector<testing_support::ListedRun> with_role(const std::vector<testing_support::ListedRun>& runs,
                                                  const std::string& role) {
    std::vector<testing_support::ListedRun> out;
    for (const auto& r : runs)
        if (r.role == role) out.push_back(r);
    return out;
}

// A failed read is recorded but does not stop the test. The file is decoded again at each call, so
// keep the result when checking it repeatedly.
testing_support::RgbImage Outcome::capture(const std::string& name) const {
    testing_support::RgbImage img;
    EXPECT_TRUE(testing_support::read_png((dir / (name + ".png")).string(), img)) << "no capture " << name;
    return img;
}

Outcome run(const char* point_file, const std::string& script) {
    Outcome r;
    auto made = std::make_shared<testing_support::TempDir>("vemra-e2e");
    EXPECT_FALSE(made->path().empty());
    r.dir = !made->path().empty() ? made->path() : std::filesystem::temp_directory_path();
    // Gone with the last copy of the outcome, unless the test failed.
    r.cleanup = std::shared_ptr<void>(nullptr, [made](void*) {
        if (testing::Test::HasFailure()) made->keep();
    });
    if (point_file != nullptr) std::ofstream(r.dir / "VEMRA.DAT", std::ios::binary) << point_file;
    std::ofstream(r.dir / "script.txt") << script;
    const std::string cmd = "cd '" + r.dir.string() + "' && '" VEMRA_REPLAY_EXE "' --capture-dir . --text . "
                            "--tones tones.txt --log log.txt script.txt > out.txt 2> err.txt < /dev/null";
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = slurp(r.dir / "out.txt");
    r.err = slurp(r.dir / "err.txt");
    std::istringstream tones(slurp(r.dir / "tones.txt"));
    for (std::string line; std::getline(tones, line);) r.tones.push_back(line);
    r.log = slurp(r.dir / "log.txt");
    // The text beside every capture is what its pixels show.
    for (const auto& entry : std::filesystem::directory_iterator(r.dir)) {
        if (entry.path().extension() != ".png") continue;
        std::filesystem::path txt = entry.path();
        txt.replace_extension(".txt");
        EXPECT_TRUE(std::filesystem::exists(txt)) << "no text beside " << entry.path();
        EXPECT_EQ(testing_support::check_capture_text(entry.path().string(), txt.string()), "");
    }
    return r;
}

std::uint32_t colour_rgb(int index) { return testing_support::expected_rgb8(index); }

testing::AssertionResult has_label(const testing_support::RgbImage& img, const std::string& text, double x, double y,
                                   int colour) {
    return check_glyphs(img, text, px(x), py(y), colour, true);
}

testing::AssertionResult has_text_at_cell(const testing_support::RgbImage& img, const std::string& text, int row,
                                          int col, int colour) {
    // Rows and columns count from 1: row 5, column 1 starts at pixel (0, 64).
    return check_glyphs(img, text, (col - 1) * 8, (row - 1) * 16, colour, false);
}

testing::AssertionResult has_label_start(const testing_support::RgbImage& img, const std::string& text,
                                         std::size_t chars, double x, double y, int colour) {
    return check_glyphs(img, text.substr(0, chars), px(x), py(y), colour, false);
}

// Tries each position where the whole text fits. The text needs at least one lit pixel, or any
// blank area of its size matches.
bool shows_text_anywhere(const testing_support::RgbImage& img, const std::string& text) {
    const int width = static_cast<int>(text.size()) * 8;
    const std::uint32_t paper = colour_rgb(0);
    for (int y0 = 0; y0 + 16 <= img.height; ++y0)
        for (int x0 = 0; x0 + width <= img.width; ++x0) {
            // Ink equal to paper means no lit pixel has been met yet; the first one sets the
            // colour that the others must share.
            std::uint32_t ink = paper;
            bool found = true;
            for (int y = 0; y < 16 && found; ++y)
                for (int x = 0; x < width && found; ++x) {
                    const auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(x / 8)]);
                    const std::vector<unsigned>& rows = testing_support::unifont_rows(c);
                    const bool on = !rows.empty() && ((rows[static_cast<std::size_t>(y)] >> (7 - x % 8)) & 1u);
                    const std::uint32_t got = img.at(x0 + x, y0 + y);
                    if (!on) {
                        found = got == paper;
                    } else if (ink == paper) {
                        ink = got;
                        found = got != paper;
                    } else {
                        found = got == ink;
                    }
                }
            if (found) return true;
        }
    return false;
}

// Both corners are included, and nothing is clipped to the image here.
int count_colour(const testing_support::RgbImage& img, int colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    const std::uint32_t c = colour_rgb(colour);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += img.at(x, y) == c;
    return n;
}

bool same_pixels(const testing_support::RgbImage& a, const testing_support::RgbImage& b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// The bounds start at 0, which keeps the origin in the box: x values 3 and 5 give 0 to 5.
PlotMap::PlotMap(const std::vector<std::array<double, 2>>& pts) {
    for (const auto& p : pts) {
        min_x = std::min(min_x, p[0]);
        max_x = std::max(max_x, p[0]);
        min_y = std::min(min_y, p[1]);
        max_y = std::max(max_y, p[1]);
    }
}

// With points (0, 0) and (3, 4), clicking (3, 4) maps to world (-48, 79) and gives "click 272 161
// 1".
std::string PlotMap::click(double x, double y, int mask) const {
    return "click " + std::to_string(px(to_x(x))) + " " + std::to_string(py(to_y(y))) + " " + std::to_string(mask) +
           "\n";
}

// Aims at the middle of a 16-pixel row: row 7 gives y = 104.
std::string menu_click(int row) { return "click 40 " + std::to_string((row - 1) * 16 + 8) + "\n"; }

std::string point_file(const std::vector<std::array<double, 2>>& pts) {
    std::string s = "Test pattern\nSTARTOFDATA\n; x, y\n";
    char line[80];
    for (const auto& p : pts) {
        // 17 significant digits bring each finite double back exactly when read, and two such
        // numbers fit the buffer even with exponents.
        std::snprintf(line, sizeof line, "%.17g, %.17g\n", p[0], p[1]);
        s += line;
    }
    return s + "ENDOFDATA\n";
}

testing::AssertionResult has_table_row(const testing_support::RgbImage& img, const TableRow& row, int number_colour) {
    // Rows go down by 16 world units, so point 3 stands at y = 178.
    const double y = 210.0 - 16.0 * (row.n - 1);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%2d:", row.n);
    if (auto r = has_label(img, buf, -10, y, number_colour); !r) return r;
    const double values[4] = {row.x, row.y, row.r, row.ang};
    const double xs[4] = {20, 90, 160, 245};
    const int colours[4] = {4, 1, 5, 7};
    for (int c = 0; c < 4; ++c) {
        std::snprintf(buf, sizeof buf, c < 3 ? "%8.3f" : "%9.4f", values[c]);
        if (auto r = has_label(img, buf, xs[c], y, colours[c]); !r) return r;
    }
    return testing::AssertionSuccess();
}

}  // namespace e2e
