#include "x11/atoms.h"

#include "x11/xlib.h"

#include <FL/x.H>

#include <iterator>
#include <utility>

namespace vcl::fltk {
namespace {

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
static_assert(sizeof(KnownAtoms) == Count * sizeof(unsigned long), "every atom has its name");

KnownAtoms Intern()
{
    // One round trip for all of them.
    char* names[Count];
    for (int i = 0; i < Count; ++i) names[i] = const_cast<char*>(Names[i].second);
    Atom values[Count] = {};
    XInternAtoms(fl_display, names, Count, False, values);
    KnownAtoms atoms{};
    for (int i = 0; i < Count; ++i) atoms.*(Names[i].first) = values[i];
    return atoms;
}

}  // namespace

const KnownAtoms& Atoms()
{
    static const KnownAtoms atoms = Intern();
    return atoms;
}

}  // namespace vcl::fltk
