// The point file reader, driven by point files written into a private directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "control/point_file.hpp"
#include "tone/tone.hpp"
#include "geometry/points.hpp"
#include "platform/hosts/replay/replay_host.hpp"
#include "platform/machine.hpp"
#include "support/case_name.hpp"
#include "support/machine_fixture.hpp"
#include "support/stdout_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace std::string_literals;
using vemra::MAX_POINTS;
using vemra::point_count;
using vemra::raw_points;

using Points = std::vector<std::pair<double, double>>;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double UNTOUCHED = -777.0;  // what the tables hold before the reader runs

const std::string MISSING_MESSAGE = "FAILED TO OPEN DATA FILE: VEMRA.DAT\n";
const std::string TOO_MANY_MESSAGE = "More than maximum (50) data items in data file\n";

// n data lines "i,i.5" from first on, and the points they give.
std::string data_lines(int n, int first = 0) {
    std::string s;
    for (int i = first; i < first + n; ++i) s += std::to_string(i) + "," + std::to_string(i) + ".5\n";
    return s;
}
Points data_points(int n, int first = 0) {
    Points p;
    for (int i = first; i < first + n; ++i) p.emplace_back(i, i + 0.5);
    return p;
}

// The lowest free file descriptor: it moves if the reader leaves its file open.
int lowest_free_fd() {
    const int fd = dup(STDERR_FILENO);
    close(fd);
    return fd;
}

class PointFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset_machine();
        pc::set_host(&host_);
        point_count = 0;
        raw_points.fill({UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED});
    }
    void TearDown() override { pc::set_host(nullptr); }

    // Writes the point file, runs the reader and returns what it printed.
    std::string read(const std::string& file) {
        testing_support::write_file("VEMRA.DAT", file);
        return run_reader();
    }

    // Runs the reader on whatever VEMRA.DAT is now and returns what it printed.
    std::string run_reader() {
        testing_support::StdoutCapture out;
        const int free_fd = lowest_free_fd();
        vemra::read_point_file();
        EXPECT_EQ(lowest_free_fd(), free_fd) << "the point file is still open";
        return out.finish();
    }

    void expect_points(const Points& expected) {
        ASSERT_EQ(point_count, static_cast<int>(expected.size()));
        for (std::size_t i = 0; i < raw_points.size(); ++i) {
            const vemra::PointRec& p = raw_points[i];
            if (i < expected.size()) {
                EXPECT_EQ(p.x, expected[i].first) << "row " << i;
                EXPECT_EQ(p.y, expected[i].second) << "row " << i;
            } else {
                EXPECT_EQ(p.x, UNTOUCHED) << "row " << i;
                EXPECT_EQ(p.y, UNTOUCHED) << "row " << i;
            }
            EXPECT_EQ(p.r, UNTOUCHED) << "row " << i;
            EXPECT_EQ(p.ang, UNTOUCHED) << "row " << i;
        }
    }

    void expect_one_error_tone() {
        ASSERT_EQ(tones().size(), 1u);
        EXPECT_NEAR(tones()[0].hz, 1193180.0 / 2711, 1e-9);
        EXPECT_EQ(tones()[0].ms, 100);
        EXPECT_FALSE(pc::speaker_state().sounding);
    }

    const std::vector<pc::replay::ReplayHost::ToneRecord>& tones() { return host_.inner().tones(); }

    testing_support::ScopedTempDir dir_;
    // An unexpected exit shows as a failed test, not as the end of the test program.
    testing_support::ThrowingReplayHost host_{{}};
};

// ---- files that are read to the end: the points they give, nothing printed ----

