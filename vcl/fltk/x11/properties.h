// Window properties read from the X server, the one place that does.
#pragma once

#include <vector>

namespace vcl::fltk {

// The items of the X window Id's property Name when it is of Type (any type
// for 0), its first MaxLength 32-bit units as X counts them, each item
// widened to an unsigned long (32-bit items come as Xlib hands them, in
// longs). Empty when the window has no such property, it is of another type,
// or the window is gone.
std::vector<unsigned long> ReadProperty(unsigned long Id, unsigned long Name, unsigned long Type,
                                        long MaxLength);

}  // namespace vcl::fltk
