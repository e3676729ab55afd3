// Declarations shared by the files of the FLTK backend, grouped by the file
// that defines them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/earlier_keys.h"
#include "vcl/forms.h"

class Fl_RGB_Image;
class Fl_Widget;
class Fl_Window;

namespace vcl::fltk {

// accessibility/bridge.cpp
enum class AccessibleRole { Frame, Dialog, Alert, PushButton, Label, Link };
// Loads the accessibility module when the session asks for accessibility; on
// any failure the program goes on without it, silently. After the display opens.
void StartAccessibility();
// Tells screen readers what Widget is, a window or a control inside one, and
// what its "click" action does (none when empty). Nothing when accessibility
// is off.
void DescribeWidget(Fl_Widget& Widget, AccessibleRole Role, const std::string& Name,
                    std::function<void()> Action = {});
// How a described Widget shows its text: where its lines start, by
// character, and the box of the characters Start to End (not included) in
// its window's coordinates.
void DescribeText(Fl_Widget& Widget, std::vector<int> LineStarts,
                  std::function<bool(int Start, int End, TRect& Box)> Box);

// color.cpp
// The colour as FLTK takes it (an Fl_Color), system colours resolved.
unsigned FlColor(TColor Color);

// display_loss.cpp
// Makes the loss of the display save the main form (its OnDestroy) and end
// the program; when the display opens.
void SaveOnDisplayLoss();
// True once the display has gone.
bool DisplayLost();

// beside_program.cpp
// The path of Name in the executable's folder (the fonts, the accessibility
// module); throws Exception when the program cannot find its own path.
std::string BesideProgram(const std::string& Name);

// earlier_keys.cpp
// Notes each close request that reaches the program (its time and the keys
// down then), for the dialog that may follow; when the display opens.
void WatchCloseRequests();
// While it lives, the shown Dialog ignores the presses of keys that were
// already down when it was made, and close requests while one of them is
// still down: they were meant for the window before it (the rule is
// core::EarlierKeys; this feeds it the X server's keyboard and events).
class EarlierKeysFilter {
public:
    explicit EarlierKeysFilter(Fl_Window& Dialog);
    ~EarlierKeysFilter();
    EarlierKeysFilter(const EarlierKeysFilter&) = delete;
    EarlierKeysFilter& operator=(const EarlierKeysFilter&) = delete;

private:
    static int Filter(void* Event, void* Data);
    bool Drops(const void* Event);
    Fl_Window& window;
    EarlierKeysFilter* previous;
    core::EarlierKeys rule;
    bool detectableRepeat = false;
    bool wasDetectable = false;
};

// fonts.cpp
// Registers the font-name rules with fontconfig; before the first font opens.
void LoadFontRules();
// The FLTK font index for a font's name and style.
int FontIndex(const TFont& Font);
// Makes Font current for measuring and drawing.
void SelectFont(const TFont& Font);

// accessibility/switch.cpp
// Whether the session asks for accessibility (see docs/accessibility.md);
// once the display is open.
bool SessionAsksForAccessibility();

// images.cpp
// The first of Parts side-by-side images of a named bitmap resource, as an
// RGBA image; Transparent makes the colour of its bottom-left pixel
// transparent. Returns null when the resource is missing or unreadable.
Fl_RGB_Image* LoadBitmapResource(const std::string& Name, int Parts, bool Transparent);
// The application icon as an RGBA image, or null.
Fl_RGB_Image* LoadIconResource(const std::string& Name);
// The 32x32 dialog icons, drawn by the program.
Fl_RGB_Image* DialogIconImage(bool Error);

// screen.cpp
int ScreenPixelsPerInch();

}  // namespace vcl::fltk
