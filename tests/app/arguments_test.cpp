// What vemra makes of its command line, case by case.
#include "arguments.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "vemra_version.hpp"
#include "support/case_name.hpp"

namespace {

using vemra::app::read_arguments;

enum class Answer { Runs, Help, Version };

struct Case {
    const char* name;
    std::vector<std::string_view> args;
    Answer answer;
    std::string err;  // exactly, for a run; help and version write nothing there
};

const std::string kStray = "vemra: vemra takes no arguments and reads VEMRA.DAT from the current folder; ignoring";

class Arguments : public ::testing::TestWithParam<Case> {};

TEST_P(Arguments, AnswerAndStandardError) {
    const Case& c = GetParam();
    const auto o = read_arguments(c.args);
    EXPECT_EQ(o.err, c.err);
    switch (c.answer) {
    case Answer::Runs:
        EXPECT_TRUE(o.run);
        EXPECT_EQ(o.out, "");
        break;
    case Answer::Help:
        EXPECT_FALSE(o.run);
        EXPECT_EQ(o.out.rfind("Usage: vemra\n", 0), 0u) << o.out;
        break;
    case Answer::Version:
        EXPECT_FALSE(o.run);
        EXPECT_EQ(o.out.rfind("vemra " VEMRA_VERSION "\n", 0), 0u) << o.out;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Arguments,
    ::testing::Values(Case{"None", {}, Answer::Runs, ""},
                      Case{"Help", {"--help"}, Answer::Help, ""},
                      Case{"Version", {"--version"}, Answer::Version, ""},
                      // Help is asked for wherever it stands, and wins over the version.
                      Case{"HelpAfterAFile", {"other.dat", "--help"}, Answer::Help, ""},
                      Case{"HelpAndVersion", {"--version", "--help"}, Answer::Help, ""},
                      Case{"VersionBeforeAFile", {"--version", "other.dat"}, Answer::Version, ""},
                      // Anything else is named, once, and the program runs on.
                      Case{"AFile", {"other.dat"}, Answer::Runs, kStray + " 'other.dat'\n"},
                      Case{"TwoWords", {"-x", "VEMRA.DAT"}, Answer::Runs, kStray + " '-x' 'VEMRA.DAT'\n"},
                      Case{"ShortHelpIsNoOption", {"-h"}, Answer::Runs, kStray + " '-h'\n"},
                      Case{"NearMiss", {"--helpme"}, Answer::Runs, kStray + " '--helpme'\n"},
                      Case{"DoubleDash", {"--"}, Answer::Runs, kStray + " '--'\n"},
                      Case{"Empty", {""}, Answer::Runs, kStray + " ''\n"},
                      // Control characters must not break the one line or drive the terminal.
                      Case{"ControlCharacters", {"a\nb\x1b[2J\x7f"}, Answer::Runs, kStray + " 'a?b?[2J?'\n"}),
    testing_support::CaseName{});

TEST(ArgumentsHelp, NamesEveryMenuRowAndTheFileItReads) {
    const std::vector<std::string_view> help{"--help"};
    const std::string out = read_arguments(help).out;
    for (const char* want : {"VEMRA.DAT", "--version", "Exit (RL or Esc)", "Toggle menu (R)", "Reference", "Align",
                             "Snap ON", "Distance", "Pitch circle", "Right button", "Esc", "vemra(1)"}) {
        EXPECT_NE(out.find(want), std::string::npos) << want;
    }
    // Lines a terminal of 80 columns shows whole.
    std::size_t start = 0;
    for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
        EXPECT_LE(nl - start, 79u) << out.substr(start, nl - start);
    }
    EXPECT_EQ(start, out.size()) << "the text must end with a line end";
}

}  // namespace
