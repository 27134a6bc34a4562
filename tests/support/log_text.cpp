#include "support/log_text.hpp"

#include <regex>

namespace testing_support {

std::string with_start_times_hidden(const std::string& log) {
    static const std::regex START(R"((^|\n)Started \d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}[+-]\d{2}:\d{2},)");
    return std::regex_replace(log, START, "$1Started <time>,");
}

}  // namespace testing_support
