// What a copy (Ctrl+C) takes, with the whole program run in-process on the replay host:
// the table's every row, each cell whole as its format writes it, then the result and
// prompt lines; however little of a cell the screen shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text_runs.hpp"
#include "scenario.hpp"
#include "support/machine_fixture.hpp"
#include "support/program_state.hpp"
#include "support/temp_dir.hpp"
#include "support/whole_table.hpp"

namespace {

using testing_support::ThrowingReplayHost;

// Keeps what a copy would take, and the runs the screen shows, each time the program
// waits for a key.
class CopyingHost : public ThrowingReplayHost {
public:
    using ThrowingReplayHost::ThrowingReplayHost;
    int read_key() override {
        copies.push_back(pc::clipboard_text(inner().text(), inner().table()));
        runs.push_back(inner().text());
        return ThrowingReplayHost::read_key();
    }
    std::vector<std::string> copies;
    std::vector<std::vector<pc::TextRun>> runs;
};

TEST(Clipboard, CarriesEveryRowWholeAndTheResultLines) {
    // Rows 29 and 30 lie below the edge.
    const std::vector<std::array<double, 2>> pts = testing_support::whole_table_points(30);
    const e2e::PlotMap map(pts);

    const testing_support::ScopedTempDir temp;
    std::ofstream("VEMRA.DAT") << e2e::point_file(pts);
    testing_support::reset_program();
    // Distance between rows 3 and 4: 1.25.
    CopyingHost host(testing_support::script(
        (e2e::menu_click(6) + map.click(2.25, 3) + map.click(3, 4) + "key a\nkey esc\n").c_str()));
    ASSERT_EQ(testing_support::run_program(host), 0);
    // At the key after the result, and at the Esc that ends the program.
    ASSERT_EQ(host.copies.size(), 2u);

    std::string want = "\tx\ty\tr\tang\n";
    for (std::size_t i = 0; i < pts.size(); ++i) want += testing_support::whole_table_line(static_cast<int>(i + 1), pts[i][0], pts[i][1]);
    EXPECT_EQ(host.copies[1], want) << "after the redraw, the table alone";
    want += "Distance =    1.250\nPress a key\n";
    EXPECT_EQ(host.copies[0], want);

    // The screen showed only part of row 24's y, and nothing of rows 29 and 30.
    std::vector<std::string> y24;
    for (const pc::TextRun& r : host.runs[0]) {
        if (r.tag == pc::TextTag{pc::TextRole::TableCell, 24, pc::Y_COLUMN}) y24.push_back(r.text);
        EXPECT_LT(r.tag.row, r.tag.role == pc::TextRole::TableCell ? 29 : 1000) << r.text;
    }
    EXPECT_EQ(y24, std::vector<std::string>{".250"});
}

// vemra-replay writes beside each capture the table as a copy takes it: every row, each
// cell whole, also where the screen shows part of it or nothing.
TEST(Clipboard, TheReplaysCaptureCarriesTheTableWhole) {
    std::vector<std::array<double, 2>> pts = {{123456789.125, 0.5}, {1e300, 2}};
    for (int n = 3; n <= 31; ++n) pts.push_back({0.75 * n, 1.0 * n});
    const e2e::Outcome r = e2e::run(e2e::point_file(pts).c_str(), "capture shot\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string want = "\tx\ty\tr\tang\n";
    for (std::size_t i = 0; i < pts.size(); ++i) want += testing_support::whole_table_line(static_cast<int>(i + 1), pts[i][0], pts[i][1]);
    std::ifstream in(r.dir / "shot.tsv", std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, want);

    // No file at all: no row, and the header alone.
    const e2e::Outcome none = e2e::run(nullptr, "capture empty\nkey esc\n");
    ASSERT_EQ(none.status, 0) << none.err;
    std::ifstream empty(none.dir / "empty.tsv", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(empty)), std::istreambuf_iterator<char>()), "\tx\ty\tr\tang\n");
}

}  // namespace
