// A child process on a pseudo-terminal of its own, for tests of what the program leaves
// on a terminal: its standard input and output are the terminal, and the test reads
// everything the terminal was sent.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class PtyProcess {
public:
    using Seconds = std::chrono::duration<double>;
    // env: "NAME=value" sets, a bare "NAME" unsets. stderr_path: where standard error
    // goes ("" leaves it on the terminal too). dir: the child's current folder.
    PtyProcess(const std::vector<std::string>& argv, const std::string& dir, const std::vector<std::string>& env = {},
               const std::string& stderr_path = "");
    ~PtyProcess();  // kills a child still running
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Reads the terminal until `want` has appeared in it; false if it did not in time.
    bool wait_for_output(const std::string& want, Seconds timeout);
    // Whether the child is still running.
    bool running();
    // Its exit status as a shell reports it (128 + the signal's number for a signal),
    // once it has ended and the terminal has been read to the end; nothing if it did
    // not end in time.
    std::optional<int> wait(Seconds timeout);
    // Everything the terminal was sent so far.
    const std::string& output() const { return out_; }

private:
    void read_available(int wait_ms);

    pid_t pid_ = -1;
    int master_ = -1;
    std::string out_;
    std::optional<int> status_;
};

}  // namespace testing_support
