// What each platform backend provides to the portable part of the layer. Every
// build links exactly one backend, which defines these functions.
#pragma once

#include <string>
#include <vector>

#include "vcl/forms.h"

namespace vcl::backend {

// Opens the connection to the desktop; throws Exception when there is none.
void OpenDisplay();
// Waits for the next message and dispatches it (and any others already queued).
void HandleMessage();
// The full path of the running executable, in the form the backend's file
// calls take (TIniFile's file name): on Windows UTF-8, so that a folder whose
// name the ANSI code page cannot spell is still found.
std::string ExecutablePath();
// A path from ExecutablePath, or a part of one, as text of the program (in
// the ANSI code page on Windows; unchanged on Linux).
std::string PathAsText(const std::string& Path);
// Characters that end a directory part of a path: "/" on Linux, "\\:" on Windows.
const char* PathDelimiters();
// Text in UTF-8 (a path, or a part of one) with its letters lower-cased as
// the system does: on Windows by the system's own rule, on Linux by the
// toolkit's Unicode tables, bytes that are not UTF-8 left as they are. Each
// backend's folder defines it in the library vcl_text_case, which the unit
// tests link as well.
std::string LowerCase(const std::string& Text);
// The hidden application window that owns shell requests.
THandle ApplicationHandle();

// The standard error box: error icon, Caption as title, one OK button;
// returns once the user has dismissed it. Throws Exception when the box cannot
// be shown (no display, the system refuses it): it never falls back by itself.
// TApplication::ShowException catches that and writes the error to standard
// error as one line instead, so that the program goes on as the error path
// says rather than ending in std::terminate.
void ShowErrorBox(const std::string& Text, const std::string& Caption);

enum class DialogIcon { Error, Information };

// A modal dialog centred on the screen. ClipboardText is what Ctrl+C copies.
struct MessageBoxRequest {
    std::string Caption;
    std::string Text;
    DialogIcon Icon = DialogIcon::Information;
    std::vector<std::string> Buttons;  // captions, left to right
    int DefaultButton = 0;             // index of the button that Enter presses
    int CancelButton = 0;              // index of the button that Escape presses
    std::string ClipboardText;
};
// Returns the index of the button that dismissed the dialog.
int ShowMessageBox(const MessageBoxRequest& Request);

// Height in pixels of a line of text in Font, as the desktop measures it.
int TextHeight(const TFont& Font);

}  // namespace vcl::backend
