// The handler the C++ runtime calls when an exception escapes everything.
//
// The runtime's own one writes the exception's demangled type to stderr and
// aborts. A Windows GUI program has no stderr, so the message is never seen,
// but the demangler and the formatted output it needs weigh about 48 KB of
// the stripped i686 executable. This definition takes the place of the runtime's (the
// linker then leaves the demangler out) and keeps what can be seen: abort().
#include <cstdlib>
#include <exception>

void __gnu_cxx::__verbose_terminate_handler() { std::abort(); }
