// The program's key events handed to ATK's key event listeners, in the form
// toolkits give them: the key's symbol, hardware code, modifiers and text.
#include "key_listeners.h"

#include <map>
#include <utility>

namespace divirozovo::a11y {
namespace {

std::map<guint, std::pair<AtkKeySnoopFunc, gpointer>> listeners;
guint nextId = 1;
void (*bridgeUp)() = nullptr;

guint AddKeyListener(AtkKeySnoopFunc Listener, gpointer Data)
{
    if (!Listener) return 0;
    const guint id = nextId++;
    listeners[id] = {Listener, Data};
    if (bridgeUp) bridgeUp();
    return id;
}

void RemoveKeyListener(guint Id) { listeners.erase(Id); }

}  // namespace

void ServeKeyListeners(AtkUtilClass* Util, void (*OnBridgeUp)())
{
    bridgeUp = OnBridgeUp;
    Util->add_key_event_listener = AddKeyListener;
    Util->remove_key_event_listener = RemoveKeyListener;
}

int OfferKey(const DivA11yKey* Key)
{
    if (!Key || listeners.empty()) return 0;
    AtkKeyEventStruct event{};
    event.type = Key->pressed ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    event.state = Key->state;
    event.keyval = Key->keysym;
    event.length = Key->typed;
    event.string = const_cast<gchar*>(Key->text ? Key->text : "");
    event.keycode = static_cast<guint16>(Key->keycode);
    event.timestamp = Key->time;
    // A listener may remove itself or others while it runs: a copy is asked.
    const auto asked = listeners;
    for (const auto& [id, listener] : asked)
        if (listener.first(&event, listener.second)) return 1;
    return 0;
}

}  // namespace divirozovo::a11y
