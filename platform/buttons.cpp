/*
 * Turns mouse and keyboard input into clicks and draws the three button kinds. DefaultHandler
 * tracks the press: the mouse sets FTracking and FPressed, Space sets FPressed alone. A finished
 * press goes to Clicked, which sends CN_COMMAND through the virtual WndProc and so ends in the
 * Click of the derived class; accelerators and dialog keys call Click from WndProc directly.
 * Painting reads FPressed and FCheckState, so a change to either is followed by Invalidate.
 */
#include "platform/buttons.h"

#include <algorithm>
#include <string>

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/menus.h"

namespace {

// LineTo leaves out its end point: a line from (0, 12) to (0, 0) paints rows 12 to 1. Bevel picks
// its directions and ends by that.
void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor color) {
  dc->Pen.SetColor(color);
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

// The classic two-ring border: raised (light top-left) or sunken.
void Bevel(HDC dc, const TRect& r, bool sunken) {
  int32_t x2 = r.Right - 1, y2 = r.Bottom - 1;
  TColor outerLight = sunken ? clBtnShadow : clBtnHighlight;
  TColor outerDark = sunken ? clBtnHighlight : cl3DDkShadow;
  TColor innerLight = sunken ? cl3DDkShadow : cl3DLight;
  TColor innerDark = sunken ? cl3DLight : clBtnShadow;
  Line(dc, r.Left, y2, r.Left, r.Top, outerLight);
  Line(dc, r.Left, r.Top, x2, r.Top, outerLight);
  Line(dc, x2, r.Top, x2, y2, outerDark);
  // Drawn last and one pixel longer, so the dark edge owns both bottom corners. In a 13-pixel box
  // at 0 the left line paints rows 12 to 1, the top columns 0 to 11, and this one columns 0 to 12.
  Line(dc, r.Left, y2, x2 + 1, y2, outerDark);
  Line(dc, r.Left + 1, y2 - 1, r.Left + 1, r.Top + 1, innerLight);
  Line(dc, r.Left + 1, r.Top + 1, x2 - 1, r.Top + 1, innerLight);
  Line(dc, x2 - 1, r.Top + 1, x2 - 1, y2 - 1, innerDark);
  Line(dc, r.Left + 1, y2 - 1, x2, y2 - 1, innerDark);
}

// The caption without its accelerator marker ("&&" stays one "&").
std::string PlainCaption(const std::string& caption) {
  std::string plain;
  for (size_t i = 0; i < caption.size(); ++i) {
    // Skips the marker and keeps what follows it: "&File" gives "File", "A&&B" gives "A&B". An "&"
    // at the very end has nothing to mark and is kept.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}

// Draws Caption with its top-left at (X, Y), its accelerator letter
// underlined as the labels beside it show theirs; Extent is the plain text's.
void DrawCaption(HDC dc, int32_t x, int32_t y, const TSize& extent, const std::string& caption) {
  // Needs a clear brush, or TextRect would fill the text's bounds. The caption goes in with its
  // markers, since they make the underline.
  dc->TextRect({x, y, x + extent.cx, y + extent.cy}, caption, tfSingleLine | tfNoClip);
}

}  // namespace

// --- TButtonControl ----------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
  ControlStyle = csSetCaption | csOpaque | csDoubleClicks;
  SetColor(clBtnFace);
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TButtonControl::SetButtonKind(TButtonKind value) {
  if (value == FButtonKind) return;
  FButtonKind = value;
  Invalidate();
}

void TButtonControl::Clicked() {
  // The notification code sits in the high word, where WndProc looks for it. The call is direct,
  // so Click has run when this returns.
  TMessage message{CN_COMMAND, static_cast<WPARAM>(BN_CLICKED) << 16, 0, 0};
  WndProc(message);
}

void TButtonControl::WndProc(TMessage& message) {
  if (message.Msg == CN_COMMAND) {
    if (HiWord(message.WParam) == BN_CLICKED) Click();
    return;
  }
  if (message.Msg == CM_DIALOGCHAR) {
    // Alt and the underlined letter: a push button is clicked; a check box
    // or radio button takes the focus and then the click.
    message.Result = 0;
    if (!IsAccel(static_cast<uint32_t>(message.WParam), Caption()) || !CanFocus()) return;
    if (FButtonKind != bkPushButton) {
      SetFocus();
      // Handlers run by the focus change may have sent the focus elsewhere; then there is no click
      // and the key counts as unused.
      if (!Focused()) return;
    }
    Click();
    message.Result = 1;
    return;
  }
  TWinControl::WndProc(message);
}

void TButtonControl::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case BM_GETCHECK:
      message.Result = FCheckState ? BST_CHECKED : BST_UNCHECKED;
      return;
    case BM_SETCHECK:
      // Anything other than BST_CHECKED clears the mark, and setting the same state again costs no
      // repaint.
      if (FCheckState != (message.WParam == BST_CHECKED)) {
        FCheckState = message.WParam == BST_CHECKED;
        Invalidate();
      }
      return;
    case WM_GETDLGCODE: {
      uint32_t code = DLGC_BUTTON;
      if (FButtonKind == bkRadioButton) code |= DLGC_RADIOBUTTON;
      if (FButtonKind == bkPushButton) code |= IsDefaultLook() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
      message.Result = code;
    }
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A disabled button takes no press, whoever delivers the mouse.
      if (!Enabled()) return;
      if (CanFocus() && !Focused()) SetFocus();
      FTracking = FPressed = true;
      // The button window holds the mouse itself until the release.
      if (HandleAllocated()) SetCapture(WindowHandle());
      Invalidate();
      return;
    case WM_MOUSEMOVE:
      if (FTracking) {
        TPoint p = LParamToPoint(message.LParam);
        bool inside = p.X >= 0 && p.Y >= 0 && p.X < Width() && p.Y < Height();
        if (inside != FPressed) FPressed = inside, Invalidate();
      }
      return;
    case WM_LBUTTONUP:
      if (FTracking) {
        bool click = FPressed;
        // Cleared before the capture is released, so that the WM_CAPTURECHANGED this causes finds
        // no press to cancel. Clicked comes last because its handlers may run for long or change
        // the focus.
        FTracking = FPressed = false;
        if (GetCapture() == WindowHandle()) ReleaseCapture();
        Invalidate();
        if (click) Clicked();
      }
      return;
    case WM_CAPTURECHANGED:
      if (FTracking) FTracking = FPressed = false, Invalidate();
      return;
    case WM_KEYDOWN:
      if (message.WParam == VK_SPACE && !FPressed) FPressed = true, Invalidate();
      return;
    case WM_KEYUP:
      // While the mouse is also down, its release decides about the click, not this key.
      if (message.WParam == VK_SPACE && FPressed && !FTracking) {
        FPressed = false;
        Invalidate();
        Clicked();
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The release of Space would go to the newly focused window, so the press is dropped. A
      // mouse press stays, as the capture still brings its release here.
      if (message.Msg == WM_KILLFOCUS && FPressed && !FTracking) FPressed = false;
      Invalidate();
      TWinControl::DefaultHandler(message);
      return;
    default:
      TWinControl::DefaultHandler(message);
  }
}

void TButtonControl::PaintWindow(HDC dc) {
  if (FButtonKind == bkPushButton) {
    PaintPushButton(dc);
    return;
  }
  TRect client = GetClientRect();
  const int32_t box = 13;
  int32_t boxLeft = LeftText ? client.Right - box : 0;
  int32_t boxTop = (client.Height() - box) / 2;
  TRect b{boxLeft, boxTop, boxLeft + box, boxTop + box};
  TColor fill = (FPressed || !Enabled()) ? clBtnFace : clWindow;
  TColor mark = Enabled() ? clWindowText : clGrayText;
  if (FButtonKind == bkCheckBox) {
    dc->Brush.SetStyle(bsSolid);
    dc->Brush.SetColor(fill);
    // Leaves out the two outer pixels on each side, which Bevel's rings cover.
    dc->FillRect({b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2});
    Bevel(dc, b, true);
    if (FCheckState) {
      // A seven-pixel tick, three pixels thick.
      for (int32_t i = 0; i < 7; ++i) {
        int32_t x = b.Left + 3 + i;
        // Counted from the box's top, the strokes start at 5, 6, 7 and then rise through 6, 5, 4
        // to 3, while x runs from 3 to 9.
        int32_t y = i < 3 ? b.Top + 5 + i : b.Top + 7 - (i - 2);
        Line(dc, x, y, x, y + 3, mark);
      }
    }
  } else {
    dc->AntiAliasing = true;
    dc->Pen.SetColor(clBtnShadow);
    dc->Brush.SetStyle(bsSolid);
    dc->Brush.SetColor(fill);
    dc->Ellipse(b.Left, b.Top, b.Right, b.Bottom);
    if (FCheckState) {
      dc->Pen.SetColor(mark);
      dc->Brush.SetColor(mark);
      dc->Ellipse(b.Left + 4, b.Top + 4, b.Right - 4, b.Bottom - 4);
    }
    dc->AntiAliasing = false;
  }
  std::string caption = PlainCaption(Caption());
  if (caption.empty()) return;
  dc->Font.Assign(Font());
  dc->Font.SetColor(Enabled() ? Font()->GetColor() : clGrayText);
  dc->Brush.SetStyle(bsClear);
  TSize extent = dc->TextExtent(caption);
  int32_t x = LeftText ? boxLeft - 4 - extent.cx : box + 4;
  int32_t y = (client.Height() - extent.cy) / 2;
  DrawCaption(dc, x, y, extent, Caption());
  if (Focused()) dc->DrawFocusRect({x - 1, y, x + extent.cx + 1, y + extent.cy});
}

void TButtonControl::PaintPushButton(HDC dc) {
  TRect r = GetClientRect();
  dc->Brush.SetStyle(bsSolid);
  dc->Brush.SetColor(clBtnFace);
  dc->FillRect(r);
  // The extra frame takes one pixel from r on each side, and everything below is placed by the
  // smaller r: 75 by 25 leaves {1, 1, 74, 24}.
  if (IsDefaultLook() || Focused()) {
    dc->Brush.SetColor(cl3DDkShadow);
    dc->FrameRect(r);
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  if (FPressed) {
    dc->Brush.SetColor(clBtnShadow);
    dc->FrameRect(r);
  } else {
    Bevel(dc, r, false);
  }
  std::string caption = PlainCaption(Caption());
  dc->Font.Assign(Font());
  dc->Font.SetColor(Enabled() ? clBtnText : clGrayText);
  dc->Brush.SetStyle(bsClear);
  TSize extent = dc->TextExtent(caption);
  int32_t shift = FPressed ? 1 : 0;
  int32_t x = (r.Left + r.Right - extent.cx) / 2 + shift;
  int32_t y = (r.Top + r.Bottom - extent.cy) / 2 + shift;
  DrawCaption(dc, x, y, extent, Caption());
  if (Focused()) dc->DrawFocusRect({r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3});
}

// --- TButton ------------------------------------------------------------------------

TButton::TButton(TComponent* owner) : TButtonControl(owner) {}

void TButton::Click() {
  // Set before the inherited Click, so that code run by the click finds the form's result in place
  // and can replace it.
  if (ModalResult != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
  TButtonControl::Click();
}

// Decides both the drawn frame and whether Enter is taken in WndProc, so the button that looks
// like the default is the one Enter presses.
bool TButton::IsDefaultLook() const {
  // A disabled button ignores Enter, so it must not look as if it took it.
  if (!Enabled()) return false;
  if (Focused()) return true;
  if (!Default) return false;
  // Another push button with the focus takes the default look.
  TWinControl* focused = FindControl(GetFocus());
  auto* other = dynamic_cast<TButtonControl*>(focused);
  // A focused edit or check box leaves the role with the Default button; a focused push button
  // takes it over.
  return !other || other == this || other->ButtonKind() != bkPushButton;
}

void TButton::WndProc(TMessage& message) {
  if (message.Msg == CM_DIALOGKEY) {
    uint16_t key = static_cast<uint16_t>(message.WParam);
    // GetKeyState is negative while a key is held, so this means neither Ctrl nor Alt is down.
    bool plain = GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    if (plain && ((key == VK_RETURN && IsDefaultLook()) || (key == VK_ESCAPE && Cancel)) && Showing() &&
        Enabled()) {
      Click();
      message.Result = 1;
      return;
    }
  }
  TButtonControl::WndProc(message);
}
