/*
 * Forks a child onto a new pseudo-terminal and gathers what it writes. Waiting is done by polling
 * in short slices until a deadline, and both waits read through the same helper, which closes the
 * master side once reading ends. The exit status is stored when the child is reaped, so it is
 * collected only once.
 */
#include "support/pty_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/child_env.hpp"

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

PtyProcess::PtyProcess(const std::vector<std::string>& argv, const std::string& dir,
                       const std::vector<std::string>& env, const std::string& stderr_path) {
    std::vector<std::string> args_s = argv;
    std::vector<std::string> env_s = child_environment(env);
    std::vector<char*> args = pointers(args_s);
    std::vector<char*> envp = pointers(env_s);
    // Raw: what the program writes reaches the test byte for byte (no "\n" to "\r\n").
    termios raw{};
    cfmakeraw(&raw);
    const pid_t parent = getpid();
    pid_ = forkpty(&master_, nullptr, &raw, nullptr);
    // The parent, or a failed fork, leaves here; everything below runs in the child and must end
    // in execve or _exit.
    if (pid_ != 0) {
        if (pid_ < 0) master_ = -1;
        return;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // nothing outlives a test that is killed
    // A parent that died before the prctl call sends no signal, so a changed parent is checked for
    // here.
    if (getppid() != parent) _exit(127);
    // No core file from a test that ends the program by a signal that leaves one.
    rlimit no_core{};
    getrlimit(RLIMIT_CORE, &no_core);
    no_core.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &no_core);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    if (!stderr_path.empty()) {
        const int fd = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(127);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    // Runs after chdir, so a relative program path is resolved from dir; it returns only on
    // failure.
    execve(args[0], args.data(), envp.data());
    std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
    _exit(127);
}

PtyProcess::~PtyProcess() {
    // A stored status means the child was already reaped and its pid may belong to another
    // process.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) close(master_);
}

void PtyProcess::read_available(int wait_ms) {
    if (master_ < 0) return;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0) return;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
        out_.append(buf, static_cast<std::size_t>(n));
    } else {
        // EIO: every holder of the terminal's other side has gone.
        close(master_);
        master_ = -1;
    }
}

bool PtyProcess::wait_for_output(const std::string& want, Seconds timeout) {
    const auto end = Clock::now() + timeout;
    // Searches all output so far, so text split between two reads is still found.
    while (out_.find(want) == std::string::npos) {
        if (master_ < 0 || Clock::now() >= end) return false;
        read_available(20);
    }
    return true;
}

bool PtyProcess::running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    // A child ended by SIGKILL, signal 9, gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

std::optional<int> PtyProcess::wait(Seconds timeout) {
    const auto end = Clock::now() + timeout;
    while (running()) {
        if (Clock::now() >= end) return std::nullopt;
        // Reading while waiting keeps the child from blocking on a full terminal buffer.
        read_available(20);
    }
    // What the child wrote just before it ended.
    while (master_ >= 0 && Clock::now() < end) read_available(20);
    return status_;
}

}  // namespace testing_support
