// Compiled by the boundary tests as the system's own code: the host interface is the
// PC's business, not the program's.
#include "platform/host.hpp"
