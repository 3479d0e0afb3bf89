#pragma once
// Window services: a snapshot of a control, painting a control tree into a
// canvas, positions inside the top-level form, forcing pending repaints, and
// the system version test.
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/types.h"

// A new 24-bit bitmap (the caller's) of the control's window size (WithFrame)
// or client size, with the control painted into it; nullptr for nullptr.
TBitmap* SnapshotControl(TControl* control, bool withFrame);

// Paints a windowed control and its visible windowed children into DC with
// the control's top-left at (DX, DY): its frame (WithFrame), background and
// client area.
void PaintControlTo(int32_t dx, int32_t dy, TWinControl* control, bool withFrame, HDC dc);

// The control's client origin relative to the client origin of its
// top-level parent; (0, 0) for a control without parent.
TPoint GetClientOriginInForm(TControl* control);

// The control's (Left, Top) in the same frame; (0, 0) without parent.
TPoint GetPositionInForm(TControl* control);

// Lets every visible top-level window and its visible children carry out
// their pending repaints now.
void UpdateThreadWindows();

// The system version test of the design: always true here.
inline bool IsXPOrLater() { return true; }
