// The running executable's path, and paths as the program's text.
#include <string>
#include <vector>

#include "core/backend.h"
#include "win32_backend.h"

namespace vcl::backend {

using namespace vcl::win32;

std::string ExecutablePath()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        // GetModuleFileNameW returns the buffer size when the path is cut short. The buffer then
        // doubles, from 260 to 520 and on, until the length comes back smaller.
        const DWORD length =
            Check(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())),
                  "GetModuleFileNameW");
        if (length < path.size()) return vcl::win32::Utf8FromWide(path.data(), length);
        path.resize(path.size() * 2);
    }
}

std::string PathAsText(const std::string& Path)
{
    const vcl::win32::WideText wide = vcl::win32::WideFromUtf8(Path);
    return vcl::win32::AnsiFromWide(wide.data(), wide.size() - 1);
}

// The backslash separates folders; the colon ends a drive letter.
const char* PathDelimiters() { return "\\:"; }

}  // namespace vcl::backend
