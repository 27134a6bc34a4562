// What vemra makes of its command line, case by case.
#include "arguments.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vemra_version.hpp"
#include "support/case_name.hpp"

namespace {

using vemra::app::read_arguments;

// Argument lists go straight to read_arguments, with no process started, and the fields of its
// result are compared. Each row of the table pairs a list with one of four answers, and the
// parameterised test switches on that answer to choose what to check. A separate test at the end
// looks inside the help text, of which the table checks no more than the opening usage lines.
enum class Answer { Runs, Help, Version, Usage };

struct Case {
    const char* name;
    std::vector<std::string_view> args;
    Answer answer;
    const char* point_file;  // for a run: the file it reads (nullptr: none named, VEMRA.DAT)
    std::string log;         // for a run: the log it keeps ("" none)
    std::string err;         // for a usage error: its first line, exactly
};

const std::string USAGE = "Usage: vemra [--log LOG] [FILE]\n       vemra --help | --version\n";

class Arguments : public ::testing::TestWithParam<Case> {};

TEST_P(Arguments, AnswerAndStandardError) {
    const Case& c = GetParam();
    const auto o = read_arguments(c.args);
    switch (c.answer) {
    case Answer::Runs:
        EXPECT_TRUE(o.run);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "");
        if (c.point_file == nullptr) {
            EXPECT_FALSE(o.point_file.has_value()) << *o.point_file;
        } else {
            EXPECT_EQ(o.point_file, std::optional<std::string>(c.point_file));
        }
        EXPECT_EQ(o.log_path, c.log);
        break;
    case Answer::Help:
        EXPECT_FALSE(o.run);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out.rfind(USAGE, 0), 0u) << o.out;
        EXPECT_EQ(o.err, "");
        break;
    case Answer::Version:
        EXPECT_FALSE(o.run);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out.rfind("vemra " VEMRA_VERSION "\n", 0), 0u) << o.out;
        EXPECT_EQ(o.err, "");
        break;
    case Answer::Usage:
        EXPECT_FALSE(o.run);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, c.err + "\n" + USAGE);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Arguments,
    ::testing::Values(Case{"None", {}, Answer::Runs, nullptr, "", ""},
                      Case{"AFile", {"other.dat"}, Answer::Runs, "other.dat", "", ""},
                      Case{"Log", {"--log", "session.log"}, Answer::Runs, nullptr, "session.log", ""},
                      // An empty name is a file that cannot be opened, not VEMRA.DAT.
                      Case{"AnEmptyFileName", {""}, Answer::Runs, "", "", ""},
                      Case{"AnEmptyFileNameAfterTheLog", {"--log", "s.log", ""}, Answer::Runs, "", "s.log", ""},
                      Case{"LogAndAFile", {"--log", "s.log", "other.dat"}, Answer::Runs, "other.dat", "s.log", ""},
                      Case{"AFileThenTheLog", {"other.dat", "--log=s.log"}, Answer::Runs, "other.dat", "s.log", ""},
                      // After "--" everything is a file, even what looks like an option.
                      Case{"DashedFileAfterDoubleDash", {"--", "-x.dat"}, Answer::Runs, "-x.dat", "", ""},
                      Case{"HelpAfterDoubleDashIsAFile", {"--", "--help"}, Answer::Runs, "--help", "", ""},
                      Case{"LoneDashIsAFile", {"-"}, Answer::Runs, "-", "", ""},
                      Case{"LogNamedLikeAnOption", {"--log", "--x.log"}, Answer::Runs, nullptr, "--x.log", ""},
                      Case{"Help", {"--help"}, Answer::Help, "", "", ""},
                      Case{"ShortHelp", {"-h"}, Answer::Help, "", "", ""},
                      Case{"Version", {"--version"}, Answer::Version, "", "", ""},
                      Case{"ShortVersion", {"-V"}, Answer::Version, "", "", ""},
                      // Help is asked for wherever it stands, and wins over the version.
                      Case{"HelpAfterAFile", {"other.dat", "--help"}, Answer::Help, "", "", ""},
                      Case{"HelpAndVersion", {"--version", "-h"}, Answer::Help, "", "", ""},
                      Case{"HelpBesideAnUnknownOption", {"--bogus", "--help"}, Answer::Help, "", "", ""},
                      Case{"VersionBeforeAFile", {"-V", "other.dat"}, Answer::Version, "", "", ""},
                      // Anything else is a usage error, named on one line.
                      Case{"UnknownOption", {"-x"}, Answer::Usage, "", "", "vemra: unknown option '-x'"},
                      Case{"NearMiss", {"--helpme"}, Answer::Usage, "", "", "vemra: unknown option '--helpme'"},
                      Case{"TwoFiles", {"a.dat", "b.dat"}, Answer::Usage, "", "",
                           "vemra: one point file at most, and this is a second: 'b.dat'"},
                      Case{"LogWithoutItsName", {"--log"}, Answer::Usage, "", "", "vemra: --log needs the name of the log file"},
                      Case{"LogWithAnEmptyName", {"--log="}, Answer::Usage, "", "", "vemra: --log needs the name of the log file"},
                      // The message names the second log, not the option that names it.
                      Case{"LogTwice", {"--log", "a", "--log", "b"}, Answer::Usage, "", "", "vemra: the log is named twice: 'b'"},
                      Case{"LogTwiceWithEquals", {"--log=a", "--log=b"}, Answer::Usage, "", "", "vemra: the log is named twice: 'b'"},
                      Case{"LogTwiceTheSecondWithoutItsName", {"--log", "a", "--log"}, Answer::Usage, "", "",
                           "vemra: --log needs the name of the log file"},
                      // Control characters must not break the one line or drive the terminal.
                      Case{"ControlCharacters", {"-a\nb\x1b[2J\x7f"}, Answer::Usage, "", "", "vemra: unknown option '-a?b?[2J?'"}),
    testing_support::CaseName{});

TEST(ArgumentsHelp, NamesEveryMenuRowAndTheFileItReads) {
    const std::vector<std::string_view> help{"--help"};
    const std::string out = read_arguments(help).out;
    for (const char* want : {"VEMRA.DAT", "FILE", "--log LOG", "-h, --help", "-V, --version", "Ctrl+C", "Exit (RL or Esc)", "Toggle menu (R)", "Reference", "Align",
                             "Snap ON", "Distance", "Pitch circle", "Right button", "Esc", "vemra(1)"}) {
        EXPECT_NE(out.find(want), std::string::npos) << want;
    }
    // Lines a terminal of 80 columns shows whole.
    std::size_t start = 0;
    // With "ab\ncd\n", nl is 2 and then 5, and start moves to 3 and then 6, the size of the text.
    for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
        // The search begins at start, so nl is never below it and the unsigned difference cannot
        // wrap. It counts bytes, without the line end.
        EXPECT_LE(nl - start, 79u) << out.substr(start, nl - start);
    }
    // Text after the last line end would leave start short of the size, and the loop would not
    // have measured it.
    EXPECT_EQ(start, out.size()) << "the text must end with a line end";
}

}  // namespace
