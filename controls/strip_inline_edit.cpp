/*
 * Creates, opens, closes and outlines the edit box laid over a strip's cell, and offers a dialog
 * for the same input. NewStripEdit makes the box once, hidden and disabled; OpenStripEdit and
 * CloseStripEdit then switch it on and off, with the caller's isEditing flag as the record of
 * which state it is in.
 */
#include "controls/strip_inline_edit.h"

#include "foundation/geometry.h"
#include "platform/colors.h"
#include "platform/controls.h"
#include "raster/pixels.h"
#include "widgets/input_form.h"
#include "widgets/local_edit.h"

TLocalEdit* NewStripEdit(TWinControl* strip, int32_t maxLength, TNotifyEvent onFocusLeave) {
  auto* edit = new TLocalEdit(strip);
  edit->SetVisible(false);
  edit->SetEnabled(false);
  edit->SetBorderStyle(bsNone);
  edit->SetTabStop(false);
  edit->AutoSelect = false;
  edit->MaxLength = maxLength;
  edit->OnFocusLeave = onFocusLeave;
  edit->SetParent(strip);
  return edit;
}

void FillStripEdit(TLocalEdit* edit, const std::string& text, const std::string& key) {
  edit->SetEnabled(true);
  if (key.empty()) {
    edit->SetText(text);
    edit->SelectAll();
  } else {
    edit->SetText(key);
    edit->SetSelStart(int32_t(key.size()));
    edit->SetSelLength(0);
  }
}

bool CloseStripEdit(TWinControl* strip, TLocalEdit* edit, bool& isEditing) {
  if (!isEditing) return false;
  // Cleared before the focus moves, so that a call coming back in from a focus handler finds the
  // edit closed and returns false.
  isEditing = false;
  if (strip->HandleAllocated()) strip->Invalidate();
  // The focus moves while the edit is still visible, so hiding it does not leave the choice of the
  // next focus to the window system.
  if (edit->Focused() && strip->CanFocus()) strip->SetFocus();
  edit->Hide();
  edit->SetEnabled(false);
  return true;
}

bool AskStripValue(const std::string& caption, const std::string& prompt, const std::string& key,
                   int32_t helpContext, std::string& value) {
  TInputForm form(nullptr);
  // Overwrites the caller's text at once, even if the box is then cancelled.
  value = key;
  form.CaretAfterValue = !key.empty();
  return form.Execute(caption, prompt, value, helpContext);
}

void OpenStripEdit(TWinControl* strip, TLocalEdit* edit, bool& isEditing, const std::string& text,
                   const std::string& key, const std::function<void()>& place) {
  isEditing = true;
  FillStripEdit(edit, text, key);
  // Placed while still hidden, so it does not flash at its former cell; the focus comes last
  // because a hidden window cannot take it.
  place();
  edit->Show();
  edit->SetFocus();
  if (strip->HandleAllocated()) strip->Invalidate();
}

void PaintStripEditOutline(TPixels* pixels, const TRect& rect, TColor editColor, TRGBA back) {
  pixels->FrameRect(rect, ColorToRGBA(editColor, 255));
  pixels->FrameRect(InflateRectXY(rect, 1, 1), BlendRGBA(back, ColorToRGBA(clHighlight, 255), 128));
}
