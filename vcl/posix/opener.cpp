// The desktop's opener: children started with posix_spawnp, reaped by a
// SIGCHLD handler that writes each one's pid and status on a pipe.
#include "posix/opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>

#include "vcl/sysutils.h"

extern char** environ;

namespace {

// What the handler writes: a child's pid and wait status. A start that
// failed is written by the program itself, under a negative key.
struct EndRecord {
    int Key;
    int Status;
};

int endPipe[2] = {-1, -1};

struct Pending {
    std::string Target;
    int StartError = 0;
};
std::map<int, Pending> pending;
int nextStartFailure = -1;

void ReapChildren(int)
{
    const int saved = errno;
    int status = 0;
    pid_t pid;
    // The only children are openers; every one that has ended is collected.
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
        const EndRecord record{pid, status};
        // A full pipe drops the report: that opener's failure goes untold.
        [[maybe_unused]] const ssize_t n = write(endPipe[1], &record, sizeof record);
    }
    errno = saved;
}

void Prepare()
{
    if (endPipe[0] >= 0) return;
    if (pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Exception("Cannot create the opener's pipe");
    struct sigaction action {};
    // A handler, unlike an ignored SIGCHLD, is reset for the started program.
    action.sa_handler = ReapChildren;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &action, nullptr);
}

void Report(const EndRecord& Record)
{
    [[maybe_unused]] const ssize_t n = write(endPipe[1], &Record, sizeof Record);
}

}  // namespace

namespace vcl::posix {

void StartOpener(const std::string& Target)
{
    Prepare();
    char opener[] = "xdg-open";
    std::string target = Target;
    char* argv[] = {opener, target.data(), nullptr};
    // The handler may reap the child before posix_spawnp returns; its record
    // waits in the pipe, which is read only once the pid is known here.
    sigset_t childEnds;
    sigset_t before;
    sigemptyset(&childEnds);
    sigaddset(&childEnds, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childEnds, &before);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (error == 0) {
        pending[pid] = Pending{Target, 0};
    } else {
        const int key = nextStartFailure--;
        pending[key] = Pending{Target, error};
        Report(EndRecord{key, 0});
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

int OpenerEndPipe()
{
    Prepare();
    return endPipe[0];
}

std::vector<EndedOpener> TakeEndedOpeners()
{
    std::vector<EndedOpener> ended;
    EndRecord record{};
    while (read(endPipe[0], &record, sizeof record) == sizeof record) {
        const auto found = pending.find(record.Key);
        if (found == pending.end()) continue;
        const Pending run = found->second;
        pending.erase(found);
        using vcl::core::OpenerOutcome;
        if (run.StartError == ENOENT || run.StartError == ENOTDIR) {
            ended.push_back({run.Target, OpenerOutcome::NotInstalled, ""});
        } else if (run.StartError != 0) {
            ended.push_back({run.Target, OpenerOutcome::NotStarted, std::strerror(run.StartError)});
        } else if (WIFEXITED(record.Status)) {
            ended.push_back(
                {run.Target, vcl::core::OutcomeOfExitCode(WEXITSTATUS(record.Status)), ""});
        } else {
            // Ended by a signal: it did not say it failed.
            ended.push_back({run.Target, OpenerOutcome::Opened, ""});
        }
    }
    return ended;
}

}  // namespace vcl::posix
