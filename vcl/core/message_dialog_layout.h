// Where the message dialog's parts go, the same on every desktop: margins and
// spacing in dialog units, the text wrapped at a width, the icon left of it,
// a centred row of buttons below; and the dialog centred on the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/graphics.h"

namespace vcl::core {

// The letters whose average width is the dialog's horizontal unit.
extern const char* const DialogUnitSample;

// The average character width of a font from the width of DialogUnitSample
// in it, rounded as the desktop's dialogs round it.
int AverageCharWidth(int SampleWidth);

// What the backend measures of its message font and its screen.
struct MessageMetrics {
    int AverageCharWidth = 0;  // four dialog units across
    int LineHeight = 0;        // eight dialog units down; one line of text
    int IconSize = 0;          // the icon's side, 0 for a dialog without one
    int MaxTextWidth = 0;      // a longer line is wrapped
};

// In client pixels.
struct MessageLayout {
    std::vector<std::string> Lines;  // the text as drawn, one line below the other
    int LineHeight = 0;
    TRect Icon;  // empty without an icon
    TRect Text;  // where the text is shown: all of it, or the part a scroll shows
    int TextWidth = 0, TextHeight = 0;  // the lines' own size
    std::vector<TRect> Buttons;         // left to right
    int ClientWidth = 0;
    int ClientHeight = 0;
};

// The layout of a dialog showing Text above the buttons Captions. Width
// measures a piece of text in the message font. Each button is 50 dialog
// units wide, or its caption's width and 8 pixels when that is wider.
MessageLayout LayOutMessage(const std::string& Text, const std::vector<std::string>& Captions,
                            const MessageMetrics& Metrics,
                            const std::function<int(const std::string&)>& Width);

// The layout of the same dialog with the text in an area of ViewWidth by
// ViewHeight pixels (scroll bars included) that scrolls over the lines.
MessageLayout LayOutScrolledMessage(std::vector<std::string> Lines,
                                    const std::vector<std::string>& Captions,
                                    const MessageMetrics& Metrics, int ViewWidth, int ViewHeight,
                                    const std::function<int(const std::string&)>& Width);

// One coordinate of the outer frame's corner that centres a dialog of
// OuterSize on a screen of ScreenSize.
int CentredDialogOrigin(int ScreenSize, int OuterSize);

}  // namespace vcl::core
