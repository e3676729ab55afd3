// The common part of every object: its place in the tree, its states and, for
// windows and controls, its place on the screen.
#include <cstring>

#include "nodes.h"

namespace divirozovo::a11y {

// The callbacks below call through it without a null check, so it has to be set before a screen
// reader queries any node.
const DivA11yHost* Host = nullptr;

namespace {

// It adds nothing to AtkObjectClass, and NewNodeType registers every derived node type with this
// size, so all node classes share one layout.
struct NodeClass {
    AtkObjectClass Parent;
};

// This defines div_node_get_type, which registers the type on first use with div_node_init and
// div_node_class_init as hooks, and div_node_parent_class, which the overrides below chain to.
G_DEFINE_TYPE(Node, div_node, ATK_TYPE_OBJECT)

void div_node_init(Node* self)
{
    // -1 marks the application; NewNode overwrites it for windows and controls.
    self->Role = -1;
    // Text starts as an owned empty string so that it is never null; NewNode frees it before
    // setting the real text.
    self->Text = g_strdup("");
    // The array unrefs a child when it is removed or when the array is freed, so it holds exactly
    // one reference per child.
    self->Children = g_ptr_array_new_with_free_func(g_object_unref);
}

void Finalize(GObject* object)
{
    // LineStarts stays null unless NewNode was given line starts, hence the check.
    Node* self = reinterpret_cast<Node*>(object);
    g_free(self->Text);
    if (self->LineStarts) g_array_unref(self->LineStarts);
    g_ptr_array_unref(self->Children);
    // Chaining comes last, after this node's own fields are freed.
    G_OBJECT_CLASS(div_node_parent_class)->finalize(object);
}

// Children marked gone still count, because MarkGone leaves them in the array.
gint NChildren(AtkObject* object) { return static_cast<gint>(AsNode(object)->Children->len); }

AtkObject* RefChild(AtkObject* object, gint index)
{
    GPtrArray* children = AsNode(object)->Children;
    if (index < 0 || static_cast<guint>(index) >= children->len) return nullptr;
    // ref_child hands out a new reference, which the caller must unref.
    return ATK_OBJECT(g_object_ref(g_ptr_array_index(children, index)));
}

gint IndexInParent(AtkObject* object)
{
    AtkObject* parent = atk_object_get_parent(object);
    // A parent that is missing or is not a node gives -1. The application is a node, so a window
    // under it still gets its index.
    if (!parent || !G_TYPE_CHECK_INSTANCE_TYPE(parent, div_node_get_type())) return -1;
    guint index = 0;
    if (!g_ptr_array_find(AsNode(parent)->Children, object, &index)) return -1;
    return static_cast<gint>(index);
}

bool IsWindow(const Node* node)
{
    return node->Role == DIV_A11Y_FRAME || node->Role == DIV_A11Y_DIALOG ||
           node->Role == DIV_A11Y_ALERT;
}

AtkStateSet* RefStateSet(AtkObject* object)
{
    AtkStateSet* set = ATK_OBJECT_CLASS(div_node_parent_class)->ref_state_set(object);
    const Node* self = AsNode(object);
    // The application has no program id to ask about, so it keeps AtkObject's default states.
    if (self->Role < 0) return set;
    // A gone node reports only DEFUNCT, and the host is not asked about an id it may no longer
    // know.
    if (self->Gone) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    // A single host call returns all the bit flags tested below.
    const int states = Host->states(self->Id);
    // A window stays sensitive; its controls are not while a modal dialog
    // blocks it.
    if (IsWindow(self) || (states & DIV_A11Y_SENSITIVE)) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    // VISIBLE is set for every live node; whether it is actually on screen comes from the host's
    // SHOWING flag.
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    if (states & DIV_A11Y_SHOWING) atk_state_set_add_state(set, ATK_STATE_SHOWING);
    if (self->Focusable) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    if (states & DIV_A11Y_FOCUSED) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    if (states & DIV_A11Y_ACTIVE) atk_state_set_add_state(set, ATK_STATE_ACTIVE);
    if (self->Modal) atk_state_set_add_state(set, ATK_STATE_MODAL);
    if (self->Role == DIV_A11Y_FRAME) atk_state_set_add_state(set, ATK_STATE_RESIZABLE);
    // Only line feeds count here, so a label the program wraps with LineStarts but without a line
    // feed stays single-line; "Yes\nNo" is multi-line.
    if (self->Role == DIV_A11Y_LABEL || self->Role == DIV_A11Y_LINK)
        atk_state_set_add_state(
            set, std::strchr(self->Text, '\n') ? ATK_STATE_MULTI_LINE : ATK_STATE_SINGLE_LINE);
    return set;
}

void div_node_class_init(NodeClass* klass)
{
    // Other AtkObject methods keep the parent's behaviour, and derived node types inherit these
    // overrides through the copied class table.
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = NChildren;
    atk->ref_child = RefChild;
    atk->get_index_in_parent = IndexInParent;
    atk->ref_state_set = RefStateSet;
}

// The window a node belongs to (itself for a window), or null.
const Node* WindowOf(AtkObject* object)
{
    // The walk stops at the first non-node parent, so it returns null for the application and for
    // nodes with no window above them.
    while (object && G_TYPE_CHECK_INSTANCE_TYPE(object, div_node_get_type())) {
        const Node* node = AsNode(object);
        if (IsWindow(node)) return node;
        object = atk_object_get_parent(object);
    }
    return nullptr;
}

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coords)
{
    AtkObject* object = ATK_OBJECT(component);
    const Node* self = AsNode(object);
    // All four values stay -1 when the node is gone or the host cannot place it.
    DivA11yRect rect{-1, -1, -1, -1};
    if (!self->Gone && Host->screen_extents(self->Id, &rect)) {
        const Node* window = WindowOf(object);
        // For a window in window coordinates, the rectangle becomes its client area, and
        // InCoordinates then subtracts that area's own origin. A client area at (100,50) of size
        // 400×300 gives (0,0,400,300).
        if (coords == ATK_XY_WINDOW && window == self) {
            // Window coordinates are the client area's, for the window itself
            // as for its controls.
            DivA11yRect client{};
            Host->client_area(window->Id, &client);
            rect = {client.x, client.y, client.width, client.height};
        }
        // In screen coordinates nothing is subtracted. A window asked for in parent coordinates
        // also keeps its screen position.
        rect = InCoordinates(object, rect, coords);
    }
    if (x) *x = rect.x;
    if (y) *y = rect.y;
    if (width) *width = rect.width;
    if (height) *height = rect.height;
}

gboolean GrabFocus(AtkComponent* component)
{
    const Node* self = AsNode(ATK_OBJECT(component));
    // The host is asked only for live, focusable nodes; its int result becomes the boolean.
    return !self->Gone && self->Focusable && Host->grab_focus(self->Id);
}

AtkLayer GetLayer(AtkComponent* component)
{
    return IsWindow(AsNode(ATK_OBJECT(component))) ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

void InitComponent(AtkComponentIface* iface)
{
    iface->get_extents = GetExtents;
    iface->grab_focus = GrabFocus;
    iface->get_layer = GetLayer;
}

}  // namespace

// The cast is unchecked. It relies on Node beginning with its AtkObject, so it must only be given
// node instances.
Node* AsNode(AtkObject* Object) { return reinterpret_cast<Node*>(Object); }

DivA11yRect InCoordinates(AtkObject* Object, DivA11yRect Rect, AtkCoordType Coords)
{
    // The origin stays zero for screen coordinates, for objects with no window, and for a window
    // asked for in parent coordinates. A control at screen (130,90) in a client area at (100,50)
    // gives (30,40) in window coordinates; width and height never change.
    const Node* window = WindowOf(Object);
    DivA11yRect origin{};
    if (Coords == ATK_XY_WINDOW && window)
        Host->client_area(window->Id, &origin);
    else if (Coords == ATK_XY_PARENT && window && window != AsNode(Object))
        Host->screen_extents(window->Id, &origin);
    Rect.x -= origin.x;
    Rect.y -= origin.y;
    return Rect;
}

GType NodeType() { return div_node_get_type(); }

GType NewNodeType(const char* Name, GType Parent, std::initializer_list<NodeInterface> Interfaces)
{
    // No class or instance init of its own: GType copies the parent's class and runs div_node_init
    // for each instance, so derived nodes get the same fields and overrides. A name can be
    // registered only once.
    const GType type = g_type_register_static_simple(
        Parent, g_intern_static_string(Name), static_cast<guint>(sizeof(NodeClass)), nullptr,
        static_cast<guint>(sizeof(Node)), nullptr, GTypeFlags{});
    for (const NodeInterface& each : Interfaces) {
        const GInterfaceInfo info{each.Init, nullptr, nullptr};
        g_type_add_interface_static(type, each.Type, &info);
    }
    return type;
}

NodeInterface ComponentInterface()
{
    return {ATK_TYPE_COMPONENT, InterfaceInit<AtkComponentIface, InitComponent>};
}

gchar* ToUtf8(const char* Text)
{
    // Null gives an owned empty string, so the result can always be passed to g_free.
    if (!Text) return g_strdup("");
    if (g_utf8_validate(Text, -1, nullptr)) return g_strdup(Text);
    // The program's text is 8-bit; what is not UTF-8 is read as Windows-1252.
    gchar* converted = g_convert(Text, -1, "UTF-8", "WINDOWS-1252", nullptr, nullptr, nullptr);
    return converted ? converted : g_utf8_make_valid(Text, -1);
}

AtkObject* NewApplication(const char* Name)
{
    // This is the plain node type without the Component interface, and Role stays -1. The caller
    // receives the only reference.
    AtkObject* object = ATK_OBJECT(g_object_new(div_node_get_type(), nullptr));
    atk_object_set_role(object, ATK_ROLE_APPLICATION);
    gchar* name = ToUtf8(Name);
    atk_object_set_name(object, name);
    g_free(name);
    return object;
}

AtkObject* NewNode(const DivA11yNode& Description)
{
    const int role = Description.role;
    // ComponentNodeType picks which interfaces the object exposes; the ATK role is set separately
    // below.
    AtkObject* object = ATK_OBJECT(g_object_new(ComponentNodeType(role), nullptr));
    Node* self = AsNode(object);
    self->Id = Description.id;
    self->Role = role;
    self->Focusable = Description.focusable != 0;
    self->Modal = Description.modal != 0;
    self->HasAction = Description.has_action != 0;
    g_free(self->Text);
    self->Text = ToUtf8(Description.text);
    // The line starts are copied only when a pointer and a positive count are both given, so the
    // program's array need not outlive this call. Otherwise LineStarts stays null and lines split
    // at line feeds.
    if (Description.line_starts && Description.line_count > 0) {
        self->LineStarts = g_array_sized_new(FALSE, FALSE, sizeof(gint),
                                             static_cast<guint>(Description.line_count));
        g_array_append_vals(self->LineStarts, Description.line_starts,
                            static_cast<guint>(Description.line_count));
    }
    gchar* name = ToUtf8(Description.name);
    atk_object_set_name(object, name);
    g_free(name);
    // The role is used as the index, so this table's order has to match the DivA11yRole values.
    static const AtkRole roles[] = {ATK_ROLE_FRAME,       ATK_ROLE_DIALOG, ATK_ROLE_ALERT,
                                    ATK_ROLE_PUSH_BUTTON, ATK_ROLE_LABEL,  ATK_ROLE_LINK};
    atk_object_set_role(object, roles[role]);
    return object;
}

void AppendChild(AtkObject* Parent, AtkObject* Child)
{
    GPtrArray* children = AsNode(Parent)->Children;
    // The parent is set before the child joins the array, and the signal comes after, so listeners
    // can find the child at the reported index.
    atk_object_set_parent(Child, Parent);
    g_ptr_array_add(children, Child);
    g_signal_emit_by_name(Parent, "children-changed::add", children->len - 1, Child);
}

void MarkGone(AtkObject* Object)
{
    Node* self = AsNode(Object);
    self->Gone = TRUE;
    // Children are marked before the parent's own notification. All of them stay in their arrays
    // and alive; only their states change.
    for (guint i = 0; i < self->Children->len; ++i)
        MarkGone(ATK_OBJECT(g_ptr_array_index(self->Children, i)));
    atk_object_notify_state_change(Object, ATK_STATE_DEFUNCT, TRUE);
}

bool IsChild(AtkObject* Parent, AtkObject* Child)
{
    // The match is by pointer identity.
    return g_ptr_array_find(AsNode(Parent)->Children, Child, nullptr);
}

void RemoveChild(AtkObject* Parent, AtkObject* Child)
{
    GPtrArray* children = AsNode(Parent)->Children;
    guint index = 0;
    // A child that is not there is ignored, and no signal is sent.
    if (!g_ptr_array_find(children, Child, &index)) return;
    // Removing the child drops the array's reference. This extra reference keeps it alive for the
    // signal's handlers, and the unref afterwards may finalize it.
    g_object_ref(Child);
    g_ptr_array_remove_index(children, index);
    g_signal_emit_by_name(Parent, "children-changed::remove", index, Child);
    g_object_unref(Child);
}

}  // namespace divirozovo::a11y
