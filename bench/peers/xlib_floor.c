/* The floor: a raw Xlib window that draws one string. No _NET_WM_PID (the probe uses XRes). */
#include <X11/Xlib.h>
int main(void)
{
    Display* d = XOpenDisplay(0);
    if (!d) return 1;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 386, 190, 0, 0, 0xfffbf0);
    XSelectInput(d, w, ExposureMask);
    XMapWindow(d, w);
    for (XEvent e;;) {
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0)
            XDrawString(d, w, DefaultGC(d, 0), 48, 24, "THE FIRST TWO PINDLES", 21);
    }
}
