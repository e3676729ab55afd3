// The message dialog's text layout and its clipboard form.
#include "core/message_dialog_text.h"

#include <algorithm>
#include <cstddef>

namespace vcl::core {

namespace {

// One line of the text, broken at blanks into pieces no wider than MaxWidth
// where possible. The blanks at a break are dropped, as DrawText does.
void WrapLine(const std::string& Line, int MaxWidth,
              const std::function<int(const std::string&)>& Width, std::vector<std::string>& Out)
{
    if (Width(Line) <= MaxWidth) {
        Out.push_back(Line);
        return;
    }
    std::string current;
    bool first = true;
    std::size_t i = 0;
    while (i < Line.size()) {
        std::size_t gapEnd = i;
        while (gapEnd < Line.size() && Line[gapEnd] == ' ') ++gapEnd;
        std::size_t wordEnd = gapEnd;
        while (wordEnd < Line.size() && Line[wordEnd] != ' ') ++wordEnd;
        const std::string gap = Line.substr(i, gapEnd - i);
        const std::string word = Line.substr(gapEnd, wordEnd - gapEnd);
        if (first) {
            // Indentation belongs to the first word: it is drawn, not a break.
            current = gap + word;
            first = false;
        } else if (word.empty()) {
            // Blanks at the end of the line are kept only while they fit.
            if (Width(current + gap) <= MaxWidth) current += gap;
        } else if (Width(current + gap + word) <= MaxWidth) {
            current += gap + word;
        } else {
            Out.push_back(current);
            current = word;
        }
        i = wordEnd;
    }
    Out.push_back(current);
}

}  // namespace

std::vector<std::string> WrapDialogText(const std::string& Text, int MaxWidth,
                                        const std::function<int(const std::string&)>& Width)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = Text.find('\n', start);
        std::string line = Text.substr(start, lf == std::string::npos ? lf : lf - start);
        if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
        WrapLine(line, MaxWidth, Width, lines);
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return lines;
}

std::vector<int> DialogLineStarts(const std::string& Text, const std::vector<std::string>& Lines)
{
    std::vector<int> starts;
    std::size_t at = 0;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0) {
            // After the line before: the blanks a wrap dropped, then the
            // line break, if the line before ended at one.
            at += Lines[i - 1].size();
            while (at < Text.size() && Text[at] == ' ') ++at;
            if (Text.compare(at, 2, "\r\n") == 0)
                at += 2;
            else if (at < Text.size() && Text[at] == '\n')
                ++at;
        }
        starts.push_back(static_cast<int>(std::min(at, Text.size())));
        at = static_cast<std::size_t>(starts.back());
    }
    return starts;
}

std::string DialogClipboardText(const std::string& Caption, const std::string& Message,
                                const std::vector<std::string>& Buttons)
{
    const std::string rule = std::string(27, '-') + "\r\n";
    std::string text = rule + Caption + "\r\n" + rule + Message + "\r\n" + rule;
    for (const std::string& button : Buttons) text += button + "   ";
    text += "\r\n" + rule;
    return text;
}

}  // namespace vcl::core
