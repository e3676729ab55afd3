// The ending signals through a pipe, since a handler may do almost nothing.
#include "posix/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "vcl/sysutils.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnEndingSignal(int)
{
    const char byte = 1;
    // Nothing to do when the pipe is full: a close is already on its way.
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
}

void NoOp(int) {}

bool IgnoredAtStart(int Signal)
{
    struct sigaction current {};
    return sigaction(Signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void Handle(int Signal, void (*Handler)(int))
{
    if (IgnoredAtStart(Signal)) return;
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(Signal, &action, nullptr);
}

}  // namespace

namespace vcl::posix {

int CatchEndingSignals()
{
    if (signalPipe[0] >= 0) return signalPipe[0];
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Exception("Cannot create the signal pipe");
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) Handle(s, OnEndingSignal);
    // Past a file-size limit a save must fail with an error, not end the
    // program. A handler, unlike an ignored signal, is not passed on to the
    // programs the launcher starts.
    Handle(SIGXFSZ, NoOp);
    return signalPipe[0];
}

int EndingSignalPipe() { return signalPipe[0]; }

}  // namespace vcl::posix
