// Identifiers of the executable's resources, shared by the resource script and the program.
#pragma once

#define IDS_SERIES_TEXT 101
#define IDS_READING_TIPS_TEXT 102
