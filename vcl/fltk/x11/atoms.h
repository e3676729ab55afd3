// The X atoms the backend uses, interned together once, on first use after
// the display has opened.
#pragma once

namespace vcl::fltk {

struct KnownAtoms {
    unsigned long WmProtocols;
    unsigned long WmDeleteWindow;
    unsigned long NetWmPing;
    unsigned long NetSupported;
    unsigned long NetSupportingWmCheck;
    unsigned long NetFrameExtents;
    unsigned long NetRequestFrameExtents;
    unsigned long NetWmWindowType;
    unsigned long NetWmWindowTypeNormal;
    unsigned long NetWmWindowTypeDialog;
    unsigned long NetWmState;
    unsigned long NetWmStateModal;
    unsigned long NetWmStateSkipTaskbar;
    unsigned long MotifWmHints;
    unsigned long AtSpiBus;
};

const KnownAtoms& Atoms();

// Interns, before the toolkit opens the display, the atoms it and the backend
// will ask for, so that their questions cost no round trip to the server.
void InternAtomsAhead(struct _XDisplay* Display);

}  // namespace vcl::fltk
