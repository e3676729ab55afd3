// The window placement store: section "Metrics", keys "Left" and "Top".
#include "WindowPlacement.h"

#include "vcl/forms.h"
#include "vcl/inifiles.h"
#include "vcl/sysutils.h"

namespace {
const char* const Section = "Metrics";
}

std::string SettingsFileName() { return ChangeFileExt(Application->ExeName(), ".INI"); }

int CentredOrigin(int ScreenSize, int WindowSize) { return ScreenSize / 2 - WindowSize / 2; }

void RestoreWindowPosition(TForm& Form)
{
    TIniFile Ini(SettingsFileName());
    Form.SetLeft(Ini.ReadInteger(Section, "Left", CentredOrigin(Screen->Width(), Form.Width())));
    // The top's default is worked out only once the left edge is set.
    Form.SetTop(Ini.ReadInteger(Section, "Top", CentredOrigin(Screen->Height(), Form.Height())));
}

void SaveWindowPosition(const TForm& Form)
{
    TIniFile Ini(SettingsFileName());
    Ini.WriteInteger(Section, "Left", Form.Left());
    Ini.WriteInteger(Section, "Top", Form.Top());
}
