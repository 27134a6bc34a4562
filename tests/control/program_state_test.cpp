// The tests run many sessions in one process and put the program back between them with
// reset_program. A global it forgets carries one test's session into the next, so the
// list it resets is checked against the system's libraries themselves: every writable
// object they define in the program's namespace, as the linker sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "geometry/points.hpp"
#include "interaction/pick.hpp"
#include "support/program_state.hpp"

namespace {

// Writable data, zeroed or not, also thread-local; read-only data (.rodata, and the
// .data.rel.ro that tables of pointers take) is no state.
bool writable_section(const std::string& s) {
    if (s.starts_with(".data.rel.ro")) return false;
    for (const char* w : {".bss", ".data", ".tbss", ".tdata"})
        if (s == w || s.starts_with(std::string(w) + ".")) return true;
    return false;
}

// The demangled names of the library's writable objects in namespace vemra, from
// objdump's symbol table: "ADDRESS FLAGS SECTION\tSIZE NAME". libraries: paths, a colon
// between them.
std::set<std::string> writable_objects(const std::string& libraries, std::string& error) {
    std::set<std::string> names;
    std::string command = VEMRA_OBJDUMP " -t -C";
    std::istringstream paths(libraries);
    for (std::string path; std::getline(paths, path, ':');) command += " '" + path + "'";
    command += " 2>&1";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) {
        error = "cannot run " + command;
        return names;
    }
    std::string all;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) all.append(buf, n);
    if (::pclose(p) != 0) error = command + " failed:\n" + all.substr(0, 2000);
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const auto section_start = line.find_last_of(' ', tab);
        if (section_start == std::string::npos) continue;
        const std::string section = line.substr(section_start + 1, tab - section_start - 1);
        const auto name_start = line.find(' ', tab + 1);
        if (name_start == std::string::npos || !writable_section(section)) continue;
        const std::string name = line.substr(name_start + 1);
        if (name.starts_with("vemra::")) names.insert(name);
    }
    return names;
}

TEST(ProgramState, ListsEveryGlobalTheSystemKeeps) {
    std::string error;
    const std::set<std::string> found = writable_objects(VEMRA_SYSTEM_LIBRARIES, error);
    ASSERT_EQ(error, "");
    // Not vacuous: the symbol table was read and holds the tables and a flag.
    ASSERT_TRUE(found.contains("vemra::points") && found.contains("vemra::snap_on")) << found.size() << " found";
    const std::vector<std::string> listed = testing_support::program_globals();
    for (const std::string& name : found)
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
            << name << " is state of the system that reset_program does not put back: list it in "
            << "tests/support/program_state.cpp (or, if it cannot be reached from there, make it a global or a constant)";
    for (const std::string& name : listed) EXPECT_TRUE(found.contains(name)) << name << " is listed but is no writable object";
}

TEST(ProgramState, ResetPutsBackTheValuesOfAFreshStart) {
    vemra::snap_on = 0;
    vemra::pick_row = 4;
    vemra::point_count = 7;
    vemra::points[6] = {1, 2, 3, 4};
    testing_support::reset_program();
    // Snap is on at start-up, no pick has been made, no point has been read.
    EXPECT_EQ(vemra::snap_on, 1);
    EXPECT_EQ(vemra::pick_row, -1);
    EXPECT_EQ(vemra::point_count, 0);
    EXPECT_EQ(vemra::points[6].x, 0.0);
    EXPECT_EQ(vemra::points[6].ang, 0.0);
}

}  // namespace
