// The running executable's path.
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/backend.h"
#include "vcl/sysutils.h"

namespace {

std::string ProcSelfExe()
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) throw Exception("Cannot find the program's own path");
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

bool SameFile(const std::string& A, const std::string& B)
{
    struct stat a {};
    struct stat b {};
    return ::stat(A.c_str(), &a) == 0 && ::stat(B.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// The system names the running file in /proc/self/exe. Started through the
// dynamic loader ("ld.so ./DivIrozovo", the way to start a program from a
// medium that shows no execute bits) that file is the loader, and the
// program's own path is the one the loader hands on as AT_EXECFN: it is
// taken then, made absolute against the folder the program started in.
std::string FindExecutablePath()
{
    std::string running = ProcSelfExe();
    const auto* named = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (named == nullptr || *named == '\0' || SameFile(running, named)) return running;
    struct stat info {};
    if (::stat(named, &info) != 0 || !S_ISREG(info.st_mode)) return running;
    const std::unique_ptr<char, void (*)(void*)> absolute(::realpath(named, nullptr), std::free);
    return absolute ? std::string(absolute.get()) : running;
}

}  // namespace

// Found once, at the first call (at start-up, before anything may change the
// current folder).
std::string vcl::backend::ExecutablePath()
{
    static const std::string path = FindExecutablePath();
    return path;
}

// A path is bytes, and so is the program's text.
std::string vcl::backend::PathAsText(const std::string& Path) { return Path; }

const char* vcl::backend::PathDelimiters() { return "/"; }
