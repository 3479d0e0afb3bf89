/*
 * Keeps the mark in FChecked and copies it to the window with BM_SETCHECK; a click changes the
 * mark before the inherited Click runs.
 */
#include "platform/check_boxes.h"

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {
  ControlStyle |= csSetCaption;
  SetButtonKind(bkCheckBox);
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetChecked(bool value) {
  FChecked = value;
  if (HandleAllocated()) Perform(BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED);
}

void TCheckBox::CreateWnd() {
  TButtonControl::CreateWnd();
  // A mark set while there was no handle reaches the window here.
  Perform(BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED);
}

void TCheckBox::Click() {
  SetChecked(!FChecked);
  TButtonControl::Click();
}

TRadioButton::TRadioButton(TComponent* owner) : TCheckBox(owner) { SetButtonKind(bkRadioButton); }

void TRadioButton::SetRadioChecked(bool value) {
  SetChecked(value);
  if (!value || !Parent()) return;
  TWinControl* parent = Parent();
  for (int32_t i = 0; i < parent->ControlCount(); ++i)
    if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
      other->SetChecked(false);
}

void TRadioButton::Click() {
  SetRadioChecked(true);
  // Passes over TCheckBox::Click, which would turn the mark just set off again.
  TButtonControl::Click();
}
