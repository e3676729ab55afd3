// Lab: the bare FLTK peer's window, with start-up variants chosen by the first argument, a
// comma-separated list of:
//   own-display    open the display with XOpenDisplay() and hand it to fl_open_display(Display*)
//                  (FLTK's no-argument fl_open_display() also calls setlocale(LC_CTYPE, "") and
//                  XSetLocaleModifiers(""); this overload does neither: the launcher's way)
//   trace          log FLTK's setlocale / XSetLocaleModifiers / XOpenIM calls to stderr
//   xmod-none      XMODIFIERS=@im=none only around fl_open_display(), then restored
//   lc-c           LC_ALL=C only around fl_open_display(), then restored (LC_CTYPE stays "C")
//   lc-c-back      as lc-c, then setlocale(LC_CTYPE, "") again with the restored environment
//   setlocale-c    setlocale(LC_ALL, "C") before FLTK opens the display
//   setmod-none    XSetLocaleModifiers("@im=none") before FLTK opens the display
//   compose-null   XCOMPOSEFILE=/dev/null only around fl_open_display(), then restored
//   no-xim         XOpenIM answers "no input method" to FLTK's first call, made in fl_open_display()
//                  (symbol interposition); FLTK calls it again when the window gets the focus
//   no-xim-always  XOpenIM answers "no input method" to every call
//   fc-small       a self-contained fontconfig configuration, made current before the first font
//   fc-small-all   the same rules, but every system font folder (paths need not be known)
//   fonts          give the texts the launcher's font names (to check the font variants' looks)
//   fc-prepend     the launcher's own rules loaded from memory into the system configuration
// It reports keys and button presses on stdout (for the keyboard check), and "child-env"
// prints the environment the first button's xdg-open would get.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include "texts.h" /* resources/texts.tsv, made by bench/lib.sh */

extern char** environ;

namespace {
bool has(const std::string& flags, const char* name)
{
    std::string list = "," + flags + ",";
    return list.find(std::string(",") + name + ",") != std::string::npos;
}
bool g_trace = false;
bool g_no_xim = false;
int g_xopenim_calls = 0;
}  // namespace

// Interposed on libX11 for this executable and the libraries it loads (ELF symbol resolution
// finds the executable's definition first); each forwards to the real one unless told not to.
extern "C" XIM XOpenIM(Display* d, struct _XrmHashBucketRec* db, char* res_name, char* res_class)
{
    using Fn = XIM (*)(Display*, struct _XrmHashBucketRec*, char*, char*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "XOpenIM"));
    ++g_xopenim_calls;
    if (g_trace) std::fprintf(stderr, "trace: XOpenIM call %d%s\n", g_xopenim_calls, g_no_xim ? " -> NULL" : "");
    if (g_no_xim) return nullptr;
    return real(d, db, res_name, res_class);
}

extern "C" char* XSetLocaleModifiers(const char* list)
{
    using Fn = char* (*)(const char*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "XSetLocaleModifiers"));
    char* r = real(list);
    if (g_trace) std::fprintf(stderr, "trace: XSetLocaleModifiers(\"%s\") -> \"%s\"\n", list ? list : "(null)", r ? r : "(null)");
    return r;
}

