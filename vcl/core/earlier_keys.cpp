// A dialog's keys from before it appeared (see earlier_keys.h).
#include "core/earlier_keys.h"

namespace vcl::core {

EarlierKeys::EarlierKeys(const Keys& Held, unsigned long RepeatInterval, unsigned long RepeatDelay,
                         const CloseBefore& Before)
    : held(Held),
      repeatInterval(RepeatInterval),
      repeatDelay(RepeatDelay),
      before(Before),
      closedByKey(Before.Down.any())
{
}

void EarlierKeys::KeyboardNow(const Keys& Down)
{
    // Keys released while the dialog did not see them stop counting, both as held keys and as keys
    // of the close before.
    held &= Down;
    before.Down &= Down;
}

// Codes of 256 and above are never dropped; the bound check keeps bitset::test from throwing.
bool EarlierKeys::DropsPress(std::size_t Key) const { return Key < KeyCount && held.test(Key); }

bool EarlierKeys::DropsRelease(std::size_t Key, bool Repeat)
{
    // Up: no longer down since the close before.
    if (!Repeat && Key < KeyCount) before.Down.reset(Key);
    if (!DropsPress(Key)) return false;
    if (!Repeat) held.reset(Key);
    return true;
}

bool EarlierKeys::DropsClose(unsigned long Time)
{
    // One and a half repeat intervals: an interval of 30 ms gives 45.
    const unsigned long step = repeatInterval + repeatInterval / 2;
    const auto follows = [Time](unsigned long Earlier, unsigned long Within) {
        // A time of 0 means unknown and never counts as following; Time >= Earlier keeps the
        // unsigned subtraction from wrapping.
        return Time != 0 && Earlier != 0 && Time >= Earlier && Time - Earlier <= Within;
    };
    const bool repeat =
        held.any() || before.Down.any() || follows(lastDroppedClose, step) ||
        (lastDroppedClose == 0 && closedByKey && follows(before.Time, repeatDelay + step));
    // Only a known time is recorded, so that the next repeat is measured from this dropped close.
    if (repeat && Time != 0) lastDroppedClose = Time;
    return repeat;
}

}  // namespace vcl::core
