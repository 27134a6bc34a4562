// The millisecond clock and the local time's offset: the host's.
#include <ctime>

#include "platform/machine.hpp"
#include "platform/pc.hpp"

namespace pc {

std::int32_t clock_ms() { return host().millis(); }

bool utc_offset(std::time_t t, long& seconds) {
    if (host().utc_offset(t, seconds)) return true;
#if VEMRA_HOST_LOCAL_TIME
    return false;  // the C library's time zone code is not carried for a host that has its own
#else
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return false;
    seconds = local.tm_gmtoff;
    return true;
#endif
}

}  // namespace pc
