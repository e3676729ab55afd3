// Turning a failed Windows call into an exception.
#include <string>

#include "vcl/sysutils.h"
#include "win32_backend.h"

void vcl::win32::ThrowLastError(const char* Call)
{
    const DWORD code = GetLastError();
    throw Exception(std::string(Call) + " failed with Windows error " + std::to_string(code));
}