struct FileCase {
    std::string name;
    std::string file;
    Points expected;
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class PointFileCases : public PointFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(PointFileCases, GivesThePointsAndSaysNothing) {
    EXPECT_EQ(read(GetParam().file), "");
    expect_points(GetParam().expected);
    EXPECT_TRUE(tones().empty());
}

const std::string L79 = "5," + std::string(76, ' ') + "6";  // 79 characters
const std::string L80 = "5," + std::string(77, ' ') + "6";  // 80 characters

const FileCase FILE_CASES[] = {
    {"Example",
     "Holes of the cover plate\nSTARTOFDATA\n; x and y in mm\n10.0, 20.0\n-5.5;7\n3\t4\nENDOFDATA\n",
     {{10, 20}, {-5.5, 7}, {3, 4}}},
    {"ExampleWithCrLf",
     "Holes of the cover plate\r\nSTARTOFDATA\r\n; x and y in mm\r\n10.0, 20.0\r\n-5.5;7\r\n3\t4\r\nENDOFDATA\r\n",
     {{10, 20}, {-5.5, 7}, {3, 4}}},
    {"EmptyFile", "", {}},
    {"NoStartMarker", "1,2\n3,4\nENDOFDATA\n", {}},
    {"FiftyPointsThenEndMarker", "STARTOFDATA\n" + data_lines(50) + "ENDOFDATA\n", data_points(50)},
    {"FiftyPointsThenEndOfFile", "STARTOFDATA\n" + data_lines(50), data_points(50)},
    {"FiftyPointsThenCommentsBlanksAndEndMarker",
     "STARTOFDATA\n" + data_lines(50) + "; more to come\n\n   \t\nSTARTOFDATA\nENDOFDATA\n", data_points(50)},
    {"NothingAfterEndMarkerCounts", "STARTOFDATA\n" + data_lines(50) + "ENDOFDATA\n" + data_lines(20, 50),
     data_points(50)},
    {"LastLineWithoutLineEnd", "STARTOFDATA\n1,2\n3,4", {{1, 2}, {3, 4}}},
    {"TextBeforeStartMarkerIgnored", "9,9\nENDOFDATA\n; remark\n8\t8\nSTARTOFDATA\n1,2\nENDOFDATA\n", {{1, 2}}},
    {"MarkersInsideWords", "xxSTARTOFDATAxx\n1,2\nnoENDOFDATAyes\n3,4\n", {{1, 2}}},
    {"MarkersAreCaseSensitive", "startofdata\n7,7\nSTARTOFDATA\n1,2\nEndOfData\n3,4\n", {{1, 2}, {0, 0}, {3, 4}}},
    {"LineWithBothMarkersOpensTheData", "ENDOFDATA STARTOFDATA\n1,2\n", {{1, 2}}},
    {"RepeatedStartMarkerIsNoPoint", "STARTOFDATA\n1,2\n5,6 STARTOFDATA\n3,4\n", {{1, 2}, {3, 4}}},
    {"CommentHoldingEndMarkerEndsTheData", "STARTOFDATA\n1,2\n; ENDOFDATA follows\n3,4\n", {{1, 2}}},
    {"CommentHoldingStartMarkerIsNoPoint", "STARTOFDATA\n1,2\n;STARTOFDATA\n3,4\n", {{1, 2}, {3, 4}}},
    {"BlanksAndTabsBeforeSemicolonMakeAComment", "STARTOFDATA\n  \t ; 5,6\n\t;7,8\n1;2\n", {{1, 2}}},
    {"EmptyAndBlankLinesIgnored", "STARTOFDATA\n\n   \n\t\t\n \v\f \n1,2\n\n", {{1, 2}}},
    {"BlankIsNoSeparator", "STARTOFDATA\n1.5 2.5\n", {{1.5, 0}}},
    {"SeparatorRunsAndLeadingSeparators", "STARTOFDATA\n,;\t5,,;\t6\n", {{5, 6}}},
    {"MissingFields", "STARTOFDATA\n7\n,,,\n\t,\t;\n", {{7, 0}, {0, 0}, {0, 0}}},
    {"NonNumericFields", "STARTOFDATA\n1.5,abc\nx1,2\n3q,4z\n", {{1.5, 0}, {0, 2}, {3, 4}}},
    {"ThirdFieldIgnored", "STARTOFDATA\n1,2,3\n4\t5\t6;7\n", {{1, 2}, {4, 5}}},
    {"NumberForms", "STARTOFDATA\n+1e2,-.5\n 1.e1 ,\t2E-1x\n007,1e\n", {{100, -0.5}, {10, 0.2}, {7, 1}}},
    {"NotNumbers", "STARTOFDATA\n0x10,inf\nnan,-infinity\n", {{0, 0}, {0, 0}}},
    {"OutOfRange", "STARTOFDATA\n1e400,-1e400\n1e-400,4.9e-324\n", {{INF, -INF}, {0, 4.9e-324}}},
    // 100 characters: "10," 76 blanks "9" | "8,7" 17 blanks. Read whole it would be (10, 98).
    {"HundredCharacterLineIsTwoPoints", "STARTOFDATA\n10," + std::string(76, ' ') + "9" + "8,7" + std::string(17, ' ') + "\n",
     {{10, 9}, {8, 7}}},
    {"EightyOneCharacterLineIsTwoPoints", "STARTOFDATA\n" + L80 + "7\n1,2\n", {{5, 6}, {7, 0}, {1, 2}}},
    {"EightyCharacterLineIsOnePoint", "STARTOFDATA\n" + L80 + "\n1,2\n", {{5, 6}, {1, 2}}},
    {"SeventyNineCharacterLineIsOnePoint", "STARTOFDATA\n" + L79 + "\n1,2\n", {{5, 6}, {1, 2}}},
    // The CR is part of the line end, so 79 characters and CR LF are still one piece.
    {"SeventyNineCharactersWithCrLf", "STARTOFDATA\r\n" + L79 + "\r\n1,2\r\n", {{5, 6}, {1, 2}}},
    {"EightyCharactersWithCrLf", "STARTOFDATA\r\n" + L80 + "\r\n1,2\r\n", {{5, 6}, {1, 2}}},
    {"LoneCarriageReturnIsNoLineEnd", "STARTOFDATA\n1,2\r3,4\n", {{1, 2}}},
    {"CtrlZEndsTheFile", "STARTOFDATA\n1,2\n\x1a" "3,4\n5,6\n", {{1, 2}}},
    {"CtrlZInsideALine", "STARTOFDATA\n1,2\x1a" "5\n3,4\n", {{1, 2}}},
    {"CtrlZAfterCarriageReturn", "STARTOFDATA\n1,2\r\x1a" "3,4\n", {{1, 2}}},
    {"NulEndsThePiecesText", "STARTOFDATA\n1,2\0" "9,9\n3,4\n"s, {{1, 2}, {3, 4}}},
    {"NulFirstMakesAnEmptyLine", "STARTOFDATA\n\0" "5,6\n3,4\n"s, {{3, 4}}},
    {"NulHidesAMarker", "START\0" "OFDATA\nSTARTOFDATA\nEND\0" "OFDATA\n1,2\n"s, {{0, 0}, {1, 2}}},
    // 0xA0 and 0x85 are white space in some character sets, not here; 0xE9 is Latin-1 e-acute.
    {"EightBitCharacters",
     "Bohrbild \xE9t\xE9 \xFC\xE4\nSTARTOFDATA \xB0\n; \xFC" "ber\n\xA0" "1,2\xA0\n\x85" "3,4\n5,6\xFF\n\xA0\n",
     {{0, 2}, {0, 4}, {5, 6}, {0, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Files, PointFileCases, ::testing::ValuesIn(FILE_CASES),
                         testing_support::CaseName{});

// Line ends, Ctrl-Z and CRs at every place around the 4 KiB and 8 KiB marks, where a
// reader that takes the file in blocks has to look past the end of one.
std::vector<FileCase> far_into_the_file_cases() {
    std::vector<FileCase> cases;
    for (std::size_t mark : {std::size_t{4096}, std::size_t{8192}}) {
        for (std::size_t at = mark - 3; at <= mark + 2; ++at) {
            // One long line of free text, so that the CR after "1,2" is byte `at` of the file.
            const std::string tail = "\nSTARTOFDATA\r\n1,2";
            const std::string lead = std::string(at - tail.size(), 'h') + tail;
            const std::string where = std::to_string(at);
            cases.push_back({"CrLfAt" + where, lead + "\r\n3,4\r\n", {{1, 2}, {3, 4}}});
            cases.push_back({"LoneCrAt" + where, lead + "\r5\n3,4\n", {{1, 2}, {3, 4}}});
            cases.push_back({"CrAtTheEndAt" + where, lead + "\r", {{1, 2}}});
            cases.push_back({"CtrlZAt" + where, lead + "\x1a" "\n3,4\n", {{1, 2}}});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FarIntoTheFile, PointFileCases, ::testing::ValuesIn(far_into_the_file_cases()),
                         testing_support::CaseName{});

// ---- the two failures ----

TEST_F(PointFileTest, MissingFileGivesMessageAndToneAndNoPoints) {
    testing_support::StdoutCapture out;
    vemra::read_point_file();
    EXPECT_EQ(out.finish(), MISSING_MESSAGE);
    expect_points({});
    expect_one_error_tone();
}

// ---- a file the host holds itself, as the page holds the one it was given ----

// A host that holds files of its own, given as text, and counts how many of their
// streams are still open.
class HoldingHost : public testing_support::ThrowingReplayHost {
public:
    HoldingHost() : ThrowingReplayHost({}) {}
    std::FILE* open_own_file(const char* name) override {
        const auto it = files.find(name);
        if (it == files.end()) return nullptr;
        auto* s = new Stream{it->second, 0, this};
        ++open_streams;
        return fopencookie(s, "rb", {&Stream::read, nullptr, nullptr, &Stream::close});
    }
    std::map<std::string, std::string> files;
    int open_streams = 0;

private:
    struct Stream {
        std::string bytes;
        std::size_t pos;
        HoldingHost* host;
        static ssize_t read(void* self, char* out, std::size_t n) {
            auto& s = *static_cast<Stream*>(self);
            const std::size_t k = std::min(n, s.bytes.size() - s.pos);
            std::memcpy(out, s.bytes.data() + s.pos, k);
            s.pos += k;
            return static_cast<ssize_t>(k);
        }
        static int close(void* self) {
            auto* s = static_cast<Stream*>(self);
            --s->host->open_streams;
            delete s;
            return 0;
        }
    };
};

struct HeldFileCase {
    const char* name;
    std::map<std::string, std::string> held;
    const char* on_disk;  // VEMRA.DAT in the current directory, or none
    Points expected;
    bool missing;
};
void PrintTo(const HeldFileCase& c, std::ostream* os) { *os << c.name; }

class HeldPointFile : public PointFileTest, public ::testing::WithParamInterface<HeldFileCase> {
protected:
    void SetUp() override {
        PointFileTest::SetUp();
        pc::set_host(&holding_);
    }
    HoldingHost holding_;
};

// The host's file of that name is read in place of the file system's, to its end, and
// closed; a host without one leaves the file system to answer.
TEST_P(HeldPointFile, HostsOwnFileComesFirst) {
    holding_.files = GetParam().held;
    if (GetParam().on_disk != nullptr) testing_support::write_file("VEMRA.DAT", GetParam().on_disk);
    EXPECT_EQ(run_reader(), GetParam().missing ? MISSING_MESSAGE : "");
    expect_points(GetParam().expected);
    EXPECT_EQ(holding_.inner().tones().size(), GetParam().missing ? 1u : 0u);
    EXPECT_EQ(holding_.open_streams, 0) << "the host's file is still open";
}

const std::string LONG_HELD = std::string(5000, 'h') + "\r\nSTARTOFDATA\r\n" + data_lines(3) + "\x1a" "9,9\n";

const HeldFileCase HELD_FILE_CASES[] = {
    {"HeldAndOnDisk", {{"VEMRA.DAT", "STARTOFDATA\n1,2\n"}}, "STARTOFDATA\n7,7\n", {{1, 2}}, false},
    {"HeldOnly", {{"VEMRA.DAT", "STARTOFDATA\r\n3;4\r\nENDOFDATA\r\n"}}, nullptr, {{3, 4}}, false},
    {"HeldLongerThanABlock", {{"VEMRA.DAT", LONG_HELD}}, nullptr, data_points(3), false},
    {"HeldEmpty", {{"VEMRA.DAT", ""}}, "STARTOFDATA\n7,7\n", {}, false},
    {"OtherNameHeld", {{"OTHER.DAT", "STARTOFDATA\n1,2\n"}}, "STARTOFDATA\n7,7\n", {{7, 7}}, false},
    {"NothingAnywhere", {}, nullptr, {}, true},
};

INSTANTIATE_TEST_SUITE_P(Files, HeldPointFile, ::testing::ValuesIn(HELD_FILE_CASES), testing_support::CaseName{});

#ifndef __EMSCRIPTEN__  // the OS's kinds of file; node's in-memory file system has none of them
// ---- files that are no point file, or no end: each ends at once or after one pass ----

// Kills the test program if the reader has not returned within the time: a reader that
// blocks in open or reads an endless device never comes back by itself.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

long max_rss_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

constexpr std::size_t GIB = std::size_t{1} << 30;

// A file of `size` bytes of `fill`, written a mebibyte at a time.
void write_filled(const char* path, std::size_t size, char fill) {
    const std::string block(std::size_t{1} << 20, fill);
    std::FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    for (std::size_t done = 0; done < size; done += block.size())
        ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), f), block.size());
    ASSERT_EQ(std::fclose(f), 0);
}

struct BadFileCase {
    const char* name;
    std::function<void()> make;  // makes VEMRA.DAT in the current directory
    bool cannot_open;            // else it is read to its end and gives no point
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BadPointFile : public PointFileTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadPointFile, EndsAtOnceWithTheReadersBehaviour) {
    GetParam().make();
    const long rss_before = max_rss_kib();
    std::string out;
    {
        const Watchdog watchdog(120);
        out = run_reader();
    }
    EXPECT_EQ(out, GetParam().cannot_open ? MISSING_MESSAGE : "");
    expect_points({});
    if (GetParam().cannot_open) {
        expect_one_error_tone();
    } else {
        EXPECT_TRUE(tones().empty());
    }
    // The file is taken a piece at a time, never kept whole.
    EXPECT_LT(max_rss_kib() - rss_before, 64 * 1024) << "KiB more resident after the reader";
}

void make_symlink(const char* target) { std::filesystem::create_symlink(target, vemra::POINT_FILE_NAME); }

const BadFileCase BAD_FILE_CASES[] = {
    {"Directory", [] { std::filesystem::create_directory(vemra::POINT_FILE_NAME); }, true},
    {"FifoWithNoWriter", [] { ASSERT_EQ(mkfifo(vemra::POINT_FILE_NAME, 0600), 0); }, true},
    {"SymlinkToDevZero", [] { make_symlink("/dev/zero"); }, true},
    {"SymlinkToDevUrandom", [] { make_symlink("/dev/urandom"); }, true},
    {"SymlinkToNothing", [] { make_symlink("no-such-file"); }, true},
    {"SymlinkToADirectory", [] { make_symlink("/"); }, true},
    // A gibibyte of text without a line end: 2^30 / 80 pieces, none a marker.
    {"GibibyteWithoutLineEnd", [] { write_filled(vemra::POINT_FILE_NAME, GIB, 'x'); }, false},
    // A sparse file reads as NUL bytes only; so does a data section of NULs.
    {"GibibyteOfNulBytes",
     [] {
         const int fd = open(vemra::POINT_FILE_NAME, O_WRONLY | O_CREAT | O_TRUNC, 0600);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(ftruncate(fd, static_cast<off_t>(GIB)), 0);
         close(fd);
     },
     false},
    {"DataSectionOfNulBytes", [] { testing_support::write_file(vemra::POINT_FILE_NAME, "STARTOFDATA\n" + std::string(100000, '\0')); }, false},
};

INSTANTIATE_TEST_SUITE_P(Files, BadPointFile, ::testing::ValuesIn(BAD_FILE_CASES), testing_support::CaseName{});

// A file the user may not read. Root may read any file, so a test run as root drops to
// the unprivileged user "nobody" in a child process first.
TEST_F(PointFileTest, UnreadableFileCannotBeOpened) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this fixture's directory
    testing_support::write_file("VEMRA.DAT", "STARTOFDATA\n1,2\n");
    ASSERT_EQ(chmod("VEMRA.DAT", 0), 0);
    ASSERT_EQ(chmod(".", 0711), 0);  // the directory itself stays open to the other user
    std::fflush(stdout);
    EXPECT_EXIT(
        {
            constexpr uid_t NOBODY = 65534;
            if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) std::_Exit(10);
            if (access("VEMRA.DAT", R_OK) == 0) std::_Exit(11);  // still readable: no test
            const std::string out = run_reader();
            const bool tone = tones().size() == 1 && tones()[0].ms == 100;
            std::_Exit(out == MISSING_MESSAGE && point_count == 0 && tone ? 0 : 12);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif  // !__EMSCRIPTEN__

// The 51st data line: the message naming 50, the tone, and exit status 1. The host's quit
// throws, so the state at the exit can be looked at.
struct TooManyCase {
    const char* name;
    std::string file;
};
void PrintTo(const TooManyCase& c, std::ostream* os) { *os << c.name; }

class TooManyPoints : public PointFileTest, public ::testing::WithParamInterface<TooManyCase> {};

TEST_P(TooManyPoints, EndsTheProgramWithStatusOne) {
    testing_support::write_file("VEMRA.DAT", GetParam().file);
    testing_support::StdoutCapture out;
    const int free_fd = lowest_free_fd();
    int status = -1;
    try {
        vemra::read_point_file();
    } catch (const testing_support::ThrowingReplayHost::ProgramExit& e) {
        status = e.status;
    }
    EXPECT_EQ(lowest_free_fd(), free_fd) << "the point file is still open";
    EXPECT_EQ(out.finish(), TOO_MANY_MESSAGE);
    EXPECT_EQ(status, 1);
    expect_points(data_points(50));
    expect_one_error_tone();
}

const TooManyCase TOO_MANY_CASES[] = {
    {"FiftyOneLines", "STARTOFDATA\n" + data_lines(51) + "ENDOFDATA\n"},
    {"FiftyOneLinesNoEndMarker", "STARTOFDATA\n" + data_lines(51)},
    {"FiftyFirstAfterCommentsAndBlanks", "STARTOFDATA\n" + data_lines(50) + "; next\n\n  \n" + "1,1\n"},
    {"FiftyFirstIsNotANumber", "STARTOFDATA\n" + data_lines(50) + "x\n"},
    {"ManyMore", "STARTOFDATA\n" + data_lines(200)},
};

INSTANTIATE_TEST_SUITE_P(Files, TooManyPoints, ::testing::ValuesIn(TOO_MANY_CASES),
                         testing_support::CaseName{});

// The real exit: status 1, and nothing but the message on standard output. (Where the
// tests cannot start a child process, as under node, the thrown exit above stands in.)
#if GTEST_HAS_DEATH_TEST
TEST_F(PointFileTest, TooManyPointsExitsTheProcessWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this fixture's directory
    testing_support::write_file("VEMRA.DAT", "STARTOFDATA\n" + data_lines(51));
    const auto out_path = dir_.path() / "stdout.txt";
    std::fflush(stdout);
    EXPECT_EXIT(
        {
            if (std::freopen(out_path.c_str(), "w", stdout) == nullptr) std::abort();
            pc::replay::ReplayHost replay({}, {});
            pc::set_host(&replay);
            vemra::read_point_file();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(testing_support::read_file(out_path), TOO_MANY_MESSAGE);
}
#endif

// ---- the pieces of the reader ----

struct TrimCase {
    const char* name;
    std::string in;
    std::string out;
};
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class TrimLine : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimLine, RemovesTheSixWhiteSpaceCharactersAtBothEnds) {
    std::string buf = GetParam().in;
    buf.push_back('\0');
    vemra::trim_line(buf.data());
    EXPECT_EQ(std::string(buf.c_str()), GetParam().out);
}

const TrimCase TRIM_CASES[] = {
    {"Nothing", "1,2", "1,2"},
    {"Empty", "", ""},
    {"OnlyWhite", " \t\n\v\f\r", ""},
    {"BothEnds", " \t 1 , 2 \r\n", "1 , 2"},
    {"InnerWhiteKept", "a \t b", "a \t b"},
    {"EightBitIsNotWhite", "\xA0 x \x85", "\xA0 x \x85"},
    {"OneCharacter", "x", "x"},
    {"LeadingOnly", "\v\fx", "x"},
};

INSTANTIATE_TEST_SUITE_P(Lines, TrimLine, ::testing::ValuesIn(TRIM_CASES),
                         testing_support::CaseName{});

struct NumberCase {
    std::string text;
    double value;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class StringToDouble : public ::testing::TestWithParam<NumberCase> {};

TEST_P(StringToDouble, ReadsTheLongestDecimalPrefix) {
    const double v = vemra::string_to_double(GetParam().text.c_str());
    EXPECT_EQ(v, GetParam().value) << '"' << GetParam().text << '"';
    EXPECT_EQ(std::signbit(v), std::signbit(GetParam().value)) << '"' << GetParam().text << '"';
}

const NumberCase NUMBER_CASES[] = {
    {"1.5", 1.5},
    {"-5.5", -5.5},
    {"+3", 3},
    {" \t\n\v\f\r7", 7},
    {".5", 0.5},
    {"5.", 5},
    {"-.5e1", -5},
    {"1e3", 1000},
    {"1E+3", 1000},
    {"25e-1", 2.5},
    {"1e", 1},
    {"1e+", 1},
    {"1.5.5", 1.5},
    {"12abc", 12},
    {"0.1", 0.1},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
    {"-0", -0.0},
    {"", 0},
    {"-", 0},
    {"+", 0},
    {".", 0},
    {"-.e5", 0},
    {"e5", 0},
    {"abc", 0},
    {"- 1", 0},
    {"\xA0" "1", 0},
    {"0x10", 0},
    {"0X1p3", 0},
    {"inf", 0},
    {"-INFINITY", 0},
    {"nan", 0},
    {"1e400", INF},
    {"-1e400", -INF},
    {"1e99999999999999999999999", INF},
    // Exponents past what a 64-bit integer holds, 2^64 and -(2^63 + 1): still far out of range.
    {"1e18446744073709551616", INF},
    {"1e-9223372036854775809", 0},
    {"0.000001e-400", 0},
    {"-1e-400", -0.0},
    {"100000e-330", 0},  // 1e-325, below half the smallest double
    {"1e-323", 9.8813129168249309e-324},
    {"1.7976931348623157e308", 1.7976931348623157e308},
    {"4.9406564584124654e-324", 4.9406564584124654e-324},
    {"0e99999999", 0},
    // Out of range either way, told apart by all the digits, not the exponent alone.
    {"1" + std::string(350, '0') + "e-10", INF},
    {"0." + std::string(30, '0') + "1e340", INF},
    {"-0." + std::string(30, '0') + "1e-300", -0.0},
    {"0." + std::string(300, '0') + "1e-5", 1e-306},
};

// The text spelled out in name characters: "-.5e1" is minus_dot_5e1.
std::string number_case_name(const ::testing::TestParamInfo<NumberCase>& p) {
    std::string name;
    const auto word = [&name](const std::string& w) {
        if (!name.empty() && name.back() != '_') name += '_';
        name += w + '_';
    };
    for (const char ch : p.param.text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            name += ch;
        } else if (c == '.') {
            word("dot");
        } else if (c == '-') {
            word("minus");
        } else if (c == '+') {
            word("plus");
        } else if (c == ' ' || (c >= '\t' && c <= '\r')) {
            word("space");
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "byte%02X", c);
            word(hex);
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    if (name.empty()) return "empty";
    // Hundreds of digits: the start and the case's place keep it short and unique.
    if (name.size() > 40) name = name.substr(0, 24) + "_long_" + std::to_string(p.index);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Texts, StringToDouble, ::testing::ValuesIn(NUMBER_CASES), number_case_name);

}  // namespace
