// Compiled as the system's own code by the boundary test, which passes only when the
// compiler cannot find this header.
#include "platform/machine.hpp"
