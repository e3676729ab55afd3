// What the window manager is told about each top-level window: its frame's
// functions, the program's class, the window's type and owner. A manager
// reads these when it takes the window on, at its first map, and some
// managers ignore later changes; so they are in place before that map.
#include "x11/xlib.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <string>
#include <vector>

#include "core/backend.h"
#include "core/path_rules.h"
#include "manager/window_manager.h"
#include "x11/atoms.h"

namespace vcl::fltk {
namespace {

void SetAtoms(Window Id, Atom Property, const std::vector<Atom>& Values)
{
    XChangeProperty(fl_display, Id, Property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(Values.data()),
                    static_cast<int>(Values.size()));
}

// The Motif hints: which functions the frame offers and what it draws. A main
// window moves, resizes and closes; a dialog moves and closes. Neither has a
// minimise or maximise box.
void SetFrameFunctions(Window Id, WindowRole Role)
{
    constexpr long Functions = 1, Decorations = 2;
    constexpr long FuncResize = 2, FuncMove = 4, FuncClose = 32;
    constexpr long DecorBorder = 2, DecorResize = 4, DecorTitle = 8, DecorMenu = 16;
    const bool main = Role == WindowRole::Main;
    // flags, functions, decorations, input mode, status
    const long hints[5] = {Functions | Decorations, (main ? FuncResize : 0) | FuncMove | FuncClose,
                           DecorBorder | (main ? DecorResize : 0) | DecorTitle | DecorMenu, 0, 0};
    const Atom motif = Atoms().MotifWmHints;
    XChangeProperty(fl_display, Id, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
}

// WM_CLASS: the executable's name as the instance, the application title as
// the class, as taskbars and desktop entries group windows by it.
void SetClass(Window Id)
{
    std::string instance, title;
    try {
        const std::string exe = vcl::backend::ExecutablePath();
        instance = vcl::core::ExtractFileName(exe, vcl::backend::PathDelimiters());
        title = vcl::core::ApplicationTitle(exe, vcl::backend::PathDelimiters(),
                                            vcl::backend::LowerCase);
    } catch (const std::exception&) {
        // Without its own path the program keeps the toolkit's class: the
        // window still works, and the error box must not fail for this.
        return;
    }
    XClassHint hint;
    hint.res_name = instance.data();
    hint.res_class = title.data();
    XSetClassHint(fl_display, Id, &hint);
}

void SetGroup(Window Id, Window Leader)
{
    XWMHints* hints = XGetWMHints(fl_display, Id);
    XWMHints fresh{};
    XWMHints& h = hints ? *hints : fresh;
    h.flags |= WindowGroupHint;
    h.window_group = Leader;
    XSetWMHints(fl_display, Id, &h);
    if (hints) XFree(hints);
}

// Holds every other client's requests while the program sets up a window, so
// that the window manager sees the map request and the properties together.
class ServerGrab {
public:
    ServerGrab() { XGrabServer(fl_display); }
    ~ServerGrab()
    {
        XUngrabServer(fl_display);
        XFlush(fl_display);
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;
};

}  // namespace

void SetManagerHints(unsigned long Id, WindowRole Role, unsigned long Owner)
{
    SetFrameFunctions(Id, Role);
    SetClass(Id);
    const bool owned = Role == WindowRole::Dialog && Owner != 0;
    const KnownAtoms& atoms = Atoms();
    SetAtoms(
        Id, atoms.NetWmWindowType,
        {Role == WindowRole::Main ? atoms.NetWmWindowTypeNormal : atoms.NetWmWindowTypeDialog});
    if (owned) {
        // Kept above its main window, and out of the taskbar, which shows
        // the main window.
        XSetTransientForHint(fl_display, Id, Owner);
        SetAtoms(Id, atoms.NetWmState, {atoms.NetWmStateModal, atoms.NetWmStateSkipTaskbar});
    } else {
        // A dialog with no main window (an error at start-up or at the end)
        // is the program's only window and keeps its taskbar entry.
        XDeleteProperty(fl_display, Id, XA_WM_TRANSIENT_FOR);
        XDeleteProperty(fl_display, Id, atoms.NetWmState);
    }
    SetGroup(Id, owned ? Owner : Id);
    Atom protocols[] = {atoms.WmDeleteWindow, atoms.NetWmPing};
    XSetWMProtocols(fl_display, Id, protocols, 2);
}

ScreenRect ShowTopLevel(Fl_Window& Window, WindowRole Role, unsigned long Owner)
{
    // HACK: the server grab around show(). Works around: FLTK 1.3 maps a
    // window as it creates it, so the hints follow the map; the grab keeps
    // the manager from reading the toolkit's first. Seen: no manager caught
    // at it, but the order is a race. Goes when the window can be created
    // unmapped: hints, then map.
    AnswerManagerPings();
    ServerGrab grab;
    Window.show();
    SetManagerHints(fl_xid(&Window), Role, Owner);
    // Not yet reparented: where the window was created, which FLTK may have
    // moved onto the screen.
    return ClientAreaOf(fl_xid(&Window));
}

}  // namespace vcl::fltk
