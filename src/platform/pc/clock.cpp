// The millisecond clock: the host's.
#include "platform/machine.hpp"
#include "platform/pc.hpp"

namespace pc {

std::int32_t clock_ms() { return host().millis(); }

}  // namespace pc
