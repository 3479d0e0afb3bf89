#pragma once
// THintWindow: the small pale box that shows a control's short hint beside
// the pointer. It is a top-most popup that never takes the activation, so
// the form under it keeps the keyboard.
#include <string>

#include "platform/controls.h"

class THintWindow : public TCustomControl {
 public:
  explicit THintWindow(TComponent* owner);

  // The box's size for Text (text plus margins and border), at the origin.
  TRect CalcHintRect(const std::string& text) const;
  // Shows Text in Rect (screen coordinates) without activating the window.
  void ActivateHint(const TRect& rect, const std::string& text);
  void ReleaseHint();
  // Its window is up on the screen.
  bool HintShown() const { return Showing(); }

 protected:
  std::string ClassName() const override { return "THintWindow"; }
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
};
