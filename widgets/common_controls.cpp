/*
 * Offers the messages of buttons, check boxes, radio buttons and a memo to a design hook; what the
 * hook leaves is handled by the WndProc overrides or passed on to the platform's control. Along
 * the way the controls note the focus path when they gain the focus, and answer the accelerator in
 * their caption. Check boxes and radio buttons hold their checked state in a field and send it to
 * the window, so it can be set before a window exists.
 */
#include "widgets/common_controls.h"

#include <algorithm>

#include "foundation/rgba_colors.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/menus.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/caption_text.h"
#include "widgets/widget_focus.h"

// The class library's button and memo classes have no class values of
// their own here: these descend from the windowed control's.
constinit const TControlClass TCommonControl::Class{"TCommonControl", &TWinControl::Class,
                                                    NewControl<TCommonControl>};
constinit const TControlClass TCommonCheckBox::Class{"TCommonCheckBox", &TCommonControl::Class,
                                                     NewControl<TCommonCheckBox>};
constinit const TControlClass TCommonRadioButton::Class{"TCommonRadioButton", &TCommonCheckBox::Class,
                                                        NewControl<TCommonRadioButton>};
constinit const TControlClass TMemoControl::Class{"TMemoControl", &TWinControl::Class,
                                                  NewControl<TMemoControl>};

namespace {

// True when the design hook took the message.
bool OfferToDesignHook(TWinControl* control, const TDesignHookEvent& hook, TMessage& message) {
  // The hook is handed the window handle, so a control without a window skips it and the message
  // takes its normal course.
  return hook && control->HandleAllocated() && hook(control, control->WindowHandle(), message);
}

}  // namespace

// --- TCommonControl ------------------------------------------------------------

TCommonControl::TCommonControl(TComponent* owner) : TButtonControl(owner) {
  ControlStyle = csSetCaption | csOpaque;
  SetTabStop(false);
  SetBounds(0, 0, 128, 17);
}

// False tells the caller that there is no preferred size; width and height stay as they were
// passed in.
bool TCommonControl::GetPreferredSize(int32_t&, int32_t&) { return false; }

bool TCommonControl::CanFocus() {
  return HandleAllocated() && IsWindowVisible(WindowHandle()) && IsWindowEnabled(WindowHandle());
}

void TCommonControl::SetFocus() {
  if (CanFocus()) ::SetFocus(WindowHandle());
}

void TCommonControl::WndProc(TMessage& message) {
  if (OfferToDesignHook(this, DesignHook, message)) return;
  switch (message.Msg) {
    case WM_SETFOCUS:
      TButtonControl::WndProc(message);
      RememberFocusPath(this);
      return;
    case CM_DIALOGCHAR: {
      char32_t ch = static_cast<char32_t>(message.WParam);
      // ASCII letters are compared in upper case: 'f' (102) becomes 'F' (70). Other characters
      // pass unchanged.
      if (ch >= 'a' && ch <= 'z') ch -= 32;
      if (!Updating && ch != 0 && ch == CaptionAccelerator(Caption()) && CanFocus()) {
        SetFocus();
        // The click depends on the focus having really arrived; the character counts as handled
        // either way.
        if (Focused()) Click();
        message.Result = 1;
        return;
      }
      TButtonControl::WndProc(message);
      return;
    }
    default:
      TButtonControl::WndProc(message);
  }
}

// --- Check boxes and radio buttons ------------------------------------------------

TCommonCheckBox::TCommonCheckBox(TComponent* owner) : TCommonControl(owner) {
  ControlStyle = csSetCaption;
  SetButtonKind(bkCheckBox);
  SetTabStop(true);
}

void TCommonCheckBox::SetChecked(bool value) {
  FChecked = value;
  if (HandleAllocated()) Perform(BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED);
}

void TCommonCheckBox::CreateWnd() {
  TCommonControl::CreateWnd();
  // A new window starts unchecked, so the state held in FChecked is sent to it here, including one
  // set before the window existed.
  Perform(BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED);
}

bool TCommonCheckBox::GetPreferredSize(int32_t& width, int32_t& height) {
  std::string plain = StripHotkey(Caption());
  if (plain.empty()) {
    width = 20, height = 16;
    return true;
  }
  TRect r;
  GetFontTextRect(plain, *Font(), r);
  // A caption measuring 50 x 13 gives 72 x 16: 22 is added to the width, and the height is at
  // least 16.
  width = r.Width() + 22;
  height = std::max(r.Height(), 16);
  return true;
}

void TCommonCheckBox::WndProc(TMessage& message) {
  // Read from the right, the caption stands left of the box.
  if (message.Msg == CM_BIDIMODECHANGED) LeftText = UseRightToLeftAlignment();
  if (message.Msg == WM_ERASEBKGND &&
      !(DesignHook && HandleAllocated() && DesignHook(this, WindowHandle(), message))) {
    auto* dc = reinterpret_cast<HDC>(message.WParam);
    if (dc) {
      dc->Brush.SetStyle(bsSolid);
      dc->Brush.SetColor(Color() == clBtnFace ? SchemeColors.Face : Color());
      dc->FillRect(GetClientRect());
    }
    // A result of 1 reports the background as erased, also when no canvas came with the message.
    message.Result = 1;
    return;
  }
  TCommonControl::WndProc(message);
}

TCommonRadioButton::TCommonRadioButton(TComponent* owner) : TCommonCheckBox(owner) {
  SetButtonKind(bkRadioButton);
  // A new radio button is unchecked, so it gives up the tab stop that the check box constructor
  // has just set.
  SetTabStop(false);
}

void TCommonRadioButton::SetChecked(bool value) {
  TCommonCheckBox::SetChecked(value);
  SetTabStop(value);
}

// --- TMemoControl -------------------------------------------------------------------

void TMemoControl::WndProc(TMessage& message) {
  if (OfferToDesignHook(this, DesignHook, message)) return;
  TMemo::WndProc(message);
  if (message.Msg == WM_SETFOCUS) RememberFocusPath(this);
}
