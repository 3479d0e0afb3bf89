#pragma once
// The class library's label: its caption drawn on the parent's canvas in the
// control's font, on one line or word-wrapped within its width. Alt with
// the caption's underlined letter focuses the control it names.
#include "platform/controls.h"

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);

  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  // A transparent label lets the parent show through; otherwise it fills
  // itself with its colour first.
  bool Transparent = true;

  // The control that Alt and the caption's accelerator focus; nil for none.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* control);

  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TLabel"; }
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TWinControl* FFocusControl = nullptr;
  bool FWordWrap = false;
  TAlignment FAlignment = taLeftJustify;
};
