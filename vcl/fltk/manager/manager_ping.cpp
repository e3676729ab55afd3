// The window manager's ping (_NET_WM_PING): a manager asks whether the
// program still answers, to offer to end one that hangs. The answer goes
// back to the root window at once.
#include "x11/xlib.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include "manager/window_manager.h"
#include "x11/atoms.h"

namespace vcl::fltk {
namespace {

int AnswerPing(int)
{
    if (!fl_xevent || fl_xevent->type != ClientMessage) return 0;
    XClientMessageEvent message = fl_xevent->xclient;
    if (message.format != 32 || message.message_type != Atoms().WmProtocols ||
        static_cast<Atom>(message.data.l[0]) != Atoms().NetWmPing)
        return 0;
    message.window = RootWindow(fl_display, fl_screen);
    XSendEvent(fl_display, message.window, False, SubstructureNotifyMask | SubstructureRedirectMask,
               reinterpret_cast<XEvent*>(&message));
    XFlush(fl_display);
    return 1;
}

}  // namespace

void AnswerManagerPings()
{
    static const bool answering = (Fl::add_handler(AnswerPing), true);
    (void)answering;
}

}  // namespace vcl::fltk
