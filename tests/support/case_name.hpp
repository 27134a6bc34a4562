// Names a parameterised case after its `name` member, as test names must be stable and
// readable (never the printed bytes of a parameter):
//   INSTANTIATE_TEST_SUITE_P(Keys, KeyPress, ::testing::ValuesIn(CASES), testing_support::CaseName{});
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

struct CaseName {
    template <typename T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace testing_support
