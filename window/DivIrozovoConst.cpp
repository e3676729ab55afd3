/*
 * Defines the fixed texts: two string resource IDs and the author's address.
 */
#include "DivIrozovoConst.h"

#include "resource_ids.h"
#include "texts.h"

const int SeriesText = IDS_SERIES_TEXT;
const int ReadingTipsText = IDS_READING_TIPS_TEXT;

const char* const AuthorMailAddress = Texts::AuthorMailAddress;
