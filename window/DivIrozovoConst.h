// The program's fixed texts: the two pieces of the Info message (string
// resources of the executable) and the author's address.
#pragma once

extern const int SeriesText;
extern const int ReadingTipsText;

extern const char* const AuthorMailAddress;
