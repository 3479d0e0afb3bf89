#pragma once
// The desktop's active window grabbed on X11, whichever program it belongs
// to: its rectangle with the window manager's frame, its shape (Shape
// extension) and the cursor (XFixes) when the server has them.
#include <QtGui/qguiapplication_platform.h>

#include "platform/qt/window_shot.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

// False when there is no active window or its rectangle is empty.
bool X11ActiveWindowShot(xcb_connection_t* connection, TWindowShot& shot);
#endif
