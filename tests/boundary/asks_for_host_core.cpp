// Compiled by the boundary tests as the system's own code: the hosts' shared core is
// theirs alone.
#include "platform/host_core.hpp"
