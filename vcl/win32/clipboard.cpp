// Text on the clipboard, as the message dialog's Ctrl+C puts it there.
#include <cstring>

#include "win32_backend.h"

namespace vcl::win32 {

void CopyToClipboard(HWND Owner, const std::string& Text)
{
    Check(OpenClipboard(Owner), "OpenClipboard");
    struct Close {
        ~Close() { CloseClipboard(); }
    } close;
    Check(EmptyClipboard(), "EmptyClipboard");
    const HGLOBAL memory = Check(GlobalAlloc(GMEM_MOVEABLE, Text.size() + 1), "GlobalAlloc");
    // Frees the memory, keeping the error that made the call fail.
    auto fail = [memory](const char* Call) {
        const DWORD error = GetLastError();
        GlobalFree(memory);
        SetLastError(error);
        ThrowLastError(Call);
    };
    char* bytes = static_cast<char*>(GlobalLock(memory));
    if (!bytes) fail("GlobalLock");
    std::memcpy(bytes, Text.c_str(), Text.size() + 1);
    SetLastError(ERROR_SUCCESS);
    if (!GlobalUnlock(memory) && GetLastError() != ERROR_SUCCESS) fail("GlobalUnlock");
    // From here on the clipboard owns the memory.
    if (!SetClipboardData(CF_TEXT, memory)) fail("SetClipboardData");
}

}  // namespace vcl::win32
