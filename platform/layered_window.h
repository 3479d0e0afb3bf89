#pragma once
// See-through top-level windows: a window made with WS_EX_LAYERED keeps the
// alpha of what it paints and can be shown at a constant opacity on top.
// Both need a compositing manager; without one the window stays opaque, and
// callers cut it to shape with SetWindowShape instead.
#include <cstdint>

#include "platform/messages.h"

class TBitmap;

// True when windows can be shown translucent: false until the answer to
// InitializeLayeredWindows's question is in (and set by tests that take
// either road).
extern bool LayeredWindowsAvailable;
// Asks the window system once, after the first paint of the program (see
// after_first_paint.h), whether a compositing manager runs.
void InitializeLayeredWindows();

// Shows the window at a constant opacity Alpha of 255 over what lies behind;
// Alpha 0 makes it plain and opaque again. Nothing unless available.
void SetLayeredAlpha(HWND wnd, uint8_t alpha);
// The window shows what it paints with its per-pixel alpha (a 32-bit
// picture of it), scaled by the constant Alpha; a nil Bitmap makes it plain
// again. Nothing unless available.
void SetLayeredBitmap(HWND wnd, const TBitmap* bitmap, uint8_t alpha);

// The opacity the window is shown at, 0..1 (1 for a plain window).
double LayeredOpacity(HWND wnd);
// True while the window keeps the alpha of what it paints.
bool LayeredPerPixel(HWND wnd);
