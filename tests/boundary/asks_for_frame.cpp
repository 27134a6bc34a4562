// Compiled by the boundary tests as the system's own code: what a host is shown of the
// screen is none of the program's business.
#include "platform/frame.hpp"
