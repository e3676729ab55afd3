// Fonts by the names the forms give them, through fontconfig and Xft.
#include "x11/xlib.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <deque>
#include <map>
#include <string>
#include <tuple>

#include "core/backend.h"
#include "embedded_resources.h"
#include "fltk_backend.h"
#include "vcl/sysutils.h"

namespace vcl::fltk {

namespace {

// A release folder carries the design's fonts in fonts/ beside the program,
// for machines that lack them. They join the system's fonts as application
// fonts; where both have a face, either serves, being the same design.
void AddFontsBesideProgram()
{
    std::string folder;
    try {
        folder = BesideProgram("fonts");
    } catch (const Exception&) {
        return;  // the system's fonts alone still draw the window
    }
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    FcConfigAppFontAddDir(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(folder.c_str()));
}

}  // namespace

void LoadFontRules()
{
    // Without the rules the names fall back to the desktop's default font:
    // the window still works, so a failure here is not fatal.
    if (const auto* r = embedded::FindNamedResource("FONTRULES"))
        FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                       reinterpret_cast<const FcChar8*>(r->Data), FcTrue);
    AddFontsBesideProgram();
}

int FontIndex(const TFont& Font)
{
    // FLTK's Xft names start with a style code: ' ' regular, 'B' bold, 'I'
    // italic, 'P' bold italic. FLTK keeps the pointer, so the names stay.
    static std::map<std::tuple<std::string, bool, bool>, int> indices;
    static std::deque<std::string> names;
    const auto key = std::make_tuple(Font.Name, Font.Style.Bold, Font.Style.Italic);
    const auto found = indices.find(key);
    if (found != indices.end()) return found->second;
    const char style =
        Font.Style.Bold ? (Font.Style.Italic ? 'P' : 'B') : (Font.Style.Italic ? 'I' : ' ');
    names.push_back(style + Font.Name);
    const int index = FL_FREE_FONT + static_cast<int>(indices.size());
    Fl::set_font(static_cast<Fl_Font>(index), names.back().c_str());
    indices.emplace(key, index);
    return index;
}

void SelectFont(const TFont& Font) { fl_font(FontIndex(Font), Font.PixelSize()); }

}  // namespace vcl::fltk

int vcl::backend::TextHeight(const TFont& Font)
{
    vcl::fltk::SelectFont(Font);
    return fl_height();
}
