/*
 * Reads one X window property with a single XGetWindowProperty call from offset 0, without
 * deleting it, and widens each item to an unsigned long according to the format Xlib reports.
 */
#include "x11/properties.h"

#include "x11/xlib.h"

#include <FL/x.H>

namespace vcl::fltk {

std::vector<unsigned long> ReadProperty(unsigned long Id, unsigned long Name, unsigned long Type,
                                        long MaxLength)
{
    Atom actualType = XNone;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(fl_display, Id, Name, 0, MaxLength, False, Type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data && (Type == AnyPropertyType || actualType == Type)) {
        items.reserve(count);
        for (unsigned long i = 0; i < count; ++i) {
            // Formats 8 and 16 are read at their width; any other format is read as longs.
            switch (format) {
                case 8:
                    items.push_back(data[i]);
                    break;
                case 16:
                    items.push_back(reinterpret_cast<const unsigned short*>(data)[i]);
                    break;
                default:
                    items.push_back(reinterpret_cast<const unsigned long*>(data)[i]);
                    break;
            }
        }
    }
    // Freed on every path, including a type mismatch.
    if (data) XFree(data);
    return items;
}

}  // namespace vcl::fltk
