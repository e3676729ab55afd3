// Key events offered to the screen readers before the program's windows see
// them, only while accessibility is on.
#pragma once

#include "module.h"

namespace vcl::fltk {

// From now on every key press and release goes to Module first; one it
// takes reaches no window.
void OfferKeysTo(const DivA11yModule& Module);

}  // namespace vcl::fltk
