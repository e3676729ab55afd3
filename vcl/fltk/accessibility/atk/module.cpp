// The launcher's accessibility module: the program's windows as ATK objects,
// served on the accessibility bus by atk-bridge. The program loads it only
// when the session asks for accessibility.
#include <atk-bridge.h>
#include <atk/atk.h>
#include <glib.h>

#include <unordered_map>

#include "key_listeners.h"
#include "main_context.h"
#include "nodes.h"

namespace divirozovo::a11y {
namespace {

AtkObject* application = nullptr;
std::unordered_map<unsigned, AtkObject*> nodes;  // windows and controls shown, by id
unsigned focused = 0;
unsigned active = 0;
guint announcing = 0;  // the idle source of a pending announcement

AtkObject* Find(unsigned id)
{
    const auto found = nodes.find(id);
    return found == nodes.end() ? nullptr : found->second;
}

void WindowShown(const DivA11yNode* window, const DivA11yNode* controls, int count)
{
    if (!window) return;
    if (AtkObject* frame = Find(window->id)) {
        // A hidden window shown again: back in the tree, as it was.
        if (!IsChild(application, frame)) {
            AppendChild(application, ATK_OBJECT(g_object_ref(frame)));
            g_signal_emit_by_name(frame, "create");
        }
        return;
    }
    AtkObject* frame = NewNode(*window);
    for (int i = 0; i < count; ++i) {
        AtkObject* control = NewNode(controls[i]);
        atk_object_set_parent(control, frame);
        g_ptr_array_add(AsNode(frame)->Children, control);
        nodes[controls[i].id] = control;
    }
    nodes[window->id] = frame;  // the module's reference, the tree takes its own
    AppendChild(application, ATK_OBJECT(g_object_ref(frame)));
    g_signal_emit_by_name(frame, "create");
}

// The window leaves the tree; it and its controls stay alive. It is no
// longer active and its control no longer focused, without events: a reader
// that hears the window deactivated forgets where it was, and whatever the
// window's closing shows next is read from there.
void WindowHidden(unsigned id)
{
    AtkObject* frame = Find(id);
    if (!frame || !IsChild(application, frame)) return;
    if (active == id) active = 0;
    if (AtkObject* control = Find(focused); control && atk_object_get_parent(control) == frame)
        focused = 0;
    g_signal_emit_by_name(frame, "destroy");
    RemoveChild(application, frame);
}

void WindowGone(unsigned id)
{
    AtkObject* frame = Find(id);
    if (!frame) return;
    WindowHidden(id);
    GPtrArray* children = AsNode(frame)->Children;
    for (guint i = 0; i < children->len; ++i)
        nodes.erase(AsNode(ATK_OBJECT(g_ptr_array_index(children, i)))->Id);
    nodes.erase(id);
    MarkGone(frame);
    g_object_unref(frame);  // the module's own reference, taken when it was shown
}

// A window's activation and its active state, in the order the screen
// readers read them: Orca 43 reads a frame or dialog on its state, also
// after a key it consumed (when it drops the activation as a key grab's);
// Orca 46 reads an alert on its activation only while it does not yet hold
// the alert active, which its state would make it.
void Activate(AtkObject* window)
{
    if (atk_object_get_role(window) == ATK_ROLE_ALERT) {
        g_signal_emit_by_name(window, "activate");
        atk_object_notify_state_change(window, ATK_STATE_ACTIVE, TRUE);
    } else {
        atk_object_notify_state_change(window, ATK_STATE_ACTIVE, TRUE);
        g_signal_emit_by_name(window, "activate");
    }
}

void FocusMoved(unsigned id)
{
    if (AtkObject* old = Find(focused))
        atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
    focused = id;
    if (AtkObject* now = Find(focused))
        atk_object_notify_state_change(now, ATK_STATE_FOCUSED, TRUE);
}

void WindowActivated(unsigned id)
{
    if (AtkObject* old = Find(active)) {
        atk_object_notify_state_change(old, ATK_STATE_ACTIVE, FALSE);
        g_signal_emit_by_name(old, "deactivate");
    }
    active = id;
    if (AtkObject* now = Find(active)) Activate(now);
}

void WindowBlocked(unsigned id, int blocked)
{
    AtkObject* frame = Find(id);
    if (!frame) return;
    GPtrArray* children = AsNode(frame)->Children;
    for (guint i = 0; i < children->len; ++i) {
        AtkObject* control = ATK_OBJECT(g_ptr_array_index(children, i));
        atk_object_notify_state_change(control, ATK_STATE_SENSITIVE, !blocked);
        atk_object_notify_state_change(control, ATK_STATE_ENABLED, !blocked);
    }
}

// The active window and the focused control, told again: events sent before
// atk-bridge serves a screen reader reach nobody, and a reader that starts
// after the window appeared has heard neither.
gboolean AnnounceCurrent(gpointer)
{
    announcing = 0;
    if (AtkObject* window = Find(active)) Activate(window);
    if (AtkObject* control = Find(focused))
        atk_object_notify_state_change(control, ATK_STATE_FOCUSED, TRUE);
    return G_SOURCE_REMOVE;
}

// atk-bridge has just hooked its listeners, from within its reply to the
// registry: the announcement waits until that reply has been handled.
void BridgeUp()
{
    if (!announcing) announcing = g_idle_add(AnnounceCurrent, nullptr);
}

const DivA11yModule module = {IterateMainContext, WindowShown,     WindowHidden,  WindowGone,
                              FocusMoved,         WindowActivated, WindowBlocked, OfferKey};

// The toolkit's answers to atk-bridge: the root and the toolkit's name.
AtkObject* GetRoot() { return application; }
const gchar* ToolkitName() { return "FLTK"; }
const gchar* ToolkitVersion() { return Host->toolkit_version; }

// The program shows no messages of its own here; neither do its libraries.
void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace
}  // namespace divirozovo::a11y

extern "C" __attribute__((visibility("default"))) const DivA11yModule* divirozovo_a11y_start(
    const DivA11yHost* host)
{
    using namespace divirozovo::a11y;
    if (!host || host->version != DIVIROZOVO_A11Y_VERSION || Host) return nullptr;
    g_log_set_default_handler(Quiet, nullptr);
    if (!AcquireMainContext()) return nullptr;
    Host = host;
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = GetRoot;
    util->get_toolkit_name = ToolkitName;
    util->get_toolkit_version = ToolkitVersion;
    ServeKeyListeners(util, BridgeUp);
    application = NewApplication(host->application_name);
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) return nullptr;
    return &module;
}
