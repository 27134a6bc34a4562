// The point file's text without the PC: the points it gives, and the notes that name each
// data line read as something else than its text says, with every value as it is read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "control/point_parse.hpp"
#include "support/case_name.hpp"

namespace {

using vemra::LineNote;
using vemra::parse_point_text;
using vemra::PointFileText;

constexpr std::size_t LIMIT = 50;

// A heading, the start marker, the lines given and the end marker: the first line given
// is the file's line 3.
std::string framed(const std::vector<std::string>& lines) {
    std::string s = "Part 7, holes 10 20\nSTARTOFDATA\n";
    for (const std::string& l : lines) s += l + "\n";
    return s + "ENDOFDATA\n";
}

struct LineCase {
    const char* name;
    std::string line;
    double x, y;
    const char* x_text;
    const char* y_text;
    const char* why;  // "" when the line says what it gives
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class OneDataLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(OneDataLine, GivesItsValuesAndSaysWhyWhenTheyAreNotWhatItSays) {
    const LineCase& c = GetParam();
    const PointFileText t = parse_point_text(framed({c.line}), LIMIT);
    ASSERT_EQ(t.points.size(), 1u);
    EXPECT_EQ(t.points[0].x, c.x);
    EXPECT_EQ(t.points[0].y, c.y);
    EXPECT_FALSE(t.too_many);
    if (std::string(c.why).empty()) {
        EXPECT_TRUE(t.notes.empty()) << t.notes[0].why;
        return;
    }
    ASSERT_EQ(t.notes.size(), 1u);
    const LineNote& n = t.notes[0];
    EXPECT_EQ(n.line, 3);
    EXPECT_EQ(n.row, 1);
    EXPECT_EQ(n.text, c.line.substr(c.line.find_first_not_of(' ')));
    EXPECT_EQ(n.x, c.x);
    EXPECT_EQ(n.y, c.y);
    EXPECT_EQ(n.x_text, c.x_text);
    EXPECT_EQ(n.y_text, c.y_text);
    EXPECT_EQ(n.why, c.why);
}

const LineCase LINE_CASES[] = {
    // The four of the report that asked for the notes.
    {"WordBeforeTheNumbers", "H1, 10, 20", 0, 10, "0", "10", "\"H1\" is no number; 3 fields: only the first two are read"},
    {"BlankBetween", "10 20", 10, 0, "10", "0", "a missing separator between \"10\" and \"20\""},
    {"TwoPairsOnALine", "1,5;2,5", 1, 5, "1", "5", "4 fields: only the first two are read"},
    {"AWord", "abc", 0, 0, "0", "0", "\"abc\" is no number; one field only: y is 0"},
    // More of each kind.
    {"UnitAfterTheNumber", "1.5mm, 2", 1.5, 2, "1.5", "2", "\"1.5mm\" is more than a number: only \"1.5\" is read"},
    {"MinusForASeparator", "10-20", 10, 0, "10", "0", "a missing separator between \"10\" and \"-20\""},
    {"ThreeBlankSeparated", " 1 2 3", 1, 0, "1", "0", "a missing separator between \"1\" and \"2 3\""},
    {"ExponentWithoutDigits", "1e,2", 1, 2, "1", "2", "\"1e\" is more than a number: only \"1\" is read"},
    {"Hexadecimal", "0x10;1", 0, 1, "0", "1", "\"0x10\" is more than a number: only \"0\" is read"},
    {"InfinityAndNanAreWords", "inf,nan", 0, 0, "0", "0", "\"inf\" is no number; \"nan\" is no number"},
    {"BlankField", "1, ,2", 1, 0, "1", "0", "a blank field is no number; 3 fields: only the first two are read"},
    {"OnlyX", "10", 10, 0, "10", "0", "one field only: y is 0"},
    {"WordsThatSayWhy", "missing separator", 0, 0, "0", "0", "\"missing separator\" is no number; one field only: y is 0"},
    {"OnlySeparators", ",,\t,", 0, 0, "0", "0", "no field: x and y are 0"},
    {"NumberThenWordInY", "3;4 holes", 3, 4, "3", "4", "\"4 holes\" is more than a number: only \"4\" is read"},
    // Lines that give what they say: no note.
    {"CommaAndBlank", "10.0, 20.0", 10, 20, "", "", ""},
    {"SemicolonAndSign", "-5.5;7", -5.5, 7, "", "", ""},
    {"Tab", "3\t4", 3, 4, "", "", ""},
    {"TrailingSeparator", "1,2,", 1, 2, "", "", ""},
    {"BlanksAroundFields", "1 , 2 ", 1, 2, "", "", ""},
    {"RunOfSeparators", ",;1,,\t2", 1, 2, "", "", ""},
    {"ExponentsAndPoints", "+1.5e2;-.5", 150, -0.5, "", "", ""},
    {"PointBeforeExponent", "1.e5,2.", 100000, 2, "", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Lines, OneDataLine, ::testing::ValuesIn(LINE_CASES), testing_support::CaseName{});

// A note as one line: the line's text quoted, what it was read as, its row, and why.
TEST(LineNoteText, QuotesTheLineAndSaysWhatItWasReadAs) {
    const PointFileText t = parse_point_text(framed({"1,2", "H1, 10, 20"}), LIMIT);
    ASSERT_EQ(t.notes.size(), 1u);
    EXPECT_EQ(vemra::note_text(t.notes[0]),
              "\"H1, 10, 20\" read as x 0, y 10 (row 2): \"H1\" is no number; 3 fields: only the first two are read");
}

// Control bytes, quotes, backslashes and bytes above 127 are written as escapes: a note
// is one line of plain text on any terminal.
TEST(LineNoteText, EscapesWhatATerminalWouldActOn) {
    const std::string line = "\x1b[2Ja\"b\\c\xff";
    const PointFileText t = parse_point_text(framed({line}), LIMIT);
    ASSERT_EQ(t.notes.size(), 1u);
    const std::string text = vemra::note_text(t.notes[0]);
    EXPECT_EQ(text.substr(0, text.find(" read as")), "\"\\x1B[2Ja\\\"b\\\\c\\xFF\"");
    for (const char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(static_cast<unsigned char>(c));
}

// The file's own line numbers: heading, comments, blank lines and CR LF all count, the
// lines outside the data section say nothing whatever they hold.
TEST(LineNotes, NameTheFilesLinesAndTheRowsTheyGave) {
    const std::string file = "Part: 10 20\n"  // 1
                             "STARTOFDATA\n"   // 2
                             "; 10 20\n"       // 3
                             "\n"              // 4
                             "1,2\n"           // 5, row 1
                             "10 20\r\n"       // 6, row 2
                             "  \t \n"         // 7
                             "3,4\r\n"         // 8, row 3
                             "abc\n"           // 9, row 4
                             "ENDOFDATA\n"     // 10
                             "20 30\n";        // 11
    const PointFileText t = parse_point_text(file, LIMIT);
    ASSERT_EQ(t.points.size(), 4u);
    ASSERT_EQ(t.notes.size(), 2u);
    EXPECT_EQ(t.notes[0].line, 6);
    EXPECT_EQ(t.notes[0].row, 2);
    EXPECT_EQ(t.notes[0].text, "10 20");
    EXPECT_EQ(t.notes[1].line, 9);
    EXPECT_EQ(t.notes[1].row, 4);
}

// A line of more than 79 characters is read in pieces of 80, each a line of its own:
// every piece that gives a point says so. A line that fits, or whose rest is blank, is
// one line and says nothing.
TEST(LineNotes, NameEachPieceOfALongLine) {
    const std::string cut_number = "1," + std::string(77, ' ') + "23";  // 81: "1, ... 2" and "3"
    const std::string l80 = "5," + std::string(77, ' ') + "6";          // 80: one line
    const std::string blank_rest = "7,8" + std::string(79, ' ');        // 82, its rest blank
    const PointFileText t = parse_point_text(framed({cut_number, l80, blank_rest}), LIMIT);
    ASSERT_EQ(t.points.size(), 4u);
    EXPECT_EQ(t.points[0].x, 1);
    EXPECT_EQ(t.points[0].y, 2);
    EXPECT_EQ(t.points[1].x, 3);
    EXPECT_EQ(t.points[1].y, 0);
    EXPECT_EQ(t.points[2].x, 5);
    EXPECT_EQ(t.points[3].x, 7);
    ASSERT_EQ(t.notes.size(), 2u);
    const std::string cut = "the line is longer than 79 characters: each piece of 80 is read as a line of its own";
    EXPECT_EQ(t.notes[0].line, 3);
    EXPECT_EQ(t.notes[0].row, 1);
    EXPECT_EQ(t.notes[0].why, cut);
    EXPECT_EQ(t.notes[1].line, 3);
    EXPECT_EQ(t.notes[1].row, 2);
    EXPECT_EQ(t.notes[1].text, "3");
    EXPECT_EQ(t.notes[1].why, "one field only: y is 0; " + cut);
}

// A data line over the limit refuses the file: the points up to it, no notes.
TEST(PointLimit, ADataLineOverTheLimitRefusesTheFile) {
    const std::vector<std::string> lines = {"1,1", "2 2", "3,3", "4,4"};
    const PointFileText three = parse_point_text(framed({lines.begin(), lines.begin() + 3}), 3);
    EXPECT_FALSE(three.too_many);
    EXPECT_EQ(three.points.size(), 3u);
    EXPECT_EQ(three.notes.size(), 1u);

    const PointFileText four = parse_point_text(framed(lines), 3);
    EXPECT_TRUE(four.too_many);
    ASSERT_EQ(four.points.size(), 3u);
    EXPECT_EQ(four.points[2].x, 3);
    EXPECT_TRUE(four.notes.empty());

    // The end marker before the line over the limit: nothing over it.
    EXPECT_FALSE(parse_point_text(framed(lines) + "5,5\n", 4).too_many);
}

// The heading: the lines before the first start marker that hold anything, as trimmed,
// the first eight of them and how many more.
TEST(Heading, IsTheFirstLinesBeforeTheDataAndHowManyMore) {
    std::string file = "  Part 7  \n\n \t\n";
    for (int i = 2; i <= 10; ++i) file += "line " + std::to_string(i) + "\n";
    file += "STARTOFDATA\n1,2\nnot heading\n";
    const PointFileText t = parse_point_text(file, LIMIT);
    ASSERT_EQ(t.heading.size(), vemra::MAX_HEADING_LINES);
    EXPECT_EQ(t.heading[0], "Part 7");
    EXPECT_EQ(t.heading[1], "line 2");
    EXPECT_EQ(t.heading[7], "line 8");
    EXPECT_EQ(t.more_heading, 2);
    // Without the marker the whole file is heading.
    const PointFileText none = parse_point_text("a\nb\n1,2\n", LIMIT);
    EXPECT_EQ(none.heading, (std::vector<std::string>{"a", "b", "1,2"}));
    EXPECT_TRUE(none.points.empty());
}

// A file refused for its points says how many data lines its data section holds: a
// repeated start marker, comments and blank lines are none, the end marker ends them.
TEST(PointLimit, ARefusedFileSaysHowManyDataLinesItHolds) {
    const std::string file = framed({"1,1", "2,2", "3,3", "; comment", "", "STARTOFDATA", "4,4", "5,5"}) + "6,6\n";
    const PointFileText t = parse_point_text(file, 2);
    EXPECT_TRUE(t.too_many);
    EXPECT_EQ(t.data_lines, 5);
}

// The same text from a file and from memory gives the same points and notes, across the
// reader's 4096-byte blocks (a CR LF split by a block's end) and up to a Ctrl-Z.
TEST(ParseSources, FileAndMemoryReadTheSame) {
    std::string text = "STARTOFDATA\n";
    while (text.size() < 4092 - 6) text += "; pad\n";
    text.resize(4092, ';');
    text.back() = '\n';
    text += "1 2\r\n3,4\r\nabc\r";  // the first CR the last byte of a block, its LF the next
    text += "\n5,6\x1a" "7,8\n";
    for (const std::string& bytes : {text, text.substr(0, 4096), std::string("STARTOFDATA\r\n1 2\r")}) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::rewind(f);
        const PointFileText from_file = vemra::parse_point_file(f, LIMIT);
        std::fclose(f);
        const PointFileText from_memory = parse_point_text(bytes, LIMIT);
        ASSERT_EQ(from_file.points.size(), from_memory.points.size());
        for (std::size_t i = 0; i < from_file.points.size(); ++i) {
            EXPECT_EQ(from_file.points[i].x, from_memory.points[i].x);
            EXPECT_EQ(from_file.points[i].y, from_memory.points[i].y);
        }
        ASSERT_EQ(from_file.notes.size(), from_memory.notes.size());
        for (std::size_t i = 0; i < from_file.notes.size(); ++i) {
            EXPECT_EQ(vemra::note_text(from_file.notes[i]), vemra::note_text(from_memory.notes[i]));
            EXPECT_EQ(from_file.notes[i].line, from_memory.notes[i].line);
        }
    }
    const PointFileText whole = parse_point_text(text, LIMIT);
    ASSERT_EQ(whole.points.size(), 4u);  // 7,8 lies after the Ctrl-Z
    EXPECT_EQ(whole.points[3].x, 5);
    ASSERT_EQ(whole.notes.size(), 2u);
    EXPECT_EQ(whole.notes[0].text, "1 2");
    EXPECT_EQ(whole.notes[1].text, "abc");
    EXPECT_EQ(whole.notes[1].line, whole.notes[0].line + 2);
}

}  // namespace
