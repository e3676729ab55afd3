// Text on the clipboard, as the message dialog's Ctrl+C puts it there.
#include <cstring>

#include "win32_backend.h"

namespace vcl::win32 {

namespace {

// HACK: the clipboard asked again for about a second. Works around: another
// program holding it open a moment (a clipboard manager copying). Seen: Wine's
// bridge to the X clipboard on a busy machine. Goes when Wine's bridge no
// longer keeps it open (Ctrl+C tests pass with one attempt).
constexpr int OpenAttempts = 20;
constexpr DWORD OpenRetryMilliseconds = 50;

// Opens the clipboard for Owner; false when another program keeps it open.
bool OpenWhenFree(HWND Owner)
{
    for (int attempt = 1;; ++attempt) {
        if (OpenClipboard(Owner)) return true;
        if (GetLastError() != ERROR_ACCESS_DENIED) ThrowLastError("OpenClipboard");
        if (attempt == OpenAttempts) return false;
        Sleep(OpenRetryMilliseconds);
    }
}

}  // namespace

bool CopyToClipboard(HWND Owner, const std::string& Text)
{
    if (!OpenWhenFree(Owner)) return false;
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
    return true;
}

}  // namespace vcl::win32
