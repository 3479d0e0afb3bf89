#pragma once
// TPopupWidget: a top-most borderless window shown at a screen point beside
// an anchor; Popup runs a message loop until the popup is closed by a press
// outside it, by losing activation, by Esc (not accepted) or Ctrl+Enter.
#include <cstdint>

#include "widgets/widget.h"

class TPopupWidget : public TWidget {
 public:
  explicit TPopupWidget(TComponent* owner);
  ~TPopupWidget() override;

  int32_t BorderWidth = 2;
  bool PoppedUp = false;
  bool Accepted = false;

  // Shows the popup at (X, Y) (screen) beside Anchor and waits until it is
  // closed; answers Accepted. False at once when already popped up.
  bool Popup(int32_t x, int32_t y, TControl* anchor);
  // Hides the popup (ends Popup's loop).
  void ClosePopup();

  void UnhandledKey(TMessage& message) override;
  void GetNCMargins(TRect& margins) override;
  void WndProc(TMessage& message) override;
  // Used by the mouse handler's hook while the loop runs: true consumes.
  virtual bool FilterMessage(TMsg& msg);

 protected:
  std::string ClassName() const override { return "TPopupWidget"; }
  void CreateParams(TCreateParams& params) override;

 private:
  TControl* FAnchor = nullptr;
};
