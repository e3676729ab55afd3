// The launcher's windows and controls as ATK objects. Each object stands for a
// node of the program, by id; what changes (place, focus) is asked of the
// program when a screen reader wants it.
#pragma once

#include <atk/atk.h>

#include <initializer_list>

#include "module.h"

namespace divirozovo::a11y {

struct Node {
    AtkObject Parent;
    unsigned Id;
    int Role;  // a DivA11yRole, or -1 for the application
    gboolean Focusable;
    gboolean Modal;
    gboolean HasAction;
    gboolean Gone;        // its window has closed
    gchar* Text;          // UTF-8, never null
    GArray* LineStarts;   // gint: where the text's lines start as shown; null: at line feeds
    GPtrArray* Children;  // owned references
};

// The program's host interface, set once when the module starts.
extern const DivA11yHost* Host;

// The application: the root of the program's tree, named Name.
AtkObject* NewApplication(const char* Name);
// A window or control as the program describes it.
AtkObject* NewNode(const DivA11yNode& Description);

// Adds Child as the last of Parent's children (taking the caller's
// reference) and tells listeners.
void AppendChild(AtkObject* Parent, AtkObject* Child);
// Removes Child from Parent's children (dropping their reference), telling
// listeners.
void RemoveChild(AtkObject* Parent, AtkObject* Child);
// Whether Child is one of Parent's children.
bool IsChild(AtkObject* Parent, AtkObject* Child);
// Marks Object and its children gone (defunct), telling listeners.
void MarkGone(AtkObject* Object);

Node* AsNode(AtkObject* Object);

// A rectangle on the screen in the coordinates a client asked for: the
// screen's, or its window's client area (for the window itself as for its
// controls), or its parent's.
DivA11yRect InCoordinates(AtkObject* Object, DivA11yRect Rect, AtkCoordType Coords);

// An interface a node type adds, with what fills in its table.
struct NodeInterface {
    GType Type;
    GInterfaceInitFunc Init;
};

// Fills in an interface table of type Iface with Init, called as GType calls it.
template <typename Iface, void (*Init)(Iface*)>
void InterfaceInit(gpointer Table, gpointer)
{
    Init(static_cast<Iface*>(Table));
}

// For the types of windows and controls: the base type; a type derived from
// Parent that adds Interfaces and nothing else (registered as Name, its
// instances and class a node's); the Component interface (place and focus);
// the type for a window's or control's role; and the program's 8-bit text as
// UTF-8 (g_free it).
GType NodeType();
GType NewNodeType(const char* Name, GType Parent, std::initializer_list<NodeInterface> Interfaces);
NodeInterface ComponentInterface();
GType ComponentNodeType(int Role);
gchar* ToUtf8(const char* Text);

}  // namespace divirozovo::a11y
