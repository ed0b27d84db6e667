#pragma once
// A child process of the crash drivers: started with its stdout on a pipe (its stderr to a file or
// to nothing), read line by line with a timeout, and reaped (killed first when asked).

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace reliability {

struct Process {
    pid_t pid = -1;
    int out = -1;  // the child's stdout
    std::string buffer;
};

// Runs `exe` with `args` (args[0] is the name it sees). `stderrFile` empty: the child's stderr is
// dropped.
Process Spawn(const std::string& exe, const std::vector<std::string>& args,
              const std::string& stderrFile = "");

// The next complete line within `timeoutMs`; none on a timeout or at the end of the output.
std::optional<std::string> ReadLine(Process& p, int timeoutMs);

// Waits for the child (after SIGKILL when `kill`) and returns the wait status. What it wrote before it
// ended can still be read.
int Reap(Process& p, bool kill);
// Closes the pipe.
void Close(Process& p);

}  // namespace reliability
