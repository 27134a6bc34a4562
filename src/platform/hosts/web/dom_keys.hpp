// A browser's key events: the host core reads KeyboardEvent.key as it is; what is left
// to the page is which presses it keeps from the browser.
#pragma once

#include "platform/host_core.hpp"

namespace pc::web {

// Whether the page should keep the browser from acting on the press as well: only keys
// the program takes and the browser would otherwise scroll or navigate with.
bool page_keeps_key(const KeyPress& press);

// Whether a press is the browser's selection of the page's text or its copy (Ctrl+A,
// Ctrl+C, Ctrl+Insert): the program never sees it, so that a result it shows until the
// next key stays to be copied.
bool browser_selection_key(const KeyPress& press);

}  // namespace pc::web
