#include "support/machine_fixture.hpp"

#include <sstream>
#include <string>

namespace testing_support {

std::vector<pc::replay::Step> script(const char* text) {
    std::istringstream in(text);
    std::vector<pc::replay::Step> steps;
    std::string error;
    EXPECT_TRUE(pc::replay::parse_script(in, steps, error)) << error;
    return steps;
}

}  // namespace testing_support
