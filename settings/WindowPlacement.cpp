// The window placement store: section "Metrics", keys "Left" and "Top".
#include "WindowPlacement.h"

#include <vector>

#include "PlacementRules.h"
#include "vcl/forms.h"
#include "vcl/inifiles.h"
#include "vcl/sysutils.h"

namespace {

const char* const Section = "Metrics";

std::vector<TRect> Monitors()
{
    std::vector<TRect> monitors;
    for (int i = 0; i < Screen->MonitorCount(); ++i) monitors.push_back(Screen->MonitorBounds(i));
    return monitors;
}

}  // namespace

std::string SettingsFileName() { return ChangeFileExt(Application->ExeName(), ".INI"); }

void RestoreWindowPosition(TForm& Form)
{
    TIniFile Ini(SettingsFileName());
    Form.SetLeft(Ini.ReadInteger(Section, "Left", CentredOrigin(Screen->Width(), Form.Width())));
    // The top's default is worked out only once the left edge is set.
    Form.SetTop(Ini.ReadInteger(Section, "Top", CentredOrigin(Screen->Height(), Form.Height())));

    // A position left over from a removed monitor would open a window nobody
    // can see or reach: only then is the window centred instead.
    if (LiesOffEveryMonitor(Form.Left(), Form.Top(), Form.Width(), Form.Height(), Monitors())) {
        Form.SetLeft(CentredOrigin(Screen->Width(), Form.Width()));
        Form.SetTop(CentredOrigin(Screen->Height(), Form.Height()));
    }
}

void SaveWindowPosition(const TForm& Form)
{
    TIniFile Ini(SettingsFileName());
    Ini.WriteInteger(Section, "Left", Form.Left());
    Ini.WriteInteger(Section, "Top", Form.Top());
}
