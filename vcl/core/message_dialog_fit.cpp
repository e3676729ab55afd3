// The message dialog fitted to the work area.
#include "core/message_dialog_fit.h"

#include <algorithm>

#include "core/message_dialog_text.h"
#include "core/scaling.h"

namespace vcl::core {
namespace {

int WorkWidth(const MessageScreen& Screen)
{
    // The client width a dialog may take: the work area's width less the window manager's frame at
    // left and right.
    return Screen.WorkArea.Right - Screen.WorkArea.Left - Screen.Frame.Left - Screen.Frame.Right;
}

int WorkHeight(const MessageScreen& Screen)
{
    return Screen.WorkArea.Bottom - Screen.WorkArea.Top - Screen.Frame.Top - Screen.Frame.Bottom;
}

// Compares the client size with the work area less the frame, so it is the outer frame that must
// fit.
bool Fits(const MessageLayout& Layout, const MessageScreen& Screen)
{
    return Layout.ClientWidth <= WorkWidth(Screen) && Layout.ClientHeight <= WorkHeight(Screen);
}

}  // namespace

MessageLayout FitMessage(const std::string& Text, const std::vector<std::string>& Captions,
                         const MessageMetrics& Metrics, const MessageScreen& Screen,
                         const std::function<int(const std::string&)>& Width)
{
    MessageLayout design = LayOutMessage(Text, Captions, Metrics, Width);
    if (Fits(design, Screen)) return design;

    // The widest text area the work area leaves beside the icon and margins.
    const int horzMargin = MulDiv(8, Metrics.AverageCharWidth, 4);
    // The text area's right edge may reach the work width less the right margin, which is two
    // average character widths (8 dialog units).
    const int widest = WorkWidth(Screen) - design.Text.Left - horzMargin;
    const int step = std::max(1, Metrics.AverageCharWidth);
    MessageMetrics wider = Metrics;
    // Starts one step wider than the design and keeps the first layout that fits, so the narrowest
    // fitting wrap wins; when none fits up to widest, the loop falls through to the scrolled
    // layout.
    for (wider.MaxTextWidth = Metrics.MaxTextWidth + step; wider.MaxTextWidth <= widest;
         wider.MaxTextWidth += step) {
        MessageLayout layout = LayOutMessage(Text, Captions, wider, Width);
        if (Fits(layout, Screen)) return layout;
    }

    // Wrapped as wide as the area allows beside its vertical scroll bar (a
    // character's width apart from it), in whole lines as many as fit above
    // the buttons.
    const int bar = Screen.ScrollBarWidth;
    const int gap = Metrics.AverageCharWidth;
    // At least one step wide, even when the scroll bar and gap leave widest with nothing.
    const int wrap = std::max(step, widest - bar - gap);
    std::vector<std::string> lines = WrapDialogText(Text, wrap, Width);
    int textWidth = 0;
    for (const std::string& line : lines) textWidth = std::max(textWidth, Width(line));
    // A line can be wider than the wrap only where an unbroken word is, and then the view also
    // scrolls across.
    const bool across = textWidth > wrap;
    const int viewWidth = std::min(textWidth, wrap) + gap + bar;
    const int textHeight = design.Text.Bottom - design.Text.Top;
    // Everything in the client height but the taller of icon and text: margins, spacing and the
    // button row.
    const int around = design.ClientHeight - std::max(Metrics.IconSize, textHeight);
    const int down = std::max(1, Metrics.LineHeight);
    const int room = WorkHeight(Screen) - around - (across ? bar : 0);
    // Room is cut to whole lines, at least one: room 100 with 16-pixel lines gives 96, and the
    // horizontal bar's height is added back below.
    const int viewHeight = std::max(1, room / down) * down + (across ? bar : 0);
    return LayOutScrolledMessage(std::move(lines), Captions, Metrics, viewWidth, viewHeight, Width);
}

TRect PlaceMessage(const MessageScreen& Screen, int OuterWidth, int OuterHeight)
{
    const TRect& work = Screen.WorkArea;
    // Moves Origin so the span ends by High, then no further left than Low, so a span larger than
    // the area keeps its top-left corner on it: work 0 to 800, size 900, origin -50 becomes -100,
    // then 0.
    const auto into = [](int Origin, int Size, int Low, int High) {
        return std::max(Low, std::min(Origin, High - Size));
    };
    const int left =
        into(CentredDialogOrigin(Screen.Width, OuterWidth), OuterWidth, work.Left, work.Right);
    const int top =
        into(CentredDialogOrigin(Screen.Height, OuterHeight), OuterHeight, work.Top, work.Bottom);
    return {left, top, left + OuterWidth, top + OuterHeight};
}

}  // namespace vcl::core
