/*
 * A centred edit that raises its focus events after the base edit has handled the message, and
 * gives the focus up before it is hidden.
 */
#include "widgets/local_edit.h"

#include "widgets/widget_focus.h"

TLocalEdit::TLocalEdit(TComponent* owner) : TEdit(owner) { SetAlignment(taCenter); }

void TLocalEdit::FocusEnter() {
  if (OnFocusEnter) OnFocusEnter(this);
}

void TLocalEdit::FocusLeave() {
  if (OnFocusLeave) OnFocusLeave(this);
}

void TLocalEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_SETFOCUS:
      TEdit::WndProc(message);
      // GetKeyState is negative while the button is down: a click keeps its own caret, other ways
      // in select the text.
      if (AutoSelect && GetKeyState(VK_LBUTTON) >= 0 && !MultiLine()) SelectAll();
      FocusEnter();
      RememberFocusPath(this);
      return;
    case WM_KILLFOCUS:
      TEdit::WndProc(message);
      FocusLeave();
      return;
    case CM_VISIBLECHANGED:
      // Hiding a focused edit hands the focus on first.
      if (message.WParam == 0 && Focused()) MoveFocusAway(this);
      TEdit::WndProc(message);
      return;
    default:
      TEdit::WndProc(message);
  }
}
