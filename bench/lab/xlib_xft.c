/* Lab: the raw Xlib floor, drawing its string with Xft ("sans", 14 px, system fontconfig)
 * instead of the server's core font: what client-side fonts cost on their own. */
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
int main(void)
{
    Display* d = XOpenDisplay(0);
    if (!d) return 1;
    int s = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, s), 0, 0, 386, 190, 0, 0, 0xfffbf0);
    XSelectInput(d, w, ExposureMask);
    XMapWindow(d, w);
    XftFont* f = XftFontOpen(d, s, XFT_FAMILY, XftTypeString, "sans", XFT_PIXEL_SIZE, XftTypeDouble, 14.0, NULL);
    XftDraw* draw = XftDrawCreate(d, w, DefaultVisual(d, s), DefaultColormap(d, s));
    XftColor black;
    XftColorAllocName(d, DefaultVisual(d, s), DefaultColormap(d, s), "black", &black);
    for (XEvent e;;) {
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0)
            XftDrawStringUtf8(draw, &black, f, 48, 24, (const FcChar8*)"THE FIRST TWO PINDLES", 21);
    }
}
