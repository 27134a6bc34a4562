// Lines of the point file read as something else than they say: vemra names each on
// standard error and in the session's log, while standard output, the tone and the
// points stay as they were.
#include <gtest/gtest.h>

#include <string>

#include "scenario.hpp"

namespace {

TEST(MisreadLines, AreNamedOnStandardErrorAndInTheLogAndNowhereElse) {
    const char* file = "Flange, holes 10 20\n"
                       "STARTOFDATA\n"
                       "1,2\n"
                       "H1, 10, 20\n"
                       "10 20\n"
                       "1,5;2,5\n"
                       "abc\n"
                       "ENDOFDATA\n";
    const e2e::Outcome r = e2e::run(file, "key esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.tones.empty());
    const std::string notes[] = {
        "VEMRA.DAT:4: \"H1, 10, 20\" read as x 0, y 10 (row 2): \"H1\" is no number; 3 fields: only the first two are read",
        "VEMRA.DAT:5: \"10 20\" read as x 10, y 0 (row 3): a missing separator between \"10\" and \"20\"",
        "VEMRA.DAT:6: \"1,5;2,5\" read as x 1, y 5 (row 4): 4 fields: only the first two are read",
        "VEMRA.DAT:7: \"abc\" read as x 0, y 0 (row 5): \"abc\" is no number; one field only: y is 0",
    };
    std::string err, log_lines;
    for (const std::string& n : notes) {
        err += "vemra: " + n + "\n";
        log_lines += n + "\n";
    }
    EXPECT_EQ(r.err, err);
    // After the table of the points read, with every value as it is read; the heading in
    // the run's first line says the numbers there are no point.
    const auto first_end = r.log.find('\n');
    ASSERT_NE(first_end, std::string::npos) << r.log;
    EXPECT_NE(r.log.substr(0, first_end).find("heading: Flange, holes 10 20"), std::string::npos) << r.log;
    const std::string end = "End: both buttons or Esc, status 0\n";
    ASSERT_GE(r.log.size(), first_end + 1 + end.size());
    EXPECT_EQ(r.log.substr(r.log.size() - end.size()), end);
    EXPECT_EQ(r.log.substr(first_end + 1, r.log.size() - end.size() - first_end - 1), "Read 5 points from VEMRA.DAT\n"
                     "\tx\ty\tr\tang\n"
                     "1\t1.000\t2.000\t2.236\t63.4349\n"
                     "2\t0.000\t10.000\t10.000\t90.0000\n"
                     "3\t10.000\t0.000\t10.000\t0.0000\n"
                     "4\t1.000\t5.000\t5.099\t78.6901\n"
                     "5\t0.000\t0.000\t0.000\t0.0000\n"
                     // The table's circle as read (scipy's least_squares: centre (6.443059,
                     // 5.759067), diameter 14.093962, deviations from -1.5512 to 1.5948).
                     "Least-squares circle center at x,y = 6.443,5.759, diameter = 14.094, form = 3.146, largest "
                     "deviation row 5, smallest row 4\n" +
                         log_lines);
}

// A file whose every line says what it gives has nothing on standard error.
TEST(MisreadLines, AWellFormedFileSaysNothing) {
    const e2e::Outcome r = e2e::run("STARTOFDATA\n10.0, 20.0\n-5.5;7\n3\t4\nENDOFDATA\n", "key esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
}

}  // namespace
