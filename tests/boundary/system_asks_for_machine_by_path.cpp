// Compiled as the system's own code by the boundary test: the inside view reached by
// its path under src/ must be refused as well.
#include "platform/internal/platform/machine.hpp"
