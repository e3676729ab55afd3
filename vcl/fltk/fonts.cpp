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

// The program's own rules alone, without the desktop's configuration or any
// font: they say which family a design name stands for.
FcConfig* ProgramRules()
{
    static FcConfig* const rules = [] {
        FcConfig* config = FcConfigCreate();
        const auto* r = embedded::FindNamedResource("FONTRULES");
        if (config && r)
            FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(r->Data),
                                           FcTrue);
        return config;
    }();
    return rules;
}

// Whether some font of the family is installed, the program's own included.
bool FamilyInstalled(const std::string& Family)
{
    static std::map<std::string, bool> known;
    const auto found = known.find(Family);
    if (found != known.end()) return found->second;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool installed = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return known.emplace(Family, installed).first->second;
}

// The family the program's rules put first for a design name, or "" where
// they name none.
std::string RuleFamily(const std::string& Name)
{
    FcConfig* rules = ProgramRules();
    if (!rules) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Name.c_str()));
    std::string family;
    FcChar8* first = nullptr;
    if (FcConfigSubstitute(rules, pattern, FcMatchPattern) &&
        FcPatternGetString(pattern, FC_FAMILY, 0, &first) == FcResultMatch &&
        Name != reinterpret_cast<const char*>(first))
        family = reinterpret_cast<const char*>(first);
    FcPatternDestroy(pattern);
    return family;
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
    using Key = std::tuple<std::string, bool, bool>;
    static std::map<Key, int> byName;
    static std::map<Key, int> byFamily;
    static std::deque<std::string> names;
    const Key asked{Font.Name, Font.Style.Bold, Font.Style.Italic};
    if (const auto seen = byName.find(asked); seen != byName.end()) return seen->second;
    // Two design names the rules give the same installed family ("MS Sans
    // Serif" and "Arial") are one face: they share one FLTK font, so that
    // fontconfig matches it once.
    const std::string family = RuleFamily(Font.Name);
    const Key face{family, Font.Style.Bold, Font.Style.Italic};
    if (!family.empty()) {
        const auto same = byFamily.find(face);
        if (same != byFamily.end() && FamilyInstalled(family))
            return byName.emplace(asked, same->second).first->second;
    }
    const char style =
        Font.Style.Bold ? (Font.Style.Italic ? 'P' : 'B') : (Font.Style.Italic ? 'I' : ' ');
    names.push_back(style + Font.Name);
    const int index = FL_FREE_FONT + static_cast<int>(names.size()) - 1;
    Fl::set_font(static_cast<Fl_Font>(index), names.back().c_str());
    byName.emplace(asked, index);
    if (!family.empty()) byFamily.emplace(face, index);
    return index;
}

void SelectFont(const TFont& Font) { fl_font(FontIndex(Font), Font.PixelSize()); }

}  // namespace vcl::fltk

int vcl::backend::TextHeight(const TFont& Font)
{
    vcl::fltk::SelectFont(Font);
    return fl_height();
}
