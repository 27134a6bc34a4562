// The session log's file as it is opened: appended to, made if it is not there, and never
// a point file, which a log appended to would turn into more points.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/log_file.hpp"
#include "support/case_name.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::read_file;
using testing_support::write_file;

const std::string IS_THE_POINT_FILE = "it is the point file";
const std::string HAS_A_START = "it is a point file (it has a STARTOFDATA line)";

struct Opening {
    const char* name;
    const char* log;          // what the log holds before, nullptr: no such file
    bool log_is_points;       // the log is a hard link to the point file
    std::string point_file;   // as the program names it ("" none)
    std::string error;        // "" when it opens
};

class LogFileOpening : public ::testing::TestWithParam<Opening> {};

TEST_P(LogFileOpening, AppendsOrRefusesAndLeavesTheFileAsItWas) {
    const Opening& c = GetParam();
    const testing_support::ScopedTempDir dir;
    write_file(dir.path() / "points.dat", "STARTOFDATA\n1,2\n");
    if (c.log_is_points) std::filesystem::create_hard_link(dir.path() / "points.dat", dir.path() / "s.log");
    else if (c.log != nullptr) write_file(dir.path() / "s.log", c.log);
    const std::string before = c.log_is_points ? "STARTOFDATA\n1,2\n" : c.log != nullptr ? c.log : "";

    pc::LogFile log;
    std::string error;
    const bool opened = log.open("s.log", error, c.point_file);
    EXPECT_EQ(opened, c.error.empty());
    EXPECT_EQ(log.is_open(), opened);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(log.write("more"), opened);
    if (opened) {
        EXPECT_EQ(read_file(dir.path() / "s.log"), before + "more\n");
    } else {
        EXPECT_EQ(read_file(dir.path() / "s.log"), before);
        EXPECT_EQ(read_file(dir.path() / "points.dat"), "STARTOFDATA\n1,2\n");
    }
}

// 8192 bytes is what the look for the marker reads at a time.
const std::string ACROSS_TWO_READS = std::string(8190, 'x') + "STARTOFDATA\n";
const std::string FAR_IN = std::string(100000, '\n') + "  STARTOFDATA  \n";
const std::string ENDS_AT_A_READ = std::string(8192 - 11, 'x') + "STARTOFDATA";

INSTANTIATE_TEST_SUITE_P(
    Logs, LogFileOpening,
    ::testing::Values(Opening{"ANewFile", nullptr, false, "points.dat", ""},
                      Opening{"AnOldLog", "Read 2 points from points.dat\n", false, "points.dat", ""},
                      Opening{"AnEmptyFile", "", false, "points.dat", ""},
                      Opening{"AlmostTheMarker", "STARTOFDAT\nA and startofdata\n", false, "", ""},
                      Opening{"ThePointFileByAnotherName", nullptr, true, "points.dat", IS_THE_POINT_FILE},
                      Opening{"ThePointFileByAPathThroughAFolder", nullptr, true, "./points.dat", IS_THE_POINT_FILE},
                      // Unnamed, the point file is still a point file by what it holds.
                      Opening{"ThePointFileNotNamed", nullptr, true, "", HAS_A_START},
                      Opening{"APointFileOfItsOwn", "a heading\nSTARTOFDATA\n", false, "points.dat", HAS_A_START},
                      Opening{"TheMarkerInsideALine", "x;STARTOFDATA;y", false, "points.dat", HAS_A_START},
                      Opening{"TheMarkerAcrossTwoReads", ACROSS_TWO_READS.c_str(), false, "", HAS_A_START},
                      Opening{"TheMarkerEndingAtARead", ENDS_AT_A_READ.c_str(), false, "", HAS_A_START},
                      Opening{"TheMarkerFarIn", FAR_IN.c_str(), false, "", HAS_A_START},
                      Opening{"APointFileNamedThatIsNotThere", nullptr, false, "absent.dat", ""}),
    testing_support::CaseName{});

}  // namespace
