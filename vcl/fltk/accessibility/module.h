// The interface between the launcher and its accessibility module, a shared
// object beside the executable that is loaded only when the session asks for
// accessibility. Plain C types, so that neither side needs the other's libraries.
#pragma once

extern "C" {

enum { DIVIROZOVO_A11Y_VERSION = 3 };

// What a window or control is to a screen reader.
enum DivA11yRole {
    DIV_A11Y_FRAME,
    DIV_A11Y_DIALOG,
    DIV_A11Y_ALERT,
    DIV_A11Y_PUSH_BUTTON,
    DIV_A11Y_LABEL,
    DIV_A11Y_LINK
};

// A node's states that change while the program runs. A control is sensitive
// unless a modal dialog blocks its window.
enum { DIV_A11Y_SHOWING = 1, DIV_A11Y_FOCUSED = 2, DIV_A11Y_ACTIVE = 4, DIV_A11Y_SENSITIVE = 8 };

// The conditions of a file descriptor that the program's loop watches.
enum { DIV_A11Y_READ = 1, DIV_A11Y_WRITE = 2, DIV_A11Y_EXCEPT = 4 };

struct DivA11yRect {
    int x, y, width, height;
};

// A key pressed or released, as the X server reported it.
struct DivA11yKey {
    int pressed;       // 1: pressed, 0: released
    unsigned keysym;   // the key's symbol, the modifiers applied
    unsigned state;    // the modifiers and buttons held (X's state mask)
    unsigned keycode;  // the key's hardware code
    const char* text;  // UTF-8: what the key types, or else its symbol's name
    int typed;         // the bytes of text the key types (0: it types none)
    unsigned time;     // the server's time of the event, in milliseconds
};

// A window or a control. Ids are unique for the life of the process and never
// reused; the module copies the strings.
struct DivA11yNode {
    unsigned id;
    int role;          // a DivA11yRole
    const char* name;  // UTF-8
    const char* text;  // UTF-8, the text the node shows; null for none
    int has_action;    // 1: the node has a "click" action
    int focusable;     // 1: it can take the keyboard focus
    int modal;         // 1: a window that blocks the others
    // Where the lines of text start as the node shows them, by character,
    // line_count of them; null: the lines of the text's own line feeds.
    const int* line_starts;
    int line_count;
};

// The program as the module sees it. Every call is made on the program's one
// thread, from its loop.
struct DivA11yHost {
    int version;
    const char* application_name;
    const char* toolkit_version;
    // The program's loop: watch a descriptor for some conditions (replacing an
    // earlier watch of it), stop watching it, and wake after a number of
    // milliseconds (-1: no wake-up). A wake-up only makes the loop turn.
    void (*watch_fd)(int fd, int conditions);
    void (*unwatch_fd)(int fd);
    void (*wake_after)(int milliseconds);
    // A node's outer rectangle on the screen (a window's with its frame); 0
    // when the node is gone.
    int (*screen_extents)(unsigned id, DivA11yRect* rect);
    // A window's client area on the screen, its top-left corner the origin
    // of its controls; 0 when the window is gone.
    int (*client_area)(unsigned window_id, DivA11yRect* rect);
    // The box on the screen of the characters Start to End (not included)
    // of a node's text, as it shows them; 0 when it cannot tell.
    int (*text_extents)(unsigned id, int start, int end, DivA11yRect* rect);
    // DIV_A11Y_SHOWING, _FOCUSED, _ACTIVE and _SENSITIVE as they are now.
    int (*states)(unsigned id);
    // Queues the node's action; the loop runs it after the module returns.
    // Returns 0 when the node is gone or has none.
    int (*do_action)(unsigned id);
    // Gives the node the keyboard focus; 0 when it cannot take it.
    int (*grab_focus)(unsigned id);
};

// The module as the program sees it.
struct DivA11yModule {
    // Serves the accessibility bus; called by the loop before each wait.
    void (*dispatch)(void);
    // A window has been shown, with its controls in order.
    void (*window_shown)(const struct DivA11yNode* window, const struct DivA11yNode* controls,
                         int count);
    // A window has been hidden: it leaves the tree, but it and its controls
    // stay alive until it is destroyed (or shown again, when window_shown
    // brings it back).
    void (*window_hidden)(unsigned id);
    // A window has been destroyed, with its controls.
    void (*window_gone)(unsigned id);
    // The keyboard focus is on another node; 0 when on none of the program's.
    void (*focus_moved)(unsigned id);
    // Another window of the program is active; 0 when none is.
    void (*window_activated)(unsigned id);
    // A modal dialog now blocks a window's controls (1), or no longer (0).
    void (*window_blocked)(unsigned id, int blocked);
    // A key event, offered before any window sees it: 1 when an assistive
    // technology took it, and then no window sees it.
    int (*key_event)(const struct DivA11yKey* key);
};

// The module's one exported function, named DIVIROZOVO_A11Y_START: joins the
// accessibility bus and returns the module, or null when that fails.
typedef const struct DivA11yModule* (*DivA11yStart)(const struct DivA11yHost* host);
#define DIVIROZOVO_A11Y_START "divirozovo_a11y_start"
}
