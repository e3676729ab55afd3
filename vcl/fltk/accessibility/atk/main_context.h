// GLib's default main context, iterated from the program's loop: the program
// watches GLib's descriptors and wakes when GLib's next timeout is due.
#pragma once

namespace divirozovo::a11y {

// Takes the default main context for this thread; false when another holds it.
bool AcquireMainContext();
// Dispatches what is ready, then tells the program what to wait for.
void IterateMainContext();

}  // namespace divirozovo::a11y
