#pragma once
// The two ready-made contents of a table cell: a fixed gap and a placer of a
// control.
#include <cstdint>

#include "widgets/table.h"

class TControl;

// A square gap of Size pixels that stretches least.
class TSpaceTableHook : public TTableHook {
 public:
  explicit TSpaceTableHook(int32_t size) : Size(size) {}
  int32_t Size;
  void GetSize(int32_t& width, int32_t& height, int32_t& horzPriority, int32_t& vertPriority,
               uint8_t& kind) override;
};

// Alignments of a control in its cell, per axis.
enum : uint8_t {
  paCentredLowest = 0,  // centred, stretches least
  paNear = 1,
  paCentred = 2,
  paFar = 3,
  paStretched = 4,
  paStretchedHighest = 5,  // stretched, stretches most
};

// Places a control by its two alignments. The control's size and visibility
// are taken once, when the hook is made.
class TControlTableHook : public TTableHook {
 public:
  TControlTableHook(TControl* control, uint8_t horzAlign, uint8_t vertAlign);
  TControl* Control;
  int32_t Width;
  int32_t Height;
  bool Visible;
  uint8_t HorzAlign;
  uint8_t VertAlign;
  void GetSize(int32_t& width, int32_t& height, int32_t& horzPriority, int32_t& vertPriority,
               uint8_t& kind) override;
  void Place(int32_t width, int32_t height, const TRect& rect, bool visible) override;
};
