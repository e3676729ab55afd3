// Keeps a dialog from acting on keys that were already down when it appeared.
//
// A key held on the window before (Return on the Info button) auto-repeats
// into the dialog that takes the focus, and the window manager repeats a
// close binding held down (Alt+F4 on the main window) onto the dialog that
// takes the window's place: either ended the dialog before the user saw it.
// While a key that was down when the dialog appeared stays down, its presses
// and the close requests the dialog gets are dropped. Modifiers do not count:
// with Alt still held, a new press of F4 is a new close.
//
// The events come late on a busy machine, after the key has gone up; two
// workarounds (marked HACK below) tell a late repeat from a new press.
#include "x11/xlib.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/XKBlib.h>

#include <cstring>

#include "manager/window_manager.h"
#include "x11/atoms.h"

namespace vcl::fltk {
namespace {

EarlierKeysFilter* Current = nullptr;

bool IsDown(const char* Keys, unsigned Code) { return (Keys[Code / 8] >> (Code % 8)) & 1; }

}  // namespace

EarlierKeysFilter::EarlierKeysFilter(Fl_Window& Dialog) : window(Dialog), previous(Current)
{
    XQueryKeymap(fl_display, held);
    for (unsigned code = 0; code < 256; ++code) {
        if (!IsDown(held, code)) continue;
        const KeySym symbol = XkbKeycodeToKeysym(fl_display, static_cast<KeyCode>(code), 0, 0);
        if (IsModifierKey(symbol)) held[code / 8] &= static_cast<char>(~(1 << (code % 8)));
    }
    unsigned delay = 0, interval = 0;
    if (XkbGetAutoRepeatRate(fl_display, XkbUseCoreKbd, &delay, &interval))
        repeatInterval = interval;
    // HACK: detectable auto-repeat, switched on for each dialog's life.
    // Works around: X sends a held key's auto-repeat as a release and a
    // press; on a busy machine they come after the key went up, and its real
    // release cannot be told from a repeat's. With detectable auto-repeat
    // the one release is the real one. It is put back after the dialog so
    // that the main window keeps the key events FLTK is used to.
    // Seen: Return held on the Info button, error_box_stays_test.py, on a
    // loaded machine.
    // Goes when the main window's keyboard tests pass with it switched on
    // once at start (the setting is the program's own connection's): then
    // the switching goes; all of it with a dialog that ignores keys already
    // down by other means.
    Bool detectable = False;
    XkbGetDetectableAutoRepeat(fl_display, &detectable);
    wasDetectable = detectable;
    Bool supported = False;
    detectableRepeat = XkbSetDetectableAutoRepeat(fl_display, True, &supported) && supported;
    Current = this;
    if (!previous) Fl::add_system_handler(Filter, nullptr);
}

EarlierKeysFilter::~EarlierKeysFilter()
{
    Current = previous;
    if (!previous) Fl::remove_system_handler(Filter);
    if (detectableRepeat && !wasDetectable) {
        Bool supported = False;
        XkbSetDetectableAutoRepeat(fl_display, False, &supported);
    }
}

bool EarlierKeysFilter::RepeatedClose(unsigned long Time)
{
    // HACK: a close within one and a half auto-repeat intervals of a
    // dropped one is taken for the same binding's repeat.
    // Works around: the window manager repeats its close binding (Alt+F4)
    // while the keys are held; on a busy machine its close comes after the
    // keys went up, when the keyboard no longer shows them down, and
    // nothing in the message says when the binding fired but its time.
    // Seen: Alt+F4 held onto the error box, error_box_stays_test.py, on a
    // loaded machine.
    // Goes when no supported manager repeats its close binding on a held
    // key (hold alt+F4 over a window with xdotool keydown and count the
    // WM_DELETE_WINDOW messages it gets: one each press means none).
    // A manager that gives no time (CurrentTime) leaves only the keyboard.
    const bool repeat =
        StillDown() || (Time != 0 && lastDroppedClose != 0 &&
                        Time - lastDroppedClose <= repeatInterval + repeatInterval / 2);
    if (repeat && Time != 0) lastDroppedClose = Time;
    return repeat;
}

bool EarlierKeysFilter::StillDown()
{
    char now[32];
    XQueryKeymap(fl_display, now);
    bool any = false;
    for (int i = 0; i < 32; ++i) any = (held[i] &= now[i]) != 0 || any;
    return any;
}

bool EarlierKeysFilter::Drops(const void* Raw)
{
    const XEvent& Event = *static_cast<const XEvent*>(Raw);
    switch (Event.type) {
        case KeymapNotify:
            // The keyboard as it is now, sent with the focus: keys released
            // meanwhile (under the window manager's grab) no longer count.
            for (int i = 0; i < 32; ++i) held[i] &= Event.xkeymap.key_vector[i];
            return false;
        case KeyRelease: {
            if (!IsDown(held, Event.xkey.keycode)) return false;
            if (!detectableRepeat) {
                // Auto-repeat comes as a release and a press while the key
                // stays down; the toolkit would take the pair as one press,
                // so the release goes too.
                char now[32];
                XQueryKeymap(fl_display, now);
                if (IsDown(now, Event.xkey.keycode)) return true;
            }
            // The key went up. Its press was never the dialog's, nor is this.
            held[Event.xkey.keycode / 8] &= static_cast<char>(~(1 << (Event.xkey.keycode % 8)));
            return true;
        }
        case KeyPress:
            // Whichever of the program's windows it reaches, the dialog is
            // modal and would be the one to act on it.
            return IsDown(held, Event.xkey.keycode);
        case ClientMessage: {
            return Event.xclient.window == fl_xid(&window) &&
                   Event.xclient.message_type == Atoms().WmProtocols &&
                   static_cast<Atom>(Event.xclient.data.l[0]) == Atoms().WmDeleteWindow &&
                   RepeatedClose(static_cast<unsigned long>(Event.xclient.data.l[1]));
        }
        default:
            return false;
    }
}

int EarlierKeysFilter::Filter(void* Event, void*)
{
    return Current && Current->window.shown() && Current->Drops(Event);
}

}  // namespace vcl::fltk
