// The log file: lines appended as they come, refusals at the open with their reason, and
// one rule for a line that cannot be written: the log ends there with one message.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/hosts/replay/replay_host.hpp"
#include "platform/log_file.hpp"
#include "support/case_name.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::read_file;
using testing_support::ScopedTempDir;

// A stream the log's messages go to, read back as text.
class Messages {
public:
    Messages() : file_(std::tmpfile()) {}
    ~Messages() {
        if (file_ != nullptr) std::fclose(file_);
    }
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;
    std::FILE* stream() const { return file_; }
    std::string text() const {
        std::string s;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) s.push_back(static_cast<char>(c));
        return s;
    }

private:
    std::FILE* file_;
};

TEST(LogFile, AppendsEachLineWithItsLineEndToWhatIsThere) {
    ScopedTempDir dir;
    const std::string path = (dir.path() / "s.log").string();
    testing_support::write_file(path, "before\n");
    Messages messages;
    pc::LogFile log("vemra", messages.stream());
    std::string error;
    ASSERT_TRUE(log.open(path, error)) << error;
    EXPECT_TRUE(log.write("Read 2 points from VEMRA.DAT"));
    EXPECT_TRUE(log.write("\tx\ty"));
    EXPECT_TRUE(log.write(""));
    EXPECT_EQ(read_file(path), "before\nRead 2 points from VEMRA.DAT\n\tx\ty\n\n");
    EXPECT_EQ(messages.text(), "");
}

TEST(LogFile, AMovedLogKeepsWritingToTheSameFile) {
    ScopedTempDir dir;
    const std::string path = (dir.path() / "s.log").string();
    pc::LogFile first("vemra", nullptr);
    std::string error;
    ASSERT_TRUE(first.open(path, error)) << error;
    EXPECT_TRUE(first.write("one"));
    pc::LogFile second(std::move(first));
    EXPECT_TRUE(second.write("two"));
    pc::LogFile third;
    third = std::move(second);
    EXPECT_TRUE(third.write("three"));
    EXPECT_EQ(read_file(path), "one\ntwo\nthree\n");
}

struct RefusedOpen {
    const char* name;
    std::string (*make)(const std::filesystem::path& dir);  // the path to open
    const char* error;
};

const RefusedOpen REFUSED_OPENS[] = {
    {"AFolder", [](const std::filesystem::path& dir) { return dir.string(); }, "Is a directory"},
    {"InAFolderThatIsNotThere", [](const std::filesystem::path& dir) { return (dir / "gone" / "s.log").string(); },
     "No such file or directory"},
    // Opened to write, a FIFO would wait for a reader to come.
    {"AFifoWithNoReader",
     [](const std::filesystem::path& dir) {
         const std::string p = (dir / "fifo").string();
         return ::mkfifo(p.c_str(), 0600) == 0 ? p : std::string();
     },
     "No such device or address"},
};

class LogFileOpen : public ::testing::TestWithParam<RefusedOpen> {};

TEST_P(LogFileOpen, IsRefusedWithTheReason) {
    ScopedTempDir dir;
    const std::string path = GetParam().make(dir.path());
    ASSERT_FALSE(path.empty());
    Messages messages;
    pc::LogFile log("vemra", messages.stream());
    std::string error;
    EXPECT_FALSE(log.open(path, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_FALSE(log.is_open());
    EXPECT_FALSE(log.write("a line"));
    EXPECT_EQ(messages.text(), "") << "the open's refusal is the caller's to tell";
}

INSTANTIATE_TEST_SUITE_P(Paths, LogFileOpen, ::testing::ValuesIn(REFUSED_OPENS), testing_support::CaseName{});

// /dev/full opens and takes no byte: every write fails with ENOSPC.
TEST(LogFile, ALineThatCannotBeWrittenEndsTheLogWithOneMessage) {
    for (const char* program : {"vemra", "vemra-replay"}) {
        SCOPED_TRACE(program);
        Messages messages;
        pc::LogFile log(program, messages.stream());
        std::string error;
        ASSERT_TRUE(log.open("/dev/full", error)) << error;
        EXPECT_FALSE(log.write("Read 3 points from VEMRA.DAT"));
        EXPECT_FALSE(log.is_open());
        EXPECT_EQ(log.error(), "No space left on device");
        const std::string once = std::string(program) + ": cannot write the log '/dev/full': No space left on device\n";
        EXPECT_EQ(messages.text(), once);
        EXPECT_FALSE(log.write("Distance = 5.000 between rows 1 and 2"));
        EXPECT_FALSE(log.write("Reference on row 1"));
        EXPECT_EQ(messages.text(), once) << "the second failed line printed more";
    }
}

// Standard error, at the descriptor, into a file while it lives.
class StderrCapture {
public:
    StderrCapture() : sink_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        if (sink_ != nullptr && saved_ >= 0) ::dup2(::fileno(sink_), 2);
    }
    ~StderrCapture() { finish(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    std::string finish() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
            std::rewind(sink_);
            for (int c; (c = std::fgetc(sink_)) != EOF;) text_.push_back(static_cast<char>(c));
            std::fclose(sink_);
        }
        return text_;
    }

private:
    std::FILE* sink_;
    int saved_ = -1;
    std::string text_;
};

// The replay host keeps its log by the same rule; quiet, it says nothing at all.
TEST(ReplayHostLog, ALineThatCannotBeWrittenIsToldOnceOnStandardErrorUnlessQuiet) {
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "not quiet");
        pc::replay::Options options;
        options.log_path = "/dev/full";
        options.quiet = quiet;
        StderrCapture err;
        {
            pc::replay::ReplayHost host(nullptr, options);
            ASSERT_EQ(host.log_error(), "");
            host.log_line("Read 3 points from VEMRA.DAT");
            host.log_line("Reference on row 1");
        }
        EXPECT_EQ(err.finish(), quiet ? "" : "vemra-replay: cannot write the log '/dev/full': No space left on device\n");
    }
}

}  // namespace
