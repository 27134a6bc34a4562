// Compiled by the boundary tests as code that may not see the machine's inside view;
// they pass only when the compiler cannot find this header.
#include "platform/machine.hpp"
