#pragma once
// The X connection Qt's xcb platform speaks through, for the few requests Qt
// has no call for; nullptr on other platforms (offscreen).
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

xcb_connection_t* XcbConnection();
// The atom of Name, made when missing; XCB_ATOM_NONE when the server fails.
xcb_atom_t XcbAtom(xcb_connection_t* connection, const char* name);
#endif
