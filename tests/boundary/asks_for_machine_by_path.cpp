// Compiled by the boundary tests as the system's own code: the inside view reached by
// its path in the sources must be refused as well.
#include "platform/pc/private/machine.hpp"
