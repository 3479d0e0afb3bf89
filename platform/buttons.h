#pragma once
// The class library's button controls, drawn by the layer: a push button, a
// check box or a radio button by ButtonKind. A press and release inside (or
// Space) reports BN_CLICKED to the control itself as CN_COMMAND, which calls
// Click; the check mark is the window's state (BM_SETCHECK, BM_GETCHECK) and
// does not change by itself. TButton adds the default and cancel roles and
// the modal result it gives its form.
#include <cstdint>

#include "platform/controls.h"
#include "platform/forms.h"

enum TButtonKind : uint8_t { bkPushButton, bkCheckBox, bkRadioButton };

class TButtonControl : public TWinControl {
 public:
  explicit TButtonControl(TComponent* owner);

  TButtonKind ButtonKind() const { return FButtonKind; }
  void SetButtonKind(TButtonKind value);
  // The caption stands left of the box.
  bool LeftText = false;
  // True while the window shows the pressed look.
  bool Pressed() const { return FPressed; }

  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TButtonControl"; }
  void PaintWindow(HDC dc) override;
  virtual void PaintPushButton(HDC dc);
  // True when this push button shows the default frame.
  virtual bool IsDefaultLook() const { return false; }

 private:
  void Clicked();
  TButtonKind FButtonKind = bkPushButton;
  bool FCheckState = false;
  bool FPressed = false;
  bool FTracking = false;
};

class TButton : public TButtonControl {
 public:
  explicit TButton(TComponent* owner);

  // Enter presses the default button, Escape the cancel button, unless
  // another button has the focus (then Enter presses that one).
  bool Default = false;
  bool Cancel = false;
  // Given to the form when clicked.
  TModalResult ModalResult = mrNone;

  void Click() override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TButton"; }
  bool IsDefaultLook() const override;
};
