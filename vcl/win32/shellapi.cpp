// Requests to the desktop shell.
#include "vcl/shellapi.h"

// After the layer's header: <windows.h> makes SW_SHOWNORMAL a macro.
#include "win32_backend.h"

#include <shellapi.h>
// The system's header maps the name to ShellExecuteA or ShellExecuteW; the
// layer's function keeps its own name.
#undef ShellExecute

void ShellExecute(THandle Owner, const char* Operation, const char* File, const char* Parameters,
                  const char* Directory, int ShowCmd)
{
    // Fire and forget: the shell reports its own failures, and the program
    // does not look at the result.
    ShellExecuteA(reinterpret_cast<HWND>(Owner), Operation, File, Parameters, Directory, ShowCmd);
}
