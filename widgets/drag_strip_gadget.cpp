/*
 * Turns moves while pressed into signed steps, each measured from the previous mouse event.
 */
#include "widgets/drag_strip_gadget.h"

void TDragStripGadget::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  LastX = x;
  LastY = y;
  TFlatGadget::MouseDown(button, shift, x, y);
}

void TDragStripGadget::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TFlatGadget::MouseMove(shift, x, y);
  if (!Down) return;
  // Moving 3 right and 2 up gives 3 - (-2) = 5.
  const int32_t delta = (x - LastX) - (y - LastY);
  LastX = x;
  LastY = y;
  if (delta != 0 && OnDrag) OnDrag(this, delta);
}
