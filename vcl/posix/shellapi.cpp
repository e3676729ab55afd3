// Shell requests on Linux: the desktop's opener, xdg-open, started without a
// shell and without waiting for it.
#include "vcl/shellapi.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>

extern char** environ;

namespace {

void ReapChildren(int)
{
    // The only children are openers; collect every one that has ended.
    const int saved = errno;
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    errno = saved;
}

void ReapChildrenFromNowOn()
{
    static bool installed = false;
    if (installed) return;
    struct sigaction action {};
    action.sa_handler = ReapChildren;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &action, nullptr);
    installed = true;
}

}  // namespace

// Fire and forget: whether the opener starts or finds the file is not reported.
void ShellExecute(THandle /*Owner*/, const char* /*Operation*/, const char* File,
                  const char* /*Parameters*/, const char* /*Directory*/, int /*ShowCmd*/)
{
    ReapChildrenFromNowOn();
    // A handler, unlike an ignored SIGCHLD, is reset for the started program.
    char opener[] = "xdg-open";
    std::string target = File;
    char* argv[] = {opener, target.data(), nullptr};
    pid_t pid;
    posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
}
