/*
 * Draws a caption in the label's font and passes its accelerator on to another control. The label
 * only refers to that control: free notification clears the pointer when it is destroyed, so
 * WndProc can test it for null.
 */
#include "platform/labels.h"

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/menus.h"

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  ControlStyle |= csSetCaption;
  SetColor(clBtnFace);
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetFocusControl(TWinControl* control) {
  if (control == FFocusControl) return;
  // Dropped before the pointer changes, while the old control is still known.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = control;
  if (control) control->FreeNotification(this);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == FFocusControl) FFocusControl = nullptr;
}

void TLabel::WndProc(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR) {
    // A disabled label, or a target that cannot take focus, leaves Result unset.
    if (FFocusControl && Enabled() && IsAccel(static_cast<uint32_t>(message.WParam), Caption()) &&
        FFocusControl->CanFocus()) {
      FFocusControl->SetFocus();
      message.Result = 1;
    }
    // The inherited handler never sees this message, matched or not.
    return;
  }
  TGraphicControl::WndProc(message);
}

void TLabel::SetWordWrap(bool value) {
  if (value == FWordWrap) return;
  FWordWrap = value;
  Invalidate();
}

void TLabel::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  Invalidate();
}

void TLabel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r{0, 0, Width(), Height()};
  if (!Transparent) {
    canvas->Brush.SetStyle(bsSolid);
    canvas->Brush.SetColor(Color());
    canvas->FillRect(r);
  }
  // A clear brush keeps the text from painting a background over the parent.
  canvas->Brush.SetStyle(bsClear);
  canvas->Font.Assign(Font());
  // Greys the canvas's font only; the label's own colour stays for when it is enabled again.
  if (!Enabled()) canvas->Font.SetColor(clGrayText);
  TTextFormat format = FWordWrap ? tfWordBreak : tfSingleLine;
  if (FAlignment == taCenter) format |= tfCenter;
  if (FAlignment == taRightJustify) format |= tfRight;
  canvas->TextRect(r, Caption(), format);
}
