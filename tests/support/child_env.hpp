// What a test's child process is started with: this process's environment with some
// variables set or removed, and the argument vectors exec wants.
#pragma once

#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// Each change is NAME=VALUE to set NAME, or a bare NAME to remove it.
inline std::vector<std::string> child_environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const std::string& c : changes) {
        const auto eq = c.find('=');
        const std::string name = c.substr(0, eq);
        std::erase_if(env, [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        if (eq != std::string::npos) env.push_back(c);
    }
    return env;
}

// The strings as a null-terminated array of pointers into them, for execve.
inline std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace testing_support
