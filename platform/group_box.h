#pragma once
// TGroupBox, as the class library has it: a container with a caption whose
// children lie below the caption line and inside a frame. The frame and the
// caption are drawn by the program's own group box (its Paint); this one
// only erases with its colour.
#include "platform/controls.h"

class TGroupBox : public TCustomControl {
 public:
  explicit TGroupBox(TComponent* owner);
  static const TControlClass Class;

  // The height of the text "0" in the box's font.
  int32_t CaptionHeight() const;

  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TGroupBox"; }
  // Below the caption line and inside the frame.
  void AdjustClientRect(TRect& rect) override;
};
