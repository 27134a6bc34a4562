// The page's own part of key handling: which presses it keeps from the browser.
#include <gtest/gtest.h>

#include "dom_keys.hpp"

namespace {

// Only keys that would scroll the page or go back are kept from the browser; its
// shortcuts stay its own.
TEST(WebKeysKept, ScrollingKeysOnlyWithoutModifiers) {
    EXPECT_TRUE(pc::web::page_keeps_key({"Escape"}));
    EXPECT_TRUE(pc::web::page_keeps_key({" "}));
    EXPECT_TRUE(pc::web::page_keeps_key({"Backspace"}));
    EXPECT_TRUE(pc::web::page_keeps_key({"ArrowDown"}));
    EXPECT_FALSE(pc::web::page_keeps_key({"a"}));
    EXPECT_FALSE(pc::web::page_keeps_key({"F5"}));
    EXPECT_FALSE(pc::web::page_keeps_key({"Tab"}));
    EXPECT_FALSE(pc::web::page_keeps_key({" ", true}));
    EXPECT_FALSE(pc::web::page_keeps_key({"ArrowLeft", false, true}));
}

}  // namespace
