// A dialog's keys from before it appeared: what it drops of a sequence of
// key events and close requests, and what it lets through.
#include "core/earlier_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vcl::core::EarlierKeys;

constexpr std::size_t Return = 36, F4 = 70, Tab = 23, Escape = 9;
constexpr unsigned long Interval = 40;  // ms, Xvfb's auto-repeat

enum class Kind { Press, Release, RepeatRelease, KeyboardNow, Close };

struct Step {
    Kind What;
    std::size_t Key;                // Press, Release, RepeatRelease
    unsigned long Time;             // Close
    std::vector<std::size_t> Down;  // KeyboardNow
    bool Dropped;
};

Step Press(std::size_t Key, bool Dropped) { return {Kind::Press, Key, 0, {}, Dropped}; }
Step Release(std::size_t Key, bool Dropped) { return {Kind::Release, Key, 0, {}, Dropped}; }
Step RepeatRelease(std::size_t Key, bool Dropped)
{
    return {Kind::RepeatRelease, Key, 0, {}, Dropped};
}
Step Now(std::vector<std::size_t> Down) { return {Kind::KeyboardNow, 0, 0, Down, false}; }
Step Close(unsigned long Time, bool Dropped) { return {Kind::Close, 0, Time, {}, Dropped}; }

EarlierKeys::Keys KeysOf(const std::vector<std::size_t>& Codes)
{
    EarlierKeys::Keys keys;
    for (std::size_t code : Codes) keys.set(code);
    return keys;
}

TEST(EarlierKeys, DropsWhatWasMeantForTheWindowBefore)
{
    const struct {
        const char* Name;
        std::vector<std::size_t> Held;
        std::vector<Step> Steps;
    } cases[] = {
        {"nothing held: every key and close is the dialog's",
         {},
         {Press(Return, false), Release(Return, false), Close(1000, false)}},
        {"Return held: its auto-repeat and its release are dropped, a new press is not",
         {Return},
         {Press(Return, true), RepeatRelease(Return, true), Press(Return, true),
          Release(Return, true), Press(Return, false), Release(Return, false)}},
        {"other keys pass while Return is held",
         {Return},
         {Press(Tab, false), Release(Tab, false), Press(Return, true), Press(Escape, false)}},
        {"a key seen up meanwhile no longer counts", {Return}, {Now({}), Press(Return, false)}},
        {"a key still down stays held",
         {Return, F4},
         {Now({Return, Tab}), Press(Return, true), Press(F4, false)}},
        {"a close while a held key is down is dropped, and one after the key went up is not",
         {F4},
         {Close(1000, true), Release(F4, true), Close(5000, false)}},
        {"a late repeat of a dropped close is dropped",
         {F4},
         {Close(1000, true), Now({}), Close(1060, true), Close(1120, true), Close(1300, false)}},
        {"a close without a time is judged by the keyboard alone",
         {F4},
         {Close(0, true), Now({}), Close(0, false)}},
        {"codes beyond the table are never held",
         {Return},
         {Press(EarlierKeys::KeyCount, false), Release(EarlierKeys::KeyCount + 5, false)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EarlierKeys rule(KeysOf(c.Held), Interval);
        for (std::size_t i = 0; i < c.Steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& s = c.Steps[i];
            bool dropped = false;
            switch (s.What) {
                case Kind::Press:
                    dropped = rule.DropsPress(s.Key);
                    break;
                case Kind::Release:
                    dropped = rule.DropsRelease(s.Key, false);
                    break;
                case Kind::RepeatRelease:
                    dropped = rule.DropsRelease(s.Key, true);
                    break;
                case Kind::KeyboardNow:
                    rule.KeyboardNow(KeysOf(s.Down));
                    break;
                case Kind::Close:
                    dropped = rule.DropsClose(s.Time);
                    break;
            }
            EXPECT_EQ(dropped, s.Dropped);
        }
    }
}

}  // namespace
