// The message dialog on a screen too small for its design: the design's
// layout where it fits the work area, else a wider wrap, else the text in an
// area that scrolls, so that the title bar and the buttons stay on the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/frame_placement.h"
#include "core/message_dialog_layout.h"

namespace vcl::core {

// The screen a dialog is shown on.
struct MessageScreen {
    int Width = 0, Height = 0;  // the whole screen: the design centres on it
    TRect WorkArea;             // what the desktop's panels leave of it
    FrameExtents Frame;         // the window manager's frame around the client area
    int ScrollBarWidth = 0;     // the side of a scroll bar
};

// The design's layout (LayOutMessage) when its outer frame fits the work
// area. Otherwise the narrowest wider wrap, in steps of a character, whose
// dialog fits; and when even the widest text area leaves the dialog too tall,
// the text wrapped at that width, less a scroll bar and a character's gap,
// in an area as tall as the work area allows, in whole lines, that scrolls
// (and scrolls across too where an unbroken word is wider than the area).
MessageLayout FitMessage(const std::string& Text, const std::vector<std::string>& Captions,
                         const MessageMetrics& Metrics, const MessageScreen& Screen,
                         const std::function<int(const std::string&)>& Width);

// Where the outer frame of OuterWidth by OuterHeight goes: centred on the
// screen, as designed, then moved into the work area as far as it was out
// of it (its top-left corner first when it is larger).
TRect PlaceMessage(const MessageScreen& Screen, int OuterWidth, int OuterHeight);

}  // namespace vcl::core
