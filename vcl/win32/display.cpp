// The connection to the desktop: the window classes and the message loop.
#include <objbase.h>

#include "core/backend.h"
#include "win32_backend.h"

namespace vcl::win32 {

const char* const FormClassName = "DivIrozovoForm";

void RegisterWindowClass(const char* Name, WNDPROC Procedure, UINT Style)
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = Style;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = Instance();
    // The caption, the taskbar entry and the Alt+Tab item show the
    // application's icon.
    windowClass.hIcon = LoadAppIcon(GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = LoadAppIcon(GetSystemMetrics(SM_CXSMICON));
    windowClass.hCursor = Check(LoadCursorA(nullptr, IDC_ARROW), "LoadCursorA");
    windowClass.lpszClassName = Name;
    Check(RegisterClassExA(&windowClass), "RegisterClassExA");
}

HINSTANCE Instance() { return Check(GetModuleHandleA(nullptr), "GetModuleHandleA"); }

}  // namespace vcl::win32

namespace vcl::backend {

using namespace vcl::win32;

void OpenDisplay()
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    CheckResult(InitCommonControlsEx(&controls), "InitCommonControlsEx");
    // The shell may hand a request to extensions that need COM on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (FAILED(com)) {
        SetLastError(static_cast<DWORD>(com));
        ThrowLastError("CoInitializeEx");
    }
    RegisterWindowClass(FormClassName, FormProc, CS_DBLCLKS);
    CreateApplicationWindow(Application->Title());
}

void HandleMessage()
{
    MSG message;
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == -1) ThrowLastError("GetMessageA");
    if (got == 0) {
        // Someone asked the thread to quit: the loop ends as if closed.
        Application->Terminate();
        return;
    }
    do {
        if (message.message == WM_QUIT) {
            Application->Terminate();
            return;
        }
        if (!FormDialogMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    } while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

THandle ApplicationHandle() { return reinterpret_cast<THandle>(ApplicationWindow()); }

}  // namespace vcl::backend
