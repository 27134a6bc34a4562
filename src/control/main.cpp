// The vemra program in a real window.
#include "control/program.hpp"
#include "platform/hosts/window/window_host.hpp"

int main() {
    pc::window::install();
    vemra::program_main();
}
