// The console keyboard: the host holds the keys; the display is brought up to date
// before each look, and a quit the host asks for meanwhile is acted on.
#include "platform/machine.hpp"
#include "platform/pc.hpp"

namespace pc {

bool key_waiting() {
    sync_display();
    const bool waiting = host().key_waiting();
    act_on_quit_request();
    return waiting;
}

int read_key() {
    sync_display();
    const int key = host().read_key();
    act_on_quit_request();
    return key;
}

}  // namespace pc
