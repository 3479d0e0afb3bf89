#pragma once
// TDragStripGadget: a flat gadget that turns a drag over it into steps:
// each move while pressed reports (right and up) - (left and down) pixels.
// The spin and the colour chooser's edit use it between their arrows; each
// paints it its own way.
#include <cstdint>

#include "widgets/gadgets.h"

using TDragStripEvent = TMethodPointer<void(TObject* sender, int32_t delta)>;

class TDragStripGadget : public TFlatGadget {
 public:
  explicit TDragStripGadget(TComponent* owner) : TFlatGadget(owner) {}
  int32_t LastX = 0;
  int32_t LastY = 0;
  TDragStripEvent OnDrag;

 protected:
  std::string ClassName() const override { return "TDragStripGadget"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
};
