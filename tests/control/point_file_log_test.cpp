// What the point file reader puts into the session log: the run's first line with the
// time, the file and its heading, and its two messages as standard output has them, with
// the file's name and, for too many points, how many the file holds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <regex>
#include <string>

#include "control/point_file.hpp"
#include "geometry/points.hpp"
#include "platform/machine.hpp"
#include "support/case_name.hpp"
#include "support/log_text.hpp"
#include "support/logged_replay.hpp"
#include "support/machine_fixture.hpp"
#include "support/program_state.hpp"
#include "support/stdout_capture.hpp"
#include "support/temp_dir.hpp"
#include "vemra_version.hpp"

namespace {

const std::string STARTED = "Started <time>, vemra " VEMRA_VERSION ", point file ";

std::string data_lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(i) + "," + std::to_string(i) + ".5\n";
    return s;
}

class ReaderLog : public testing_support::LoggedReplayTest {
protected:
    std::string log() const { return testing_support::with_start_times_hidden(raw_log()); }

    // The reader on `name`; what it printed, and the status it ended with (-1: none).
    std::string read(const char* name, int& status) {
        testing_support::StdoutCapture out;
        status = -1;
        try {
            vemra::read_point_file(name);
        } catch (const testing_support::ThrowingReplayHost::ProgramExit& e) {
            status = e.status;
        }
        return out.finish();
    }
};

// A file that cannot be read, whatever the reason: as on standard output, and the file named.
struct Unreadable {
    const char* name;
    const char* file;
    bool (*make)(const char* file);
};

const Unreadable UNREADABLE[] = {
    {"Missing", "gone.dat", [](const char*) { return true; }},
    {"AFolder", "folder.dat", [](const char* f) { return ::mkdir(f, 0700) == 0; }},
    {"AFifo", "fifo.dat", [](const char* f) { return ::mkfifo(f, 0600) == 0; }},
};

class ReaderLogUnreadable : public ReaderLog, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(ReaderLogUnreadable, IsLoggedAsOnStandardOutputAfterTheRunsFirstLine) {
    const Unreadable& c = GetParam();
    ASSERT_TRUE(c.make(c.file));
    int status = 0;
    const std::string out = read(c.file, status);
    EXPECT_EQ(status, -1) << "the program goes on";
    EXPECT_EQ(out, std::string("FAILED TO OPEN DATA FILE: ") + c.file + "\n");
    EXPECT_EQ(log(), STARTED + c.file + ", no heading\n" + out);
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderLogUnreadable, ::testing::ValuesIn(UNREADABLE), testing_support::CaseName{});

// More than 50 points: how many the file holds, counted as the reader counts data lines
// (comments, blank lines and a repeated start marker are none; nothing after the end
// marker is).
struct TooMany {
    const char* name;
    std::string file;
    int holds;
};

const TooMany TOO_MANY[] = {
    {"FiftyOne", "STARTOFDATA\n" + data_lines(51), 51},
    {"WithCommentsBlanksAndMarkers",
     "PART 12\nSTARTOFDATA\n" + data_lines(40) + "; more\n\n" + data_lines(17) + "STARTOFDATA\n", 57},
    {"TwoHundredThenTheEnd", "STARTOFDATA\n" + data_lines(200) + "ENDOFDATA\n" + data_lines(9), 200},
};

class ReaderLogTooMany : public ReaderLog, public ::testing::WithParamInterface<TooMany> {};

TEST_P(ReaderLogTooMany, SaysHowManyTheFileHoldsAndHowTheRunEnded) {
    const TooMany& c = GetParam();
    testing_support::write_file("big.dat", c.file);
    int status = 0;
    const std::string out = read("big.dat", status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "More than maximum (50) data items in data file\n") << "standard output keeps its message";
    const std::string heading = c.file.starts_with("PART 12\n") ? "heading: PART 12" : "no heading";
    EXPECT_EQ(log(), STARTED + "big.dat, " + heading + "\nMore than maximum (50) data items in data file big.dat, which holds " +
                         std::to_string(c.holds) +
                         "\nEnd: more points in the point file than the tables hold, status 1\n");
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderLogTooMany, ::testing::ValuesIn(TOO_MANY), testing_support::CaseName{});

TEST_F(ReaderLog, TheHeadingIsTheLinesBeforeTheStartMarkerThatHoldAnything) {
    int status = 0;
    testing_support::write_file("a.dat", "  Flange 4711  \n\n\tInspector: J. Doe\nSTARTOFDATA\n1,2\nENDOFDATA\n");
    read("a.dat", status);
    // Eight lines at most; the rest are counted. A file without the marker is all heading.
    std::string long_heading;
    for (int i = 1; i <= 11; ++i) long_heading += "line " + std::to_string(i) + "\n";
    testing_support::write_file("b.dat", long_heading);
    read("b.dat", status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(vemra::point_count, 1);
    EXPECT_EQ(log(), STARTED + "a.dat, heading: Flange 4711 | Inspector: J. Doe\n" + STARTED +
                         "b.dat, heading: line 1 | line 2 | line 3 | line 4 | line 5 | line 6 | line 7 | line 8 | "
                         "and 3 lines more\n");
}

// The time is the run's: read back with the offset it gives, it lies between the moments
// just before and just after the reader ran.
TEST_F(ReaderLog, TheFirstLinesTimeIsNowInLocalTimeWithItsOffset) {
    const char* old_tz = std::getenv("TZ");
    const std::string saved = old_tz != nullptr ? old_tz : "";
    ::setenv("TZ", "NPT-5:45", 1);  // Nepal: UTC+05:45 all year
    ::tzset();
    testing_support::write_file("VEMRA.DAT", "STARTOFDATA\n1,1\n");
    const std::time_t before = std::time(nullptr);
    int status = 0;
    read("VEMRA.DAT", status);
    const std::time_t after = std::time(nullptr);
    if (old_tz != nullptr) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    std::smatch m;
    const std::string text = raw_log();
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(^Started (\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\+05:45, )")))
        << text;
    std::tm t{};
    t.tm_year = std::stoi(m[1]) - 1900;
    t.tm_mon = std::stoi(m[2]) - 1;
    t.tm_mday = std::stoi(m[3]);
    t.tm_hour = std::stoi(m[4]);
    t.tm_min = std::stoi(m[5]);
    t.tm_sec = std::stoi(m[6]);
    const std::time_t logged = ::timegm(&t) - (5 * 3600 + 45 * 60);
    EXPECT_GE(logged, before);
    EXPECT_LE(logged, after);
}

}  // namespace
