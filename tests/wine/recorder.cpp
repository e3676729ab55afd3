// Stands in for the PDF reader and the mail program in the Wine tests: the
// prefix associates .pdf files and mailto links with it. Each start appends
// two lines to the file named by DIVIROZOVO_RECORDER_LOG: "args <command
// line after the program's own name>" and "cwd <working folder>".
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The command line without the program's own (quoted or bare) name.
std::string Arguments(const char* CommandLine)
{
    std::string line = CommandLine;
    std::size_t end = 0;
    if (!line.empty() && line[0] == '"') {
        end = line.find('"', 1);
        end = end == std::string::npos ? line.size() : end + 1;
    } else {
        end = line.find(' ');
        if (end == std::string::npos) end = line.size();
    }
    while (end < line.size() && line[end] == ' ') ++end;
    return line.substr(end);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char log[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("DIVIROZOVO_RECORDER_LOG", log, sizeof log);
    if (length == 0 || length >= sizeof log) return 2;
    char folder[MAX_PATH];
    const DWORD folderLength = GetCurrentDirectoryA(sizeof folder, folder);
    if (folderLength == 0 || folderLength >= sizeof folder) return 3;
    std::FILE* out = std::fopen(log, "ab");
    if (!out) return 4;
    const std::string entry = "args " + Arguments(GetCommandLineA()) + "\ncwd " + folder + "\n";
    const bool written = std::fwrite(entry.data(), 1, entry.size(), out) == entry.size();
    return std::fclose(out) == 0 && written ? 0 : 5;
}
