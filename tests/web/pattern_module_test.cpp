// The Pattern module's report, built here as the page builds it (here also under the
// sanitizers): well-formed JSON whatever the file holds, the published circle's numbers
// written as the text report writes them, and each refusal in words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

extern "C" const char* vemra_pattern_report(const char* name, const char* bytes, int size, double tolerance,
                                            double form_tolerance, double pitch_diameter, int positions);

namespace {

// A strict JSON reader that only says whether the text is one well-formed value.
class JsonCheck {
public:
    explicit JsonCheck(std::string_view s) : s_(s) {}
    bool whole() {
        if (!value()) return false;
        space();
        return i_ == s_.size();
    }

private:
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    bool eat(char c) {
        space();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool word(std::string_view w) {
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    bool string() {
        if (!eat('"')) return false;
        while (i_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c == '\\') {
                if (i_ >= s_.size()) return false;
                const char e = s_[i_++];
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k) {
                        if (i_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_++]))) return false;
                    }
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            }
        }
        return false;
    }
    bool number() {
        const std::size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        while (i_ < s_.size() && std::string_view("0123456789.eE+-").find(s_[i_]) != std::string_view::npos) ++i_;
        return i_ > start && std::isdigit(static_cast<unsigned char>(s_[i_ - 1]));
    }
    bool value() {
        space();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            if (eat('}')) return true;
            do {
                if (!string() || !eat(':') || !value()) return false;
            } while (eat(','));
            return eat('}');
        }
        if (c == '[') {
            ++i_;
            if (eat(']')) return true;
            do {
                if (!value()) return false;
            } while (eat(','));
            return eat(']');
        }
        if (c == '"') return string();
        if (word("true") || word("false") || word("null")) return true;
        return number();
    }
    std::string_view s_;
    std::size_t i_ = 0;
};

std::string report(std::string_view name, std::string_view bytes, double tolerance = 0, double form = 0,
                   double pitch = 0, int positions = 0) {
    return vemra_pattern_report(std::string(name).c_str(), bytes.data(), static_cast<int>(bytes.size()), tolerance,
                                form, pitch, positions);
}

struct FileCase {
    const char* label;
    std::string_view name;
    std::string_view bytes;
    std::string_view holds;  // pieces the report must hold, | between them
};

// The published six points (1,7) (2,6) (5,8) (7,7) (9,5) (3,7): the geometric
// least-squares circle's centre (4.739782, 2.983533), rms 0.4523271; with a diameter of
// about 9.4, the text report writes lengths with six decimals and deviations with seven.
constexpr std::string_view SIX = "STARTOFDATA\n1,7\n2,6\n5,8\n7,7\n9,5\n3,7\nENDOFDATA\n";

// Control bytes, a quote, a backslash, bytes that are no UTF-8 and a NUL in data lines.
constexpr char ODD[] = "STARTOFDATA\n\x01\x7f\"q\\,\x80\xff\n10 20\nabc\n1,2,3\n0,0\x00zz\n5,5\n";

class PatternModuleFiles : public testing::TestWithParam<FileCase> {};

TEST_P(PatternModuleFiles, WellFormedAndSaysWhat) {
    const FileCase& c = GetParam();
    const std::string json = report(c.name, c.bytes, 0.5, 0.1, 10, 6);
    EXPECT_TRUE(JsonCheck(json).whole()) << json;
    for (std::size_t at = 0; at <= c.holds.size();) {
        const std::size_t bar = std::min(c.holds.find('|', at), c.holds.size());
        EXPECT_NE(json.find(c.holds.substr(at, bar - at)), std::string::npos) << c.holds.substr(at, bar - at) << " in " << json;
        at = bar + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PatternModuleFiles,
    testing::Values(
        FileCase{"PublishedSix", "six.dat", SIX, R"("x_shown":"4.739782"|"y_shown":"2.983533"|"rms_shown":"0.4523271")"},
        FileCase{"ThreePoints", "three.dat", "STARTOFDATA\n0,1\n1,0\n-1,0\n", "three points always lie on a circle"},
        FileCase{"TwoPoints", "two.dat", "STARTOFDATA\n0,1\n1,0\n", "fewer than three points"},
        FileCase{"OneLine", "line.dat", "STARTOFDATA\n0,0\n1,1\n2,2\n3,3\n", "every point lies on one line"},
        FileCase{"NoPoints", "empty.dat", "", R"("points":0)"},
        FileCase{"TooMany", "many.dat",
                 "STARTOFDATA\n0,0\n1,0\n2,0\n3,0\n4,0\n5,0\n6,0\n7,0\n8,0\n9,0\n10,0\n11,0\n12,0\n13,0\n14,0\n15,0\n"
                 "16,0\n17,0\n18,0\n19,0\n20,0\n21,0\n22,0\n23,0\n24,0\n25,0\n26,0\n27,0\n28,0\n29,0\n30,0\n31,0\n32,0\n"
                 "33,0\n34,0\n35,0\n36,0\n37,0\n38,0\n39,0\n40,0\n41,0\n42,0\n43,0\n44,0\n45,0\n46,0\n47,0\n48,0\n49,0\n"
                 "50,0\n",
                 R"("error":"More than maximum (50) data items in data file\u000a")"},
        // Control bytes, quotes and backslashes in the name and in lines read as
        // something else reach the JSON escaped.
        FileCase{"NameEscaped", "a \"b\"\\c\x01.dat", SIX, R"("file":"a \"b\"\\c\u0001.dat")"},
        FileCase{"OddLines", "odd.dat",
                 std::string_view(ODD, sizeof ODD - 1),
                 R"("notes":["\")"},
        FileCase{"Infinite", "huge.dat", "STARTOFDATA\n1e308,0\n-1e308,0\n0,1e308\n1e999,5\n", R"("file":"huge.dat")"}),
    [](const testing::TestParamInfo<FileCase>& p) { return std::string(p.param.label); });

// The tolerances given are the verdict's: a position tolerance every hole meets passes,
// one no hole meets fails them all, in the text report's words.
TEST(PatternModuleVerdict, TolerancesInWords) {
    const std::string loose = report("six.dat", SIX, 100.0, 100.0);
    EXPECT_NE(loose.find(R"("verdict":"pass")"), std::string::npos) << loose;
    const std::string tight = report("six.dat", SIX, 1e-9, 0);
    EXPECT_NE(tight.find(R"("verdict":"FAIL: holes 1, 2, 3, 4, 5 and 6 over the position tolerance")"), std::string::npos)
        << tight;
    const std::string none = report("six.dat", SIX);
    EXPECT_NE(none.find(R"("verdict":"no tolerance given","text")"), std::string::npos) << none;
    EXPECT_NE(none.find(R"("pass":null)"), std::string::npos) << none;
}

}  // namespace
