// Where the main window stood: kept in a small INI file beside the executable.
#pragma once

#include <string>

class TForm;

// The executable's path with its extension replaced by ".INI".
std::string SettingsFileName();

// Sets the form's left and top from the settings file, centring it on the
// primary screen where a value is missing or unreadable, or where the stored
// position would put the window wholly off every monitor.
void RestoreWindowPosition(TForm& Form);

// Writes the form's left and top to the settings file; throws
// EIniFileException when the file cannot be written.
void SaveWindowPosition(const TForm& Form);
