// A dialog's keys from before it appeared (see earlier_keys.h).
#include "core/earlier_keys.h"

namespace vcl::core {

EarlierKeys::EarlierKeys(const Keys& Held, unsigned long RepeatInterval)
    : held(Held), repeatInterval(RepeatInterval)
{
}

void EarlierKeys::KeyboardNow(const Keys& Down) { held &= Down; }

bool EarlierKeys::DropsPress(std::size_t Key) const { return Key < KeyCount && held.test(Key); }

bool EarlierKeys::DropsRelease(std::size_t Key, bool Repeat)
{
    if (!DropsPress(Key)) return false;
    if (!Repeat) held.reset(Key);
    return true;
}

bool EarlierKeys::DropsClose(unsigned long Time)
{
    const bool repeat =
        held.any() || (Time != 0 && lastDroppedClose != 0 &&
                       Time - lastDroppedClose <= repeatInterval + repeatInterval / 2);
    if (repeat && Time != 0) lastDroppedClose = Time;
    return repeat;
}

}  // namespace vcl::core
