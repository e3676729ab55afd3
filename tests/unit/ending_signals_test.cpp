// The signals that end the program: caught through the pipe, except those the
// program was started with ignored, and able to end a wait for a lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "child_process.h"
#include "posix/ending_signals.h"
#include "posix/safe_replace.h"

namespace {

// Runs Body in a child process, since signal dispositions belong to the whole
// process; returns its exit code (128 + the signal that ended it). A guard
// alarm turns a hang into a failure.
int InChild(const std::function<int()>& Body)
{
    return testchild::ExitCodeOf([&] {
        ::alarm(60);
        return Body();
    });
}

void (*Disposition(int Signal))(int)
{
    struct sigaction current {};
    ::sigaction(Signal, nullptr, &current);
    return current.sa_handler;
}

// As nohup leaves SIGHUP, and a shell its background jobs' SIGINT: a signal
// ignored at start stays ignored; every other one is caught.
TEST(EndingSignals, IgnoredAtStartStayIgnored)
{
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGXFSZ};
    for (const int ignored : signals) {
        SCOPED_TRACE(testing::Message() << "ignored at start: " << ignored);
        const int code = InChild([&] {
            for (const int s : signals) std::signal(s, SIG_DFL);
            std::signal(ignored, SIG_IGN);
            vcl::posix::CatchEndingSignals();
            for (const int s : signals) {
                const auto handler = Disposition(s);
                if (s == ignored && handler != SIG_IGN) return 10 + s;
                if (s != ignored && (handler == SIG_IGN || handler == SIG_DFL)) return 50 + s;
            }
            return 0;
        });
        EXPECT_EQ(code, 0);
    }
}

// A caught signal neither ends the process nor stays unseen: the pipe holds
// it, and a wait for a folder lock that watches the pipe ends at once.
TEST(EndingSignals, EndTheWaitForALock)
{
    std::string folder =
        (std::filesystem::temp_directory_path() / "divirozovo-signal-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(testing::Message() << "signal " << s);
        const int code = InChild([&] {
            const int pipe = vcl::posix::CatchEndingSignals();
            if (pipe < 0 || vcl::posix::EndingSignalPipe() != pipe) return 2;
            const int holder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            if (holder < 0 || ::flock(holder, LOCK_EX) != 0) return 3;
            ::raise(s);
            const vcl::posix::FolderLock lock = vcl::posix::FolderLock::Acquire(
                folder, std::chrono::hours(24), vcl::posix::EndingSignalPipe());
            return lock.Held() ? 4 : 0;
        });
        EXPECT_EQ(code, 0);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
