#pragma once
// The program's own window messages between its widgets.
#include <cstdint>

enum : uint32_t {
  // Sent to a windowed control: non-zero when it is a keyboard-focus widget.
  WM_WIDGET_WANTFOCUS = 0x7401,
  // Posted by TWidget::InvalidateNC: repaints the pending non-client rectangle.
  WM_WIDGET_PAINTNC = 0x7402,
  // Sent to a gadget with a TPixels* in WParam: the gadget sizes the picture,
  // paints itself into it and answers 1.
  WM_WIDGET_RENDER = 0x7403,
  // Posted to a popup widget: hides it.
  WM_WIDGET_CLOSEPOPUP = 0x7404,
  // Sent to a scrolling widget: scrolls by WParam, LParam (signed pixels).
  WM_WIDGET_SCROLLBY = 0x7405,
};
