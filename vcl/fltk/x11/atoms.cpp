/*
 * Interns the backend's X atoms in a single XInternAtoms request per call. A table pairs each
 * KnownAtoms member with its atom name; Intern sends every name at once and writes each answer
 * back through the member pointer. Atoms holds the result in a function-local static, so interning
 * happens on its first call only, and that call must come after fl_display is open.
 * InternAtomsAhead sends the toolkit's names and the backend's together on a given display and
 * discards the answers.
 */
#include "x11/atoms.h"

#include "x11/xlib.h"

#include <FL/x.H>

#include <iterator>
#include <utility>

namespace vcl::fltk {
namespace {

// The row order fixes each name's index in the request arrays and in values.
constexpr std::pair<unsigned long KnownAtoms::*, const char*> Names[] = {
    {&KnownAtoms::WmProtocols, "WM_PROTOCOLS"},
    {&KnownAtoms::WmDeleteWindow, "WM_DELETE_WINDOW"},
    {&KnownAtoms::NetWmPing, "_NET_WM_PING"},
    {&KnownAtoms::NetSupported, "_NET_SUPPORTED"},
    {&KnownAtoms::NetSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
    {&KnownAtoms::NetFrameExtents, "_NET_FRAME_EXTENTS"},
    {&KnownAtoms::NetRequestFrameExtents, "_NET_REQUEST_FRAME_EXTENTS"},
    {&KnownAtoms::NetWmWindowType, "_NET_WM_WINDOW_TYPE"},
    {&KnownAtoms::NetWmWindowTypeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
    {&KnownAtoms::NetWmWindowTypeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
    {&KnownAtoms::NetWmState, "_NET_WM_STATE"},
    {&KnownAtoms::NetWmStateModal, "_NET_WM_STATE_MODAL"},
    {&KnownAtoms::NetWmStateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
    {&KnownAtoms::MotifWmHints, "_MOTIF_WM_HINTS"},
    {&KnownAtoms::AtSpiBus, "AT_SPI_BUS"},
};
constexpr int Count = static_cast<int>(std::size(Names));
// Every KnownAtoms member is an unsigned long, so adding a member without adding a row here fails
// the build.
static_assert(sizeof(KnownAtoms) == Count * sizeof(unsigned long), "every atom has its name");

// The atoms FLTK 1.3 interns one by one as it opens the display, and the one
// Xlib interns for the window's properties.
const char* const ToolkitNames[] = {
    "WM_DELETE_WINDOW",
    "WM_PROTOCOLS",
    "_MOTIF_WM_HINTS",
    "TARGETS",
    "CLIPBOARD",
    "TIMESTAMP",
    "PRIMARY_TIMESTAMP",
    "CLIPBOARD_TIMESTAMP",
    "XdndAware",
    "XdndSelection",
    "XdndEnter",
    "XdndTypeList",
    "XdndPosition",
    "XdndLeave",
    "XdndDrop",
    "XdndStatus",
    "XdndActionCopy",
    "XdndFinished",
    "text/uri-list",
    "text/plain;charset=UTF-8",
    "text/plain;charset=utf-8",
    "text/plain",
    "TEXT",
    "COMPOUND_TEXT",
    "UTF8_STRING",
    "image/bmp",
    "image/png",
    "INCR",
    "_NET_WM_PID",
    "_NET_WM_NAME",
    "_NET_WM_ICON_NAME",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_STATE",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_FULLSCREEN_MONITORS",
    "_NET_WORKAREA",
    "_NET_WM_ICON",
    "_NET_ACTIVE_WINDOW",
    "WM_LOCALE_NAME",
};

KnownAtoms Intern()
{
    // One round trip for all of them.
    char* names[Count];
    // XInternAtoms takes non-const char pointers, hence the cast on the literal names.
    for (int i = 0; i < Count; ++i) names[i] = const_cast<char*>(Names[i].second);
    // Zero-initialised so that any value left unwritten stays 0 (XNone).
    Atom values[Count] = {};
    // only_if_exists is False, so atoms the server does not yet know are created rather than
    // returned as XNone.
    XInternAtoms(fl_display, names, Count, False, values);
    KnownAtoms atoms{};
    // Each answer is written through the member pointer at the same index as its name.
    for (int i = 0; i < Count; ++i) atoms.*(Names[i].first) = values[i];
    return atoms;
}

}  // namespace

void InternAtomsAhead(Display* display)
{
    // Xlib keeps every atom it has interned: asked together here, in one round
    // trip, the toolkit's and the backend's own are answered later without one.
    constexpr int toolkit = static_cast<int>(std::size(ToolkitNames));
    // The toolkit's names take the first toolkit slots; the backend's follow.
    char* names[toolkit + Count];
    for (int i = 0; i < toolkit; ++i) names[i] = const_cast<char*>(ToolkitNames[i]);
    for (int i = 0; i < Count; ++i) names[toolkit + i] = const_cast<char*>(Names[i].second);
    Atom values[toolkit + Count] = {};
    // The returned values are not read; only the interning matters.
    XInternAtoms(display, names, toolkit + Count, False, values);
}

const KnownAtoms& Atoms()
{
    // The static is initialised once, on the first call.
    static const KnownAtoms atoms = Intern();
    return atoms;
}

}  // namespace vcl::fltk
