// Preloaded into the program (LD_PRELOAD): every pipe it asks for is refused
// as when the process has run out of file descriptors, so that its start-up
// fails for real after the display has been opened.
#include <cerrno>

extern "C" int pipe(int*)
{
    errno = EMFILE;
    return -1;
}

extern "C" int pipe2(int*, int)
{
    errno = EMFILE;
    return -1;
}
