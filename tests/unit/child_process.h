// Runs a piece of a test in a child process of its own, for what belongs to
// the whole process: signal dispositions, the user it runs as.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <stdexcept>

namespace testchild {

// Runs Body in a forked child and returns the child's exit code: Body's
// result, 98 when it threw, or 128 + the signal that ended the child.
inline int ExitCodeOf(const std::function<int()>& Body)
{
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int code = 99;
        try {
            code = Body();
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testchild
