// The signals that end the program as a close of its window does (a logout,
// Ctrl+C in the terminal, a kill), turned into bytes on a pipe.
#pragma once

namespace vcl::posix {

// From now on SIGTERM, SIGINT and SIGHUP each write a byte to a pipe, and a
// write past the file size limit fails with EFBIG instead of ending the
// program. A signal ignored when the program started (as nohup and a shell's
// background jobs leave them) stays ignored. Returns the pipe's read end.
// Throws Exception when the pipe cannot be made.
int CatchEndingSignals();

// The read end of that pipe, readable once such a signal has come; -1 before
// CatchEndingSignals. Waits that must end with the program watch it.
int EndingSignalPipe();

}  // namespace vcl::posix
