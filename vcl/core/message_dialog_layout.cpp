// The message dialog's layout in dialog units: a quarter of the average
// character width across, an eighth of the line height down.
#include "core/message_dialog_layout.h"

#include <algorithm>

#include "core/message_dialog_text.h"
#include "core/scaling.h"

namespace vcl::core {

const char* const DialogUnitSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The sample width over 26 is twice the average of its 52 letters, halved with a half rounded up:
// a 377-pixel sample gives 14, then 7.
int AverageCharWidth(int SampleWidth) { return (SampleWidth / 26 + 1) / 2; }

namespace {

// Lines shown in a text area of ViewWidth by ViewHeight (-1: the lines' own
// size), the icon left of it and the buttons below.
MessageLayout Arrange(std::vector<std::string> Lines, const std::vector<std::string>& Captions,
                      const MessageMetrics& Metrics, int ViewWidth, int ViewHeight,
                      const std::function<int(const std::string&)>& Width)
{
    const int across = Metrics.AverageCharWidth, down = Metrics.LineHeight;
    // Dialog units are converted to pixels here: with 8-pixel characters and 16-pixel lines,
    // margins are 16 across and 16 down, spacing 20 and 20, buttons 28 high and at least 100 wide.
    const int horzMargin = MulDiv(8, across, 4), vertMargin = MulDiv(8, down, 8);
    const int horzSpacing = MulDiv(10, across, 4), vertSpacing = MulDiv(10, down, 8);
    const int buttonSpacing = MulDiv(4, across, 4);
    const int buttonHeight = MulDiv(14, down, 8);
    const int minButtonWidth = MulDiv(50, across, 4);
    const int iconSize = Metrics.IconSize;

    MessageLayout layout;
    layout.Lines = std::move(Lines);
    layout.LineHeight = down;
    for (const std::string& line : layout.Lines)
        layout.TextWidth = std::max(layout.TextWidth, Width(line));
    layout.TextHeight = down * static_cast<int>(layout.Lines.size());
    // A negative view size means the lines' own size; a scrolled layout passes its view instead,
    // which may be smaller than the lines.
    const int textWidth = ViewWidth < 0 ? layout.TextWidth : ViewWidth;
    const int textHeight = ViewHeight < 0 ? layout.TextHeight : ViewHeight;

    if (iconSize > 0)
        layout.Icon = {horzMargin, vertMargin, horzMargin + iconSize, vertMargin + iconSize};
    // Without an icon the text starts at the left margin.
    const int textLeft = horzMargin + (iconSize > 0 ? iconSize + horzSpacing : 0);
    layout.Text = {textLeft, vertMargin, textLeft + textWidth, vertMargin + textHeight};

    std::vector<int> widths;
    int buttonsWidth = 0;
    for (const std::string& caption : Captions) {
        // Each button is its caption's width and 8 pixels, but never narrower than 50 dialog
        // units.
        widths.push_back(std::max(minButtonWidth, Width(caption) + 8));
        buttonsWidth += widths.back();
    }
    buttonsWidth += buttonSpacing * std::max(0, static_cast<int>(widths.size()) - 1);

    // The wider of the text row and the button row, with a margin on each side.
    layout.ClientWidth = std::max(textLeft + textWidth, horzMargin + buttonsWidth) + horzMargin;
    // The buttons sit below the taller of the icon and the text area.
    const int buttonTop = vertMargin + std::max(iconSize, textHeight) + vertSpacing;
    layout.ClientHeight = buttonTop + buttonHeight + vertMargin;
    // Centres the button row; when it is the widest part this is exactly the left margin.
    int left = (layout.ClientWidth - buttonsWidth) / 2;
    for (const int width : widths) {
        layout.Buttons.push_back({left, buttonTop, left + width, buttonTop + buttonHeight});
        left += width + buttonSpacing;
    }
    return layout;
}

}  // namespace

MessageLayout LayOutMessage(const std::string& Text, const std::vector<std::string>& Captions,
                            const MessageMetrics& Metrics,
                            const std::function<int(const std::string&)>& Width)
{
    // The design layout: text wrapped at MaxTextWidth and shown at its own size.
    return Arrange(WrapDialogText(Text, Metrics.MaxTextWidth, Width), Captions, Metrics, -1, -1,
                   Width);
}

MessageLayout LayOutScrolledMessage(std::vector<std::string> Lines,
                                    const std::vector<std::string>& Captions,
                                    const MessageMetrics& Metrics, int ViewWidth, int ViewHeight,
                                    const std::function<int(const std::string&)>& Width)
{
    return Arrange(std::move(Lines), Captions, Metrics, ViewWidth, ViewHeight, Width);
}

// Negative when the dialog is larger than the screen; PlaceMessage then moves it into the work
// area.
int CentredDialogOrigin(int ScreenSize, int OuterSize) { return (ScreenSize - OuterSize) / 2; }

}  // namespace vcl::core
