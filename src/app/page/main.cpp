// The vemra program on the web page.
#include <string>

#include "control/point_file.hpp"
#include "control/program.hpp"
#include "platform/hosts/web/web_host.hpp"

int main() {
    pc::web::install();
    // The page's file keeps its own name for the whole run: messages and the log name it.
    static const std::string name = pc::web::page_file_name();
    vemra::program_main(name.empty() ? vemra::POINT_FILE_NAME : name.c_str());
}
