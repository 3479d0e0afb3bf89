/*
 * Keeps children clear of the caption line and frame, and refreshes layout and picture when the
 * caption, font or enabled state changes.
 */
#include "platform/group_box.h"

#include "platform/canvas.h"
#include "platform/colors.h"

constinit const TControlClass TGroupBox::Class{"TGroupBox", &TCustomControl::Class, NewControl<TGroupBox>};

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) {
  ControlStyle |= csAcceptsControls;
  SetColor(clBtnFace);
  FWidth = 185;
  FHeight = 105;
}

int32_t TGroupBox::CaptionHeight() const {
  TCanvas canvas;
  canvas.Font.Assign(const_cast<TFont*>(Font()));
  return canvas.TextHeight("0");
}

void TGroupBox::AdjustClientRect(TRect& rect) {
  // With a 13-pixel caption and Ctl3D, {0, 0, 185, 105} becomes {2, 15, 183, 103}.
  rect.Top += CaptionHeight();
  const int32_t inset = Ctl3D ? 2 : 1;
  rect = {rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
}

void TGroupBox::WndProc(TMessage& message) {
  TCustomControl::WndProc(message);
  // The frame follows the caption, the font and the state.
  if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED || message.Msg == CM_ENABLEDCHANGED) {
    // CaptionHeight depends on the font, so a new font also moves the children.
    if (message.Msg == CM_FONTCHANGED) Realign();
    Invalidate();
  }
}
