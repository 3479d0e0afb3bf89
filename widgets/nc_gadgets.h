#pragma once
// TNCGadget: a part of a widget's non-client band (title bar, close button,
// scroll arrow), painted by the widget and tracked by the mouse handler. One
// non-client gadget at a time may hold the mouse capture for its widget.
#include <cstdint>

#include "platform/controls.h"
#include "platform/graphics.h"

class TWidget;
class TPixels;

class TNCGadget : public TPersistent {
 public:
  // Appends the gadget to the owner's list.
  explicit TNCGadget(TWidget* widget);
  ~TNCGadget() override;

  TWidget* Widget = nullptr;
  // Bounds in window coordinates of the owner.
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = false;
  bool Hot = false;
  bool Down = false;

  virtual void CaptureStart() {}
  virtual void CaptureEnd();
  // X and Y relative to the gadget's top-left.
  virtual void DblClick(TMouseButton button, int32_t x, int32_t y);
  virtual void MouseDown(TMouseButton button, int32_t x, int32_t y);
  virtual void MouseMove(int32_t x, int32_t y) { (void)x, (void)y; }
  virtual void MouseUp(TMouseButton button, int32_t x, int32_t y);
  virtual void Click() {}
  virtual void MouseEnter() { Invalidate(); }
  virtual void MouseLeave() { Invalidate(); }
  virtual void AutoRepeat() {}
  virtual void VisibleChanged() {}
  virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  // Origin puts (0, 0) at the gadget's top-left.
  virtual void Paint(TPixels* pixels);

  void Invalidate();
  void Capture();
  void Release();
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  TRect GetBoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }
  void SetVisible(bool value);

 protected:
  std::string ClassName() const override { return "TNCGadget"; }
};

// The non-client gadget holding the mouse capture, or nil.
TNCGadget* NCCaptureHolder();
// Clears the holder when it belongs to Widget and tells it (capture lost).
void EndNCCaptureOf(TWidget* widget);
