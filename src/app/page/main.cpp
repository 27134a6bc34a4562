// The vemra program on the web page.
#include <string>

#include "control/point_file.hpp"
#include "control/program.hpp"
#include "platform/hosts/web/web_host.hpp"

int main() {
    pc::web::install();
    // The page's file keeps its own name for the whole run: messages and the log name it.
    static const std::string point_file = pc::web::page_file_name();
    if (!point_file.empty()) vemra::point_file_name = point_file.c_str();
    vemra::program_main();
}
