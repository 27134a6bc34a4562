// The vemra program on the web page.
#include "control/program.hpp"
#include "platform/hosts/web/web_host.hpp"

int main() {
    pc::web::install();
    vemra::program_main();
}
