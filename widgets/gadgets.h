#pragma once
// TGadget: a windowless control painted into its widget's off-screen picture,
// with hot and down states kept by the mouse handler, auto-repeat and design
// mode. TFlatGadget repaints whenever its hot or down state changes.
#include <cstdint>

#include "platform/controls.h"
#include "platform/method.h"

class TPixels;
class TData;

// The hook that controls in design mode offer their messages to first; true
// means the hook handled the message. Wnd is 0 for gadgets.
using TDesignHookEvent = TMethodPointer<bool(TControl* sender, HWND wnd, TMessage& message)>;

class TGadget : public TControl {
 public:
  explicit TGadget(TComponent* owner);
  static const TControlClass Class;
  ~TGadget() override;

  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  int32_t HelpContext = 0;
  bool Hot = false;
  bool Down = false;
  bool IsDesigning() const { return FIsDesigning; }
  TDesignHookEvent DesignHook;
  TNotifyEvent OnExecute;

  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // Called by the mouse handler while the gadget is both down and hot.
  virtual void AutoRepeat();
  virtual void Reserved1() {}
  virtual void CaptureLost() {}
  // X and Y in the gadget's coordinates; true: handled.
  virtual bool MouseWheel(TShiftState shift, int32_t wheelDelta, int32_t x, int32_t y);
  virtual void CheckedChanged() { Invalidate(); }
  virtual void Execute();
  virtual void Reserved2() {}
  virtual void Reserved3() {}
  virtual void BeginDesign(TDesignHookEvent hook);
  virtual void EndDesign();
  // Pixels' Origin puts (0, 0) at the gadget's top-left; ClipRect is its visible part.
  virtual void Paint(TPixels* pixels);
  virtual bool GetPreferredSize(int32_t& width, int32_t& height);
  virtual void Load(TData* data) { (void)data; }
  virtual void Save(TData* data) { (void)data; }

  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TGadget"; }
  // A press executes at once (when enabled), then the inherited handling.
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  // The right button released over the gadget opens its popup menu.
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;

 private:
  void PaintAlone(HDC dc);
  // The parent shows this gadget's cursor when the pointer is over it.
  void ShowCursorNow();
  bool FChecked = false;
  bool FIsDesigning = false;
};

class TFlatGadget : public TGadget {
 public:
  explicit TFlatGadget(TComponent* owner) : TGadget(owner) {}
  static const TControlClass Class;
  void MouseEnter() override;
  void MouseLeave() override;

 protected:
  std::string ClassName() const override { return "TFlatGadget"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
};
