// A screen reader's commands are keys too (the keypad, Insert with another
// key): it sees each key first, as toolkits let it through ATK's key event
// listeners, and what it takes must not also press a button.
#include "x11/xlib.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/x.H>

#include <cctype>

#include "keys.h"

namespace vcl::fltk {
namespace {

const DivA11yModule* module = nullptr;

// Offers the key of the X event being handled to the module, as a screen
// reader reads it: true when the reader took it.
bool OfferedAndTaken(const XKeyEvent& Event)
{
    XKeyEvent event = Event;  // XLookupString takes it writable
    char typed[32] = {};
    KeySym keysym = 0;
    int length = XLookupString(&event, typed, sizeof typed - 1, &keysym, nullptr);
    // Control characters type nothing a reader would say: the key's name.
    if (length == 1 && std::iscntrl(static_cast<unsigned char>(typed[0]))) length = 0;
    const char* name = XKeysymToString(keysym);
    DivA11yKey key{};
    key.pressed = Event.type == KeyPress;
    key.keysym = static_cast<unsigned>(keysym);
    key.state = Event.state;
    key.keycode = Event.keycode;
    key.text = length > 0 ? typed : (name ? name : "");
    key.typed = length;
    key.time = static_cast<unsigned>(Event.time);
    return module->key_event(&key) != 0;
}

int Dispatch(int Event, Fl_Window* Window)
{
    if ((Event == FL_KEYDOWN || Event == FL_KEYUP) && fl_xevent &&
        (fl_xevent->type == KeyPress || fl_xevent->type == KeyRelease) &&
        OfferedAndTaken(fl_xevent->xkey))
        return 1;
    return Fl::handle_(Event, Window);
}

}  // namespace

void OfferKeysTo(const DivA11yModule& Module)
{
    module = &Module;
    Fl::event_dispatch(Dispatch);
}

}  // namespace vcl::fltk
