// Turning a failed Windows call into an exception whose text a user can read.
#include <string>

#include "vcl/sysutils.h"
#include "win32_backend.h"

namespace vcl::win32 {

std::string FailureText(const char* Call, DWORD Code)
{
    const std::string call(Call);
    // A call that set no error has nothing more to say than that it failed.
    if (Code == ERROR_SUCCESS) return call + " failed";
    char text[512] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, Code, 0, text, sizeof text, nullptr);
    // The system's texts end in a line break.
    while (length > 0 && static_cast<unsigned char>(text[length - 1]) <= ' ') --length;
    if (length == 0) return call + " failed with Windows error " + std::to_string(Code);
    return call + " failed: " + std::string(text, length);
}

void ThrowLastError(const char* Call) { throw Exception(FailureText(Call, GetLastError())); }

void ThrowFailed(const char* Call) { throw Exception(FailureText(Call, ERROR_SUCCESS)); }

}  // namespace vcl::win32
