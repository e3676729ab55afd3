// ATK's key event listeners: atk-bridge registers one once it serves a screen
// reader, and through it the registry asks the reader about each key.
#pragma once

#include <atk/atk.h>

#include "module.h"

namespace divirozovo::a11y {

// Makes the toolkit's key listener calls of Util ours. OnBridgeUp is called
// each time atk-bridge registers its listener: it registers it last of all
// its listeners, once there is an assistive technology to tell.
void ServeKeyListeners(AtkUtilClass* Util, void (*OnBridgeUp)());

// Offers Key to every listener: 1 when one of them took it.
int OfferKey(const DivA11yKey* Key);

}  // namespace divirozovo::a11y
