// Keeps a dialog from acting on keys that were already down when it appeared:
// the X server's keyboard and events, fed to the rule of core/earlier_keys.h.
//
// The events come late on a busy machine, after the key has gone up; two
// workarounds tell a late repeat from a new press: detectable auto-repeat
// (marked HACK below) and the rule's time for a repeated close.
#include "x11/xlib.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/XKBlib.h>

#include <cstddef>

#include "fltk_backend.h"
#include "x11/atoms.h"

namespace vcl::fltk {
namespace {

using Keys = core::EarlierKeys::Keys;

EarlierKeysFilter* Current = nullptr;

Keys KeysOf(const char* Map)
{
    Keys keys;
    for (std::size_t code = 0; code < keys.size(); ++code)
        if ((Map[code / 8] >> (code % 8)) & 1) keys.set(code);
    return keys;
}

Keys KeyboardNow()
{
    char now[32];
    XQueryKeymap(fl_display, now);
    return KeysOf(now);
}

// The keys down now, modifiers left out.
Keys HeldKeys()
{
    Keys keys = KeyboardNow();
    for (std::size_t code = 0; code < keys.size(); ++code) {
        if (!keys.test(code)) continue;
        const KeySym symbol = XkbKeycodeToKeysym(fl_display, static_cast<KeyCode>(code), 0, 0);
        if (IsModifierKey(symbol)) keys.reset(code);
    }
    return keys;
}

unsigned long RepeatInterval()
{
    unsigned delay = 0, interval = 0;
    return XkbGetAutoRepeatRate(fl_display, XkbUseCoreKbd, &delay, &interval) ? interval : 0;
}

unsigned long RepeatDelay()
{
    unsigned delay = 0, interval = 0;
    return XkbGetAutoRepeatRate(fl_display, XkbUseCoreKbd, &delay, &interval) ? delay : 0;
}

bool IsCloseRequest(const XEvent& Event)
{
    return Event.type == ClientMessage && Event.xclient.format == 32 &&
           Event.xclient.message_type == Atoms().WmProtocols &&
           static_cast<Atom>(Event.xclient.data.l[0]) == Atoms().WmDeleteWindow;
}

// The last close request any of the program's windows got: a window manager
// that binds a key to its close sends it, and the program sees no key.
core::EarlierKeys::CloseBefore LastClose;

int RecordClose(void* Raw, void*)
{
    const XEvent& event = *static_cast<const XEvent*>(Raw);
    if (IsCloseRequest(event))
        LastClose = {static_cast<unsigned long>(event.xclient.data.l[1]), HeldKeys()};
    return 0;
}

}  // namespace

void WatchCloseRequests()
{
    static const bool watching = (Fl::add_system_handler(RecordClose, nullptr), true);
    (void)watching;
}

EarlierKeysFilter::EarlierKeysFilter(Fl_Window& Dialog)
    : window(Dialog),
      previous(Current),
      rule(HeldKeys(), RepeatInterval(), RepeatDelay(), LastClose)
{
    // HACK: detectable auto-repeat, on for the dialog's life only (FLTK's
    // main window expects the usual events). Works around: X's repeat as a
    // release and a press, late on a busy machine, like the real release.
    // Seen: Return held on the Info button (error_box_stays_test.py). Goes
    // when the keyboard tests pass with it on from the start.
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

bool EarlierKeysFilter::Drops(const void* Raw)
{
    const XEvent& Event = *static_cast<const XEvent*>(Raw);
    switch (Event.type) {
        case KeymapNotify:
            // The keyboard as it is now, sent with the focus: keys released
            // meanwhile (under the window manager's grab) no longer count.
            rule.KeyboardNow(KeysOf(Event.xkeymap.key_vector));
            return false;
        case KeyRelease: {
            // Without detectable auto-repeat a held key's repeat comes as a
            // release and a press while the key stays down; the toolkit
            // would take the pair as one press, so the release goes too.
            const unsigned code = Event.xkey.keycode;
            const bool repeat =
                rule.DropsPress(code) && !detectableRepeat && KeyboardNow().test(code);
            return rule.DropsRelease(code, repeat);
        }
        case KeyPress:
            // Whichever of the program's windows it reaches, the dialog is
            // modal and would be the one to act on it.
            return rule.DropsPress(Event.xkey.keycode);
        case ClientMessage: {
            if (Event.xclient.window != fl_xid(&window) || !IsCloseRequest(Event)) return false;
            // A manager that gives no time (CurrentTime) leaves only the keyboard.
            rule.KeyboardNow(KeyboardNow());
            return rule.DropsClose(static_cast<unsigned long>(Event.xclient.data.l[1]));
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
