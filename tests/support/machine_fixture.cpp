/*
 * Supplies the input streams a replay host reads; the checking variant parses a throwaway stream,
 * so the one handed back is still at its start.
 */
#include "support/machine_fixture.hpp"

#include <sstream>
#include <vector>

namespace testing_support {

std::unique_ptr<std::istream> script(const char* text) {
    std::istringstream check(text);
    std::vector<pc::replay::Step> steps;
    std::string error;
    EXPECT_TRUE(pc::replay::parse_script(check, steps, error)) << error;
    return script_text(text);
}

std::unique_ptr<std::istream> script_text(std::string text) { return std::make_unique<std::istringstream>(std::move(text)); }

}  // namespace testing_support
