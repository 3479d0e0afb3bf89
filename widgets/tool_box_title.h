#pragma once
// The non-client parts of a tool box: the title strip (or the grip without
// title), which starts a title drag once the pointer moved far enough from
// the press, and the close button, which hides the box.
#include <cstdint>

#include "widgets/nc_gadgets.h"

class TToolBox;

// How far the pointer moves from a press before it becomes a drag.
constexpr int32_t DragDistanceX = 4;
constexpr int32_t DragDistanceY = 4;

class TNCTitle : public TNCGadget {
 public:
  explicit TNCTitle(TToolBox* box);
  TToolBox* Box;
  // Where the caption text starts along the strip.
  int32_t Inset = 4;
  // Where it must stop, before the buttons at the strip's end (-1: at the
  // end), so that a long caption is cut clean instead of running under them.
  int32_t TextEnd = -1;
  // The grab point in the box's client coordinates.
  int32_t GrabX = 0;
  int32_t GrabY = 0;
  bool Tracking = false;

  void DblClick(TMouseButton button, int32_t x, int32_t y) override;
  void MouseDown(TMouseButton button, int32_t x, int32_t y) override;
  void MouseMove(int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, int32_t x, int32_t y) override;
  void CaptureEnd() override;
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TNCTitle"; }

 private:
  void PaintGradient(TPixels* pixels, const TRect& r, bool horizontalLines);
  void PaintCaption(TPixels* pixels, bool across);
};

class TNCClose : public TNCGadget {
 public:
  explicit TNCClose(TToolBox* box);
  TToolBox* Box;
  void Click() override;
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TNCClose"; }
};
