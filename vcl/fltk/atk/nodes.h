// The launcher's windows and controls as ATK objects. Each object stands for a
// node of the program, by id; what changes (place, focus) is asked of the
// program when a screen reader wants it.
#pragma once

#include <atk/atk.h>

#include "accessibility_module.h"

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
    GPtrArray* Children;  // owned references
};

// The program's host interface, set once when the module starts.
extern const DivA11yHost* Host;

// The application: the root of the program's tree, named Name.
AtkObject* NewApplication(const char* Name);
// A window or control as the program describes it.
AtkObject* NewNode(const DivA11yNode& Description);

// Adds Child as the last of Parent's children and tells listeners.
void AppendChild(AtkObject* Parent, AtkObject* Child);
// Removes Child from Parent's children, telling listeners; it and its own
// children are marked gone.
void RemoveChild(AtkObject* Parent, AtkObject* Child);

Node* AsNode(AtkObject* Object);

// For the controls' types: the base type, its Component interface, the type
// for a control's role, and the program's 8-bit text as UTF-8 (g_free it).
GType NodeType();
void InitComponentInterface(AtkComponentIface* Iface);
GType ComponentNodeType(int Role);
gchar* ToUtf8(const char* Text);

}  // namespace divirozovo::a11y
