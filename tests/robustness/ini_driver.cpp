// A small command-line front end to the Linux settings store, for the
// robustness tests: each mode does one thing through TIniFile and reports
// on stdout/stderr with an exit code a test can check.
//
//   ini_driver write FILE SECTION KEY VALUE
//   ini_driver fill FILE SECTION KEY CHAR COUNT   (the value is COUNT x CHAR)
//   ini_driver position FILE                      (prints "Left Top" of [Metrics])
//   ini_driver alternate FILE READY-MARKER        (saves 1/1, 2/2, 1/1, ... until killed)
//   ini_driver save FILE LEFT TOP                 (saves a position as the program does)
//
// Exit codes: 0 done, 2 usage, 3 the store raised EIniFileException (its
// message alone on stderr), 4 any other exception, 5 a key is missing.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "vcl/inifiles.h"
#include "vcl/sysutils.h"

namespace {

int Usage()
{
    std::fputs(
        "usage: ini_driver write FILE SECTION KEY VALUE\n"
        "       ini_driver fill FILE SECTION KEY CHAR COUNT\n"
        "       ini_driver position FILE\n"
        "       ini_driver alternate FILE READY-MARKER\n"
        "       ini_driver save FILE LEFT TOP\n",
        stderr);
    return 2;
}

int Write(const std::string& File, const std::string& Section, const std::string& Key,
          const std::string& Value)
{
    TIniFile ini(File);
    ini.WriteString(Section, Key, Value);
    return 0;
}

// Left, then Top, on one TIniFile: one save of the program.
int Save(const std::string& File, int Left, int Top)
{
    TIniFile ini(File);
    ini.WriteInteger("Metrics", "Left", Left);
    ini.WriteInteger("Metrics", "Top", Top);
    return 0;
}

int Position(const std::string& File)
{
    // A value no real position takes stands for "missing or not a number".
    const int missing = -2147483647;
    TIniFile ini(File);
    const int left = ini.ReadInteger("Metrics", "Left", missing);
    const int top = ini.ReadInteger("Metrics", "Top", missing);
    if (left == missing || top == missing) {
        std::printf("missing\n");
        return 5;
    }
    std::printf("%d %d\n", left, top);
    return 0;
}

// Saves the window position the way the program does (Left, then Top, on
// one TIniFile), alternating between 1/1 and 2/2, until it is killed.
[[noreturn]] void Alternate(const std::string& File, const std::string& Marker)
{
    {
        std::ofstream ready(Marker);
    }
    for (int value = 2;; value = 3 - value) Save(File, value, value);
}

}  // namespace

int main(int argc, char** argv)
{
    // A write past the file size limit must fail with EFBIG, not end us.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    try {
        if (mode == "write" && argc == 6) return Write(argv[2], argv[3], argv[4], argv[5]);
        if (mode == "fill" && argc == 7) {
            const std::string c = argv[5];
            const long count = std::strtol(argv[6], nullptr, 10);
            if (c.size() != 1 || count < 0) return Usage();
            return Write(argv[2], argv[3], argv[4], std::string(static_cast<size_t>(count), c[0]));
        }
        if (mode == "position" && argc == 3) return Position(argv[2]);
        if (mode == "save" && argc == 5)
            return Save(argv[2], std::stoi(argv[3]), std::stoi(argv[4]));
        if (mode == "alternate" && argc == 4) Alternate(argv[2], argv[3]);
    } catch (const EIniFileException& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unexpected exception: %s\n", e.what());
        return 4;
    }
    return Usage();
}
