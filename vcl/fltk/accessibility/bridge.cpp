// Screen readers: when the session asks for accessibility, the module beside
// the executable is loaded and told what the program's windows hold. Without
// accessibility nothing of this is loaded or run. The module's bus traffic is
// served from the program's loop: a check before each wait, descriptor
// watches and, only when the module asks for one, a wake-up timeout.
#include "x11/xlib.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <dlfcn.h>

#include <deque>
#include <list>
#include <string>
#include <vector>

#include "fltk_backend.h"
#include "keys.h"
#include "manager/window_manager.h"
#include "module.h"

namespace vcl::fltk {
namespace {

// The module's file, beside the executable.
constexpr const char* ModuleName = "DivIrozovo-atk.so";

struct Entry {
    Fl_Widget* Widget;  // watched: FLTK clears it when the widget is deleted
    unsigned Id;
    AccessibleRole Role;
    std::string Name;
    std::function<void()> Action;
    std::vector<int> LineStarts = {};  // a text's lines as shown; empty: at its line feeds
    std::function<bool(int, int, TRect&)> TextBox = {};
    bool Announced = false;  // a window's: in the module's tree
    bool Hidden = false;     // a window's: the module keeps it, out of the tree
    bool Blocked = false;    // a window's: a modal dialog blocks its controls
};

struct Bridge {
    const DivA11yModule* Module = nullptr;
    std::list<Entry> Entries;  // in creation order; a list keeps the watched pointers in place
    unsigned NextId = 1;
    unsigned Focused = 0;
    unsigned Active = 0;
    std::deque<unsigned> PendingActions;
    std::string Title;
    std::string ToolkitVersion;
};

// Set once accessibility is on, and kept to the end of the process.
Bridge* bridge = nullptr;

bool IsWindow(AccessibleRole Role)
{
    return Role == AccessibleRole::Frame || Role == AccessibleRole::Dialog ||
           Role == AccessibleRole::Alert;
}

Entry* Find(unsigned Id)
{
    for (Entry& entry : bridge->Entries)
        if (entry.Id == Id) return entry.Widget ? &entry : nullptr;
    return nullptr;
}

Entry* FindWidget(const Fl_Widget* Widget)
{
    if (!Widget) return nullptr;
    for (Entry& entry : bridge->Entries)
        if (entry.Widget == Widget) return &entry;
    return nullptr;
}

// Whether a dialog of the program other than the widget's own window is
// open: the dialogs are modal, and then the widget takes no input from a
// screen reader either.
bool IsBlocked(Fl_Widget& Widget)
{
    const Fl_Window* window = Widget.as_window() ? Widget.as_window() : Widget.top_window();
    for (const Entry& entry : bridge->Entries) {
        if (!entry.Widget || entry.Widget == window) continue;
        if (entry.Role != AccessibleRole::Dialog && entry.Role != AccessibleRole::Alert) continue;
        Fl_Window* dialog = entry.Widget->as_window();
        if (dialog && dialog->shown() && dialog->visible()) return true;
    }
    return false;
}

// The loop's side of the module's calls.
void OnReady(int, void*) {}
void OnWake(void*) {}

void WatchFd(int Fd, int Conditions)
{
    Fl::remove_fd(Fd);
    int when = 0;
    if (Conditions & DIV_A11Y_READ) when |= FL_READ;
    if (Conditions & DIV_A11Y_WRITE) when |= FL_WRITE;
    if (Conditions & DIV_A11Y_EXCEPT) when |= FL_EXCEPT;
    if (when) Fl::add_fd(Fd, when, OnReady);
}

void UnwatchFd(int Fd) { Fl::remove_fd(Fd); }

void WakeAfter(int Milliseconds)
{
    Fl::remove_timeout(OnWake);
    if (Milliseconds >= 0) Fl::add_timeout(Milliseconds / 1000.0, OnWake);
}

int ScreenExtents(unsigned Id, DivA11yRect* Rect)
{
    const Entry* entry = Find(Id);
    if (!entry) return 0;
    Fl_Widget& widget = *entry->Widget;
    if (Fl_Window* window = widget.as_window(); window && IsWindow(entry->Role)) {
        FrameExtents frame;
        ReadFrameExtents(*window, frame);
        *Rect = {window->x_root() - frame.Left, window->y_root() - frame.Top,
                 window->w() + frame.Left + frame.Right, window->h() + frame.Top + frame.Bottom};
        return 1;
    }
    const Fl_Window* window = widget.window();
    if (!window) return 0;
    *Rect = {window->x_root() + widget.x(), window->y_root() + widget.y(), widget.w(), widget.h()};
    return 1;
}

int ClientArea(unsigned Id, DivA11yRect* Rect)
{
    const Entry* entry = Find(Id);
    const Fl_Window* window = entry ? entry->Widget->as_window() : nullptr;
    if (!window) return 0;
    *Rect = {window->x_root(), window->y_root(), window->w(), window->h()};
    return 1;
}

int TextExtents(unsigned Id, int Start, int End, DivA11yRect* Rect)
{
    const Entry* entry = Find(Id);
    const Fl_Window* window = entry ? entry->Widget->window() : nullptr;
    TRect box;
    if (!window || !entry->TextBox || !entry->TextBox(Start, End, box)) return 0;
    *Rect = {window->x_root() + box.Left, window->y_root() + box.Top, box.Right - box.Left,
             box.Bottom - box.Top};
    return 1;
}

int States(unsigned Id)
{
    const Entry* entry = Find(Id);
    if (!entry) return 0;
    Fl_Widget& widget = *entry->Widget;
    Fl_Window* window = widget.as_window() ? widget.as_window() : widget.window();
    int states = 0;
    if (window && window->shown() && widget.visible_r()) states |= DIV_A11Y_SHOWING;
    if (Fl::focus() == &widget && !IsWindow(entry->Role)) states |= DIV_A11Y_FOCUSED;
    if (Id == bridge->Active) states |= DIV_A11Y_ACTIVE;
    if (!IsBlocked(widget)) states |= DIV_A11Y_SENSITIVE;
    return states;
}

// Actions run from the loop, not from within the module's dispatch: a click
// may open a modal dialog, whose own loop must serve the bus too.
void RunActions(void*)
{
    std::deque<unsigned> pending;
    pending.swap(bridge->PendingActions);
    for (unsigned id : pending) {
        const Entry* entry = Find(id);
        if (!entry || !entry->Action || IsBlocked(*entry->Widget)) continue;
        const std::function<void()> action = entry->Action;
        Application->Guard(action);
    }
}

int DoAction(unsigned Id)
{
    const Entry* entry = Find(Id);
    if (!entry || !entry->Action || IsBlocked(*entry->Widget)) return 0;
    if (bridge->PendingActions.empty()) Fl::add_timeout(0.0, RunActions);
    bridge->PendingActions.push_back(Id);
    return 1;
}

int GrabFocus(unsigned Id)
{
    const Entry* entry = Find(Id);
    return entry && !IsWindow(entry->Role) && !IsBlocked(*entry->Widget)
               ? entry->Widget->take_focus()
               : 0;
}

int ModuleRole(AccessibleRole Role)
{
    switch (Role) {
        case AccessibleRole::Frame:
            return DIV_A11Y_FRAME;
        case AccessibleRole::Dialog:
            return DIV_A11Y_DIALOG;
        case AccessibleRole::Alert:
            return DIV_A11Y_ALERT;
        case AccessibleRole::PushButton:
            return DIV_A11Y_PUSH_BUTTON;
        case AccessibleRole::Label:
            return DIV_A11Y_LABEL;
        case AccessibleRole::Link:
            return DIV_A11Y_LINK;
    }
    return DIV_A11Y_LABEL;
}

DivA11yNode NodeOf(const Entry& entry)
{
    DivA11yNode node{};
    node.id = entry.Id;
    node.role = ModuleRole(entry.Role);
    node.name = entry.Name.c_str();
    const bool showsText =
        entry.Role == AccessibleRole::Label || entry.Role == AccessibleRole::Link;
    node.text = showsText ? entry.Name.c_str() : nullptr;
    node.has_action = entry.Action ? 1 : 0;
    node.focusable = entry.Role == AccessibleRole::PushButton && entry.Widget->visible_focus();
    node.modal = entry.Role == AccessibleRole::Dialog || entry.Role == AccessibleRole::Alert;
    node.line_starts = entry.LineStarts.empty() ? nullptr : entry.LineStarts.data();
    node.line_count = static_cast<int>(entry.LineStarts.size());
    return node;
}

void Announce(Entry& window)
{
    std::vector<DivA11yNode> controls;
    for (const Entry& entry : bridge->Entries)
        if (entry.Widget && !IsWindow(entry.Role) && entry.Widget->top_window() == window.Widget)
            controls.push_back(NodeOf(entry));
    const DivA11yNode node = NodeOf(window);
    bridge->Module->window_shown(&node, controls.data(), static_cast<int>(controls.size()));
    window.Announced = true;
}

// Before each wait: tells the module what changed since the last turn, then
// lets it serve the bus.
void OnLoopTurn(void*)
{
    for (auto it = bridge->Entries.begin(); it != bridge->Entries.end();) {
        if (it->Widget) {
            ++it;
            continue;
        }
        if (it->Announced || it->Hidden) bridge->Module->window_gone(it->Id);
        Fl::release_widget_pointer(it->Widget);
        it = bridge->Entries.erase(it);
    }
    // Windows hidden first, then the new ones: a screen reader that hears a
    // window close forgets the active window, and must not forget the new one
    // (the error box shown as the main window closes). A hidden window stays
    // alive, as a toolkit's does: a reader that still holds its focused
    // control reads a new window from there.
    const auto showing = [](const Entry& entry) {
        Fl_Window* window = entry.Widget->as_window();
        return window && window->shown() && window->visible();
    };
    for (Entry& entry : bridge->Entries) {
        if (!IsWindow(entry.Role) || !entry.Announced || showing(entry)) continue;
        bridge->Module->window_hidden(entry.Id);
        entry.Announced = false;
        entry.Hidden = true;
    }
    for (Entry& entry : bridge->Entries) {
        if (!IsWindow(entry.Role) || entry.Announced || !showing(entry)) continue;
        Announce(entry);
        entry.Hidden = false;
        entry.Blocked = false;
    }
    // Windows blocked or freed by a modal dialog, once the dialog is in the tree.
    for (Entry& entry : bridge->Entries) {
        if (!entry.Announced) continue;
        const bool blocked = IsBlocked(*entry.Widget);
        if (blocked == entry.Blocked) continue;
        entry.Blocked = blocked;
        bridge->Module->window_blocked(entry.Id, blocked);
    }

    Fl_Widget* focus = Fl::focus();
    const Entry* window = FindWidget(focus ? focus->top_window() : nullptr);
    const unsigned active = window && window->Announced ? window->Id : 0;
    if (active != bridge->Active) {
        bridge->Active = active;
        bridge->Module->window_activated(active);
    }
    const Entry* control = FindWidget(focus);
    const unsigned focused = control && active && !IsWindow(control->Role) ? control->Id : 0;
    if (focused != bridge->Focused) {
        bridge->Focused = focused;
        bridge->Module->focus_moved(focused);
    }

    bridge->Module->dispatch();
}

std::string ModulePath() { return BesideProgram(ModuleName); }

}  // namespace

void StartAccessibility()
{
    if (bridge || !SessionAsksForAccessibility()) return;
    void* library = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    const auto start = reinterpret_cast<DivA11yStart>(dlsym(library, DIVIROZOVO_A11Y_START));
    if (!start) {
        dlclose(library);
        return;
    }
    static DivA11yHost host{};
    auto* candidate = new Bridge;
    candidate->Title = Application->Title();
    candidate->ToolkitVersion = std::to_string(FL_MAJOR_VERSION) + "." +
                                std::to_string(FL_MINOR_VERSION) + "." +
                                std::to_string(FL_PATCH_VERSION);
    host.version = DIVIROZOVO_A11Y_VERSION;
    host.application_name = candidate->Title.c_str();
    host.toolkit_version = candidate->ToolkitVersion.c_str();
    host.watch_fd = WatchFd;
    host.unwatch_fd = UnwatchFd;
    host.wake_after = WakeAfter;
    host.screen_extents = ScreenExtents;
    host.client_area = ClientArea;
    host.text_extents = TextExtents;
    host.states = States;
    host.do_action = DoAction;
    host.grab_focus = GrabFocus;
    bridge = candidate;
    // A module that has started cannot be unloaded (GLib's types stay), even
    // when it fails to join the bus: then the program just goes on without it.
    bridge->Module = start(&host);
    if (!bridge->Module) {
        bridge = nullptr;
        return;
    }
    Fl::add_check(OnLoopTurn);
    OfferKeysTo(*bridge->Module);
}

void DescribeWidget(Fl_Widget& Widget, AccessibleRole Role, const std::string& Name,
                    std::function<void()> Action)
{
    if (!bridge) return;
    std::string name;
    // A button's '&' marks its access key: "&&" is one '&'.
    for (std::size_t i = 0; i < Name.size(); ++i) {
        if (Role == AccessibleRole::PushButton && Name[i] == '&' && ++i == Name.size()) break;
        name += Name[i];
    }
    bridge->Entries.push_back({&Widget, bridge->NextId++, Role, name, std::move(Action)});
    Fl::watch_widget_pointer(bridge->Entries.back().Widget);
}

void DescribeText(Fl_Widget& Widget, std::vector<int> LineStarts,
                  std::function<bool(int Start, int End, TRect& Box)> Box)
{
    if (!bridge) return;
    for (Entry& entry : bridge->Entries)
        if (entry.Widget == &Widget) {
            entry.LineStarts = std::move(LineStarts);
            entry.TextBox = std::move(Box);
        }
}

}  // namespace vcl::fltk