namespace {

void open_book(Fl_Widget*, void*)
{
    std::printf("button Open Zorpwell\n");
    std::fflush(stdout);
    char a0[] = "xdg-open", a1[] = FIRST_BOOK;
    char* argv[] = {a0, a1, nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0)
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

void report(Fl_Widget* w, void*)
{
    std::printf("button %s\n", w->label());
    std::fflush(stdout);
}

// Saves one variable, sets it, and puts it back exactly (unset if it was unset).
struct ScopedEnv {
    std::string name, old;
    bool had;
    ScopedEnv(const char* n, const char* value) : name(n)
    {
        const char* o = std::getenv(n);
        had = o != nullptr;
        if (had) old = o;
        setenv(n, value, 1);
    }
    ~ScopedEnv()
    {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// The launcher's kind of rules: placed before the system configuration, qual="first".
const char* kLauncherRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern"><test name="family" qual="first"><string>Book Antiqua</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>P052</string></edit></match>
  <match target="pattern"><test name="family" qual="first"><string>MS Sans Serif</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Liberation Sans</string></edit></match>
  <match target="pattern"><test name="family" qual="first"><string>Arial</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Liberation Sans</string></edit></match>
  <match target="pattern"><test name="family" qual="first"><string>Comic Sans MS</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Comic Neue</string></edit></match>
</fontconfig>
)";

// A self-contained configuration, to be made current before the first font is opened: the font
// folders and cache folders that fontconfig uses by default, and the rendering settings that the
// system configuration gives these fonts here (antialias, slight hinting, the default LCD filter,
// DejaVu Sans for "sans"). The launcher's own rules (kLauncherRules) are loaded after it.
#define LAB_RENDER_RULES \
    "  <match target=\"pattern\"><test name=\"family\"><string>sans</string></test>\n" \
    "    <edit name=\"family\" mode=\"assign\" binding=\"same\"><string>sans-serif</string></edit></match>\n" \
    "  <match target=\"pattern\"><test qual=\"any\" name=\"family\"><string>sans-serif</string></test>\n" \
    "    <edit name=\"family\" mode=\"prepend\" binding=\"weak\"><string>DejaVu Sans</string></edit></match>\n" \
    "  <match target=\"pattern\"><edit name=\"antialias\" mode=\"append\"><bool>true</bool></edit></match>\n" \
    "  <match target=\"pattern\"><edit name=\"hintstyle\" mode=\"append\"><const>hintslight</const></edit></match>\n" \
    "  <match target=\"pattern\"><edit name=\"lcdfilter\" mode=\"append\"><const>lcddefault</const></edit></match>\n"
const char* kFontBase =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
    "  <dir>/usr/share/fonts</dir>\n"
    "  <dir>/usr/local/share/fonts</dir>\n"
    "  <dir prefix=\"xdg\">fonts</dir>\n"
    "  <cachedir>/var/cache/fontconfig</cachedir>\n"
    "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n" LAB_RENDER_RULES "</fontconfig>\n";
// The same with only the four folders that hold the launcher's fonts (fragile: see the doc).
const char* kFontBaseFewDirs =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
    "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
    "  <dir>/usr/share/fonts/truetype/liberation</dir>\n"
    "  <dir>/usr/share/fonts/opentype/urw-base35</dir>\n"
    "  <dir>/usr/share/fonts/opentype/comic-neue</dir>\n"
    "  <cachedir>/var/cache/fontconfig</cachedir>\n" LAB_RENDER_RULES "</fontconfig>\n";

class LabWindow : public Fl_Window {
public:
    using Fl_Window::Fl_Window;
    int handle(int e) override
    {
        if (e == FL_KEYBOARD || e == FL_SHORTCUT) {
            std::printf("key %s 0x%x text=", e == FL_KEYBOARD ? "keyboard" : "shortcut", Fl::event_key());
            for (const char* p = Fl::event_text(); *p; ++p) std::printf("%02x", (unsigned char)*p);
            std::printf("\n");
            std::fflush(stdout);
        }
        return Fl_Window::handle(e);
    }
};

void quiet(const char*, ...) {}

void close_cb(Fl_Widget* w, void*)
{
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {  // as the launcher: no close
        std::printf("escape kept open\n");
        std::fflush(stdout);
        return;
    }
    std::printf("close\n");
    std::fflush(stdout);
    w->hide();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string flags = argc > 1 ? argv[1] : "";
    g_trace = has(flags, "trace");

    if (has(flags, "setlocale-c")) std::setlocale(LC_ALL, "C");
    if (has(flags, "setmod-none")) XSetLocaleModifiers("@im=none");
    if (has(flags, "fc-small") || has(flags, "fc-small-all")) {
        // The pattern proposed for the launcher: an own configuration, current before any font.
        const char* base = has(flags, "fc-small") ? kFontBaseFewDirs : kFontBase;
        FcConfig* cfg = FcConfigCreate();
        const bool ok = cfg &&
                        FcConfigParseAndLoadFromMemory(cfg, reinterpret_cast<const FcChar8*>(base), FcTrue) &&
                        FcConfigParseAndLoadFromMemory(cfg, reinterpret_cast<const FcChar8*>(kLauncherRules), FcTrue) &&
                        FcConfigBuildFonts(cfg) && FcConfigSetCurrent(cfg);
        if (cfg) FcConfigDestroy(cfg);  // the current configuration keeps its own reference
        if (!ok) {
            std::fprintf(stderr, "fltk_lab: own fontconfig configuration refused, using the system's\n");
            FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kLauncherRules), FcTrue);
        }
    }
    if (has(flags, "fc-prepend"))
        FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kLauncherRules), FcTrue);

    {
        // Only around the display set-up; every variable is put back before anything is spawned.
        ScopedEnv* xmod = has(flags, "xmod-none") ? new ScopedEnv("XMODIFIERS", "@im=none") : nullptr;
        ScopedEnv* lc = (has(flags, "lc-c") || has(flags, "lc-c-back")) ? new ScopedEnv("LC_ALL", "C") : nullptr;
        ScopedEnv* compose = has(flags, "compose-null") ? new ScopedEnv("XCOMPOSEFILE", "/dev/null") : nullptr;
        g_no_xim = has(flags, "no-xim") || has(flags, "no-xim-always");
        void (*warning)(const char*, ...) = Fl::warning;
        if (g_no_xim) Fl::warning = quiet;  // FLTK says "XOpenIM() failed" (and again on focus)
        if (has(flags, "own-display")) {
            Display* d = XOpenDisplay(nullptr);
            if (!d) return 1;
            fl_open_display(d);
        } else {
            fl_open_display();
        }
        if (!has(flags, "no-xim-always")) Fl::warning = warning;
        g_no_xim = has(flags, "no-xim-always");
        delete compose;
        delete lc;
        delete xmod;
        if (has(flags, "lc-c-back")) std::setlocale(LC_CTYPE, "");
    }
    if (g_trace) std::fprintf(stderr, "trace: LC_CTYPE now \"%s\"\n", std::setlocale(LC_CTYPE, nullptr));

    if (has(flags, "child-env")) {
        for (char** e = environ; *e; ++e)
            if (!std::strncmp(*e, "XMODIFIERS=", 11) || !std::strncmp(*e, "LC_", 3) || !std::strncmp(*e, "LANG=", 5) ||
                !std::strncmp(*e, "XCOMPOSEFILE=", 13) || !std::strncmp(*e, "FONTCONFIG", 10))
                std::printf("env %s\n", *e);
        std::printf("env end\n");
        std::fflush(stdout);
    }

    LabWindow win(386, 190, TEXT_Caption);
    win.color(fl_rgb_color(255, 251, 240));
    win.callback(close_cb);
    Fl_Box title(48, 7, 283, 26, TEXT_Label1);
    Fl_Button b1(49, 38, 280, 25, TEXT_btnOpenZorpwell);
    Fl_Button b2(49, 78, 280, 25, TEXT_btnOpenFumbleton);
    Fl_Button b3(290, 116, 75, 25, TEXT_btnInfo);
    b1.callback(open_book);
    b2.callback(report);
    b3.callback(report);
    Fl_Box link(143, 123, 92, 13, TEXT_lblemailAuthor);
    Fl_Box left(6, 81, 42, 18, TEXT_Label2);
    if (has(flags, "fonts")) {
        Fl::set_font(FL_FREE_FONT, " Book Antiqua");
        Fl::set_font(FL_FREE_FONT + 1, " Arial");
        Fl::set_font(FL_FREE_FONT + 2, "BMS Sans Serif");
        Fl::set_font(FL_FREE_FONT + 3, " Comic Sans MS");
        title.labelfont(FL_FREE_FONT);
        title.labelsize(21);
        for (Fl_Button* b : {&b1, &b2, &b3}) {
            b->labelfont(FL_FREE_FONT + 1);
            b->labelsize(11);
        }
        link.labelfont(FL_FREE_FONT + 2);
        link.labelsize(11);
        left.labelfont(FL_FREE_FONT + 3);
        left.labelsize(13);
    } else {
        link.hide();
        left.hide();
    }
    win.end();
    win.show();
    return Fl::run();
}
