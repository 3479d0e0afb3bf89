#pragma once
// Pen input as the control tree sees it: the platform's samples of
// tablet_input.h, and synthetic pen and mouse input sent to a control, for
// tests.
#include "platform/controls.h"
#include "platform/tablet_input.h"

// A pen event at a client point of Control's window, followed by the mouse
// input the platform makes from an unhandled one. Proximity needs no window.
void SendSyntheticPenEvent(TWinControl* control, TTabletSample::TKind kind, TPoint clientPoint,
                           double pressure, bool eraser);
// A plain mouse press, move or release (Button mbLeft, mbRight or mbMiddle)
// at a client point.
void SendSyntheticMouse(TWinControl* control, TSyntheticMouse kind, TPoint clientPoint, TMouseButton button);
