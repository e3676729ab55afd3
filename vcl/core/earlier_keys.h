// The rule by which a dialog ignores the keys that were already down when it
// appeared. A key held on the window before (Return on the Info button)
// auto-repeats into the dialog that takes the focus, and a close binding held
// down (Alt+F4 on the main window) repeats onto the dialog that takes the
// window's place: either would end the dialog before the user saw it. Both
// backends feed this rule their keyboard and their dialog's key events and
// close requests, and drop what it says.
#pragma once

#include <bitset>
#include <cstddef>

namespace vcl::core {

class EarlierKeys {
public:
    // Keys by the backend's own codes (X key codes, Windows virtual keys).
    static constexpr std::size_t KeyCount = 256;
    using Keys = std::bitset<KeyCount>;

    // The close request that closed the window before the dialog: its time
    // (0 when there was none or it had no time) and the keys down then,
    // modifiers left out.
    struct CloseBefore {
        unsigned long Time = 0;
        Keys Down;
    };

    // Held: the keys down as the dialog appears, modifiers left out by the
    // caller (with Alt still held, a new press of F4 is a new close).
    // RepeatInterval and RepeatDelay: the keyboard's auto-repeat interval and
    // the delay before its first repeat, in milliseconds.
    EarlierKeys(const Keys& Held, unsigned long RepeatInterval, unsigned long RepeatDelay,
                const CloseBefore& Before);
    EarlierKeys(const Keys& Held, unsigned long RepeatInterval)
        : EarlierKeys(Held, RepeatInterval, 0, CloseBefore())
    {
    }

    // The keyboard as it is now: keys that went up meanwhile, unseen by the
    // dialog, no longer count, nor do those of the close before.
    void KeyboardNow(const Keys& Down);

    // A press of Key: dropped while Key has been down since before the dialog.
    bool DropsPress(std::size_t Key) const;

    // A release of Key: dropped when Key was down before the dialog, whose it
    // never was. Unless it is only the release half of an auto-repeat
    // (Repeat), the key went up and no longer counts.
    bool DropsRelease(std::size_t Key, bool Repeat);

    // A close request made at Time (milliseconds, 0 when unknown), after the
    // keyboard as it is now: dropped while a key from before is still down,
    // or a key that was down at the close before (a window manager's
    // binding, whose keys the dialog never saw go down), and when it follows
    // the close before, made while keys were down, by at most the repeat
    // delay and one and a half intervals, or a close already dropped by one
    // and a half intervals.
    //
    // HACK: the time rule. Works around: a manager repeating its held close
    // binding (Alt+F4), late on a busy machine, after the keys went up.
    // Seen: Alt+F4 held onto the error box (error_box_stays_test.py). Goes
    // when no manager repeats it (xdotool keydown: one close a press).
    bool DropsClose(unsigned long Time);

private:
    Keys held;
    unsigned long repeatInterval;
    unsigned long repeatDelay;
    CloseBefore before;
    bool closedByKey;  // keys were down at the close before
    unsigned long lastDroppedClose = 0;
};

}  // namespace vcl::core
