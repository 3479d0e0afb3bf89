#pragma once
// The vertical scroll bar the layer's lists draw themselves: a raised arrow
// button at each end, the track between them and a thumb sized to the share
// of the rows in view. The owner keeps the first row shown (Top) and asks
// the bar where a press fell and where a dragged thumb puts that row.
#include <cstdint>

#include "platform/types.h"

class TCanvas;

// The bar's width, and the height of each arrow button.
constexpr int32_t VerticalScrollBarWidth = 16;

enum class TScrollBarPart : uint8_t { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct TVerticalScrollBar {
  TRect Bar;            // where it lies in the owner's client area
  int32_t Count = 0;    // the rows in all
  int32_t Visible = 1;  // the rows in view
  int32_t Top = 0;      // the first row in view

  int32_t MaxTop() const;
  // Empty when the track is too short for a thumb.
  TRect ThumbRect() const;
  // The part under a point; None outside the bar.
  TScrollBarPart PartAt(TPoint point) const;
  // The first row after a press on an arrow (a row) or the track (a page);
  // Top for the thumb and outside the bar. The owner clamps it.
  int32_t TopAfterPress(TScrollBarPart part) const;
  // The first row for the thumb dragged so that its top lies Grab pixels
  // above Y.
  int32_t TopForThumbAt(int32_t y, int32_t grab) const;
  void Paint(TCanvas& canvas) const;
};
