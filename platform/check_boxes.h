#pragma once
// The class library's check box and radio button: button controls whose
// mark follows the user. A click on a check box turns its mark over; a click
// on a radio button marks it and clears the other radio buttons of its
// parent. Setting Checked from the program reports no click.
#include "platform/buttons.h"

class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent* owner);

  bool Checked() const { return FChecked; }
  void SetChecked(bool value);

  // Turns the mark over, then OnClick.
  void Click() override;

 protected:
  std::string ClassName() const override { return "TCheckBox"; }
  void CreateWnd() override;

 private:
  bool FChecked = false;
};

class TRadioButton : public TCheckBox {
 public:
  explicit TRadioButton(TComponent* owner);

  // Checking clears every other radio button of the same parent.
  void SetRadioChecked(bool value);
  // Marks this button (clearing its siblings), then OnClick.
  void Click() override;

 protected:
  std::string ClassName() const override { return "TRadioButton"; }
};
