// A dialog's keys from before it appeared: what it drops of a sequence of
// key events and close requests, and what it lets through.
#include "core/earlier_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using vcl::core::EarlierKeys;

// Key codes index the EarlierKeys::Keys table; a code at or beyond EarlierKeys::KeyCount is never
// counted as held, as the last case shows.
constexpr std::size_t Return = 36, F4 = 70, Tab = 23, Escape = 9;
// The repeat interval each rule is built with; in the late-repeat case, closes 60 ms apart stay
// dropped while one 180 ms after the previous close is not.
constexpr unsigned long Interval = 40;  // ms, Xvfb's auto-repeat

// Every kind but KeyboardNow asks the rule whether to drop an event; KeyboardNow only tells it
// which keys are down at this moment.
enum class Kind { Press, Release, RepeatRelease, KeyboardNow, Close };

// Each kind reads only the field noted beside it; the rest stay zero or empty, and Dropped is the
// answer expected from the rule.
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
// KeyboardNow asks nothing, so the loop leaves its result false and the expected value must be
// false too.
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
    // Held is the set of keys down when the dialog appeared; Steps run in order against that one
    // rule.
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
    // Each case gets a fresh rule, while steps within a case share it: a release or a KeyboardNow
    // changes how the later steps are judged.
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
                    // The second argument says whether the release comes from auto-repeat; a held
                    // key's repeat releases are dropped like its final one.
                    dropped = rule.DropsRelease(s.Key, false);
                    break;
                case Kind::RepeatRelease:
                    dropped = rule.DropsRelease(s.Key, true);
                    break;
                case Kind::KeyboardNow:
                    rule.KeyboardNow(KeysOf(s.Down));
                    break;
                case Kind::Close:
                    // A time of 0 stands for a close without a time, which the rule judges by the
                    // keyboard state alone.
                    dropped = rule.DropsClose(s.Time);
                    break;
            }
            EXPECT_EQ(dropped, s.Dropped);
        }
    }
}

}  // namespace

namespace {

// After a close request to the window before (a window manager's binding,
// whose keys the dialog never sees): its keys still down, or its repeat
// after the keyboard's delay, close nothing.
TEST(EarlierKeys, ClosesThatFollowTheCloseBefore)
{
    // The delay before auto-repeat starts: after a close by a key at 1000, the manager's first
    // repeated close comes at 1660, with later ones an Interval apart.
    constexpr unsigned long Delay = 660;  // ms, Xvfb's
    const struct {
        const char* Name;
        // The time of the close request before (0 for none) and the keys that were down at that
        // close.
        EarlierKeys::CloseBefore Before;
        // Each entry gives a close time, the keys reported down just before it and whether that
        // close is expected to be dropped.
        std::vector<std::tuple<unsigned long, std::vector<std::size_t>, bool>> Closes;
    } cases[] = {
        {"a close while the key of the close before is down is dropped, once it is up not",
         {1000, KeysOf({F4})},
         {{5000, {F4}, true}, {9000, {}, false}, {13000, {F4}, false}}},
        {"the manager's first repeat after the delay, and its repeats, are dropped",
         {1000, KeysOf({F4})},
         {{1000 + Delay, {}, true}, {1000 + Delay + 40, {}, true}, {3000, {}, false}}},
        {"a close later than the delay and a repeat is the user's",
         {1000, KeysOf({F4})},
         {{1000 + Delay + Interval * 2, {}, false}}},
        {"no close before: the time drops nothing", {0, KeysOf({F4})}, {{100, {}, false}}},
        {"a close before with no key down (a click on the close box): the time drops nothing",
         {1000, KeysOf({})},
         {{1000 + Delay, {}, false}}},
        {"a close without a time, keys up: not dropped", {1000, KeysOf({F4})}, {{0, {}, false}}},
    };
    {
        SCOPED_TRACE("the key of the close before seen going up no longer counts");
        // No keys are held for the dialog itself, so only the close before, with F4 down, can drop
        // anything here.
        EarlierKeys rule(KeysOf({}), Interval, Delay, {1000, KeysOf({F4})});
        // F4 is not among the dialog's held keys, so its release passes, yet seeing it go up ends
        // the close-before key's hold: a later press of F4 no longer drops the close at 5000.
        EXPECT_FALSE(rule.DropsRelease(F4, false));
        rule.KeyboardNow(KeysOf({F4}));  // pressed again
        EXPECT_FALSE(rule.DropsClose(5000));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EarlierKeys rule(KeysOf({}), Interval, Delay, c.Before);
        for (const auto& [time, down, dropped] : c.Closes) {
            SCOPED_TRACE(time);
            // The keyboard state is set first so each close is judged against exactly the listed
            // keys.
            rule.KeyboardNow(KeysOf(down));
            EXPECT_EQ(rule.DropsClose(time), dropped);
        }
    }
}

}  // namespace
