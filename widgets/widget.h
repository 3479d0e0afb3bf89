#pragma once
// TWidget: a windowed container that paints its client area and every
// windowless gadget in it into one off-screen picture per paint, blitted
// once; it owns non-client gadgets in a band around its client area, routes
// mouse input to gadgets through the mouse handler, and keeps a focus policy
// (widget_focus.h).
#include <cstdint>
#include <vector>

#include "foundation/rgba_colors.h"
#include "platform/controls.h"
#include "widgets/gadgets.h"

class TNCGadget;
class TPixels;
class TData;

enum TWidgetActivation : uint8_t { waNoActivate = 0, waNormal = 1, waFocus = 2 };

class TWidget : public TWinControl {
 public:
  explicit TWidget(TComponent* owner);
  static const TControlClass Class;
  ~TWidget() override;

  TDesignHookEvent DesignHook;
  // The part of the non-client area waiting to be repainted (window coordinates).
  TRect PendingNCRect;
  std::vector<TNCGadget*> NCGadgets;
  int32_t NCGadgetCount() const { return static_cast<int32_t>(NCGadgets.size()); }
  TWinControl* FocusTarget = nullptr;
  bool ChildHadFocus = false;
  TWidgetActivation Activation = waNormal;
  // The help topic (RegisterHelpTopic) that F1 opens over the widget; 0: none.
  int32_t HelpContext = 0;

  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // A navigation key that no control wanted (the CM_CHILDKEY message).
  virtual void UnhandledKey(TMessage& message);
  virtual void FocusChanged() {}
  // The band as a rectangle subtracted from the window rectangle: n pixels on
  // every side is (-n, -n, n, n).
  virtual void GetNCMargins(TRect& margins) { margins = {}; }
  virtual void LayoutNC(int32_t windowWidth, int32_t windowHeight) { (void)windowWidth, (void)windowHeight; }
  // Paints the non-client area: DC in window coordinates; Rect the part to
  // paint (window coordinates).
  virtual void PaintNC(HDC dc, TRect rect);
  virtual void PaintBackground(TPixels* pixels);
  virtual void SysColorsChanged() { Invalidate(); }
  virtual void Signal1() {}
  virtual void Signal2() {}
  virtual void BeginDesign(TDesignHookEvent hook);
  virtual void EndDesign();
  virtual void PaintNCFrame(TPixels* pixels) { (void)pixels; }
  // Under the frame and the gadgets: the band in the background colour and
  // NCBackgroundHook's painting, when there is a band (window coordinates).
  virtual void PaintNCBackground(TPixels* pixels, const TRect& window, const TRect& client);
  // Client coordinates through Origin. Base: PaintBackground.
  virtual void PaintClient(TPixels* pixels) { PaintBackground(pixels); }
  virtual bool GetPreferredSize(int32_t& width, int32_t& height);
  virtual void Load(TData* data) { (void)data; }
  virtual void Save(TData* data) { (void)data; }

  // Merges Rect (window coordinates) into the pending non-client repaint.
  void InvalidateNC(const TRect& rect);
  // The topmost visible non-client gadget at a window point; nil when none.
  TNCGadget* NCGadgetAt(int32_t x, int32_t y);
  void PaintParentBackground(TPixels* pixels);
  void SetParentWindowHandle(HWND wnd);

  // Focus (widget_focus.cpp).
  void SetFocusTarget(TWinControl* control);
  bool ContainsFocus();
  bool ChildHasFocus();
  TWinControl* GetFinalFocusTarget();
  void TakeFocus(bool force);
  void RestoreFocus();
  void ReleaseFocus();

  void WndProc(TMessage& message) override;
  void SetParent(TWinControl* parent) override;
  void SetFocus() override;
  bool CanFocus() override;
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  std::string ClassName() const override { return "TWidget"; }
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void MouseWheelHandler(TMessage& message) override;
  // The paint cycle: one off-screen picture of the clip box.
  void PaintWidget(HDC dc);
  // Routes a client mouse message; true when handled here.
  bool RouteMouse(TMessage& message);
  // Focus messages and keyboard navigation (widget_focus.cpp); true: handled.
  bool FocusMessage(TMessage& message);
  void ChildKey(TMessage& message);
  bool NavigateTab(bool forward);
  bool NavigateArrow(uint16_t key);
};

// Laid over the non-client band after its fill: the skin's background picture
// (set by the skins unit; nil: none). Window and Client in window coordinates.
using TNCBackgroundHook = void (*)(TWidget* widget, TPixels* pixels, const TRect& window,
                                   const TRect& client);
extern TNCBackgroundHook NCBackgroundHook;

// The fill colour of a background colour: clBtnFace is the system scheme's face.
bool BackgroundColor(TColor color, TRGBA& rgba);
