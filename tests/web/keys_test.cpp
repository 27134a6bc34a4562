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

// Selecting the page's text and copying it are the browser's, whatever the program waits
// for; the same letters with other modifiers, or alone, are keys.
TEST(WebKeysKept, SelectAllAndCopyAreTheBrowsers) {
    struct Case {
        pc::KeyPress press;
        bool browsers;
    };
    for (const Case& c : {Case{{"a", true}, true}, Case{{"A", true}, true}, Case{{"c", true}, true},
                          Case{{"Insert", true}, true}, Case{{"a"}, false}, Case{{"c"}, false},
                          Case{{"a", true, true}, false}, Case{{"c", true, false, true}, false},
                          Case{{"v", true}, false}, Case{{"Insert"}, false}})
        EXPECT_EQ(pc::web::browser_selection_key(c.press), c.browsers) << c.press.key << " ctrl " << c.press.ctrl;
}

}  // namespace
