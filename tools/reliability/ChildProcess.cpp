/*
 * Starts a child with its stdout on a pipe and cuts the byte stream that comes back into lines. A
 * Process goes from Spawn through ReadLine to Reap and then Close; bytes past the last newline
 * wait in its buffer between calls.
 */
#include "tools/reliability/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace reliability {

Process Spawn(const std::string& exe, const std::vector<std::string>& args, const std::string& stderrFile) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        const int err =
            open(stderrFile.empty() ? "/dev/null" : stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0) dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers inherited
        // from the parent.
        _exit(127);
    }
    // The end of the output shows only when all write ends are closed, the parent's included.
    close(fds[1]);
    return {pid, fds[0], {}};
}

std::optional<std::string> ReadLine(Process& p, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (const auto nl = p.buffer.find('\n'); nl != std::string::npos) {
            std::string line = p.buffer.substr(0, nl);
            p.buffer.erase(0, nl + 1);
            return line;
        }
        // The cast truncates toward zero, so a timeout of 0 still gets one poll while less than 1
        // ms has passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() < 0 || p.out < 0) return std::nullopt;
        pollfd fd{p.out, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char chunk[65536];
        const ssize_t n = read(p.out, chunk, sizeof chunk);
        // A last piece without a newline stays in the buffer and is not returned.
        if (n <= 0) return std::nullopt;
        p.buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

int Reap(Process& p, bool kill) {
    if (kill) ::kill(p.pid, SIGKILL);
    int status = 0;
    waitpid(p.pid, &status, 0);
    return status;
}

void Close(Process& p) {
    if (p.out >= 0) close(p.out);
    p.out = -1;
}

}  // namespace reliability
