/*
 * Shows a popup window and waits in a nested message loop until it is hidden, then answers whether
 * it was accepted. Popup sets the shared state, places the window, pumps messages and clears the
 * state on both ways out. Closing only hides the window, which ends the loop, so ClosePopup can be
 * called from anywhere. FilterMessage acts on queued messages before they are dispatched, while
 * WndProc handles what reaches the window itself.
 */
#include "widgets/popup_widget.h"

#include "foundation/geometry.h"
#include "platform/forms.h"
#include "widgets/mouse_handler.h"
#include "widgets/mouse_presses.h"
#include "widgets/widget_focus.h"
#include "widgets/widget_messages.h"

TPopupWidget::TPopupWidget(TComponent* owner) : TWidget(owner) {
  SetColor(clWindow);
  Activation = waNoActivate;
}

TPopupWidget::~TPopupWidget() {
  Destroying();
  MouseHandler()->RemovePopup(this);
}

void TPopupWidget::GetNCMargins(TRect& margins) {
  // Signed offsets of the edges: with BorderWidth 2 the left and top are -2, the right and bottom
  // 2.
  margins = {-BorderWidth, -BorderWidth, BorderWidth, BorderWidth};
}

void TPopupWidget::CreateParams(TCreateParams& params) {
  TWidget::CreateParams(params);
  params.Caption = Text();
  params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (TabStop()) params.Style |= WS_TABSTOP;
  if (!Enabled()) params.Style |= WS_DISABLED;
  params.ExStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_CONTROLPARENT;
  params.WndParent = ParentWindow() ? ParentWindow() : (Application ? Application->Handle() : 0);
  params.WindowClassStyle = CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  params.Popup = TPopupKind::DropDown;
}

void TPopupWidget::ClosePopup() { SetVisible(false); }

bool TPopupWidget::Popup(int32_t x, int32_t y, TControl* anchor) {
  // A nested call must leave Accepted and FAnchor of the running loop untouched.
  if (PoppedUp) return false;
  HWND owner = Application ? Application->Handle() : 0;
  if (auto* win = dynamic_cast<TWinControl*>(anchor))
    owner = win->Handle();
  else if (anchor && anchor->Parent())
    owner = anchor->Parent()->Handle();
  SetParentWindowHandle(owner);
  // Accepted starts true and only Esc clears it, so a press outside or a lost activation also
  // counts as accepted.
  Accepted = true;
  PoppedUp = true;
  FAnchor = anchor;
  try {
    TRect r{x, y, x + Width(), y + Height()};
    TRect desktop = Screen ? Screen->DesktopRect() : r;
    TRect moved = MoveRectInside(r, desktop);
    // Only a popup that the desktop edge pushed back can need another side; one that fits stays
    // where it was asked for.
    if (anchor && !(moved == r)) {
      TRect a;
      if (auto* win = dynamic_cast<TWinControl*>(anchor)) {
        TPoint o = win->ClientToScreen({0, 0});
        TRect cr = win->ClientRect();
        a = {o.X, o.Y, o.X + cr.Width(), o.Y + cr.Height()};
      } else if (anchor->Parent()) {
        TPoint o = anchor->Parent()->ClientOrigin();
        a = OffsetRectByPoint(anchor->BoundsRect(), o);
      }
      if (RectsOverlap(moved, a)) {
        // The axis with the smaller overlap is the side the popup was meant to sit on, and it
        // flips across the anchor there. Example: desktop bottom 800, anchor from 760 to 780,
        // popup asked for at 780 with height 100. Its vertical overlap is 0 and its centre lies
        // below the anchor's, so top becomes 760 - 100 = 660.
        int32_t horizontal = std::min(r.Right, a.Right) - std::max(r.Left, a.Left);
        int32_t vertical = std::min(r.Bottom, a.Bottom) - std::max(r.Top, a.Top);
        TRect s = r;
        if (horizontal < vertical) {
          int32_t left = a.Left + a.Right >= r.Left + r.Right ? a.Right : a.Left - r.Width();
          s = {left, r.Top, left + r.Width(), r.Bottom};
        } else {
          int32_t top = a.Top + a.Bottom >= r.Top + r.Bottom ? a.Bottom : a.Top - r.Height();
          s = {r.Left, top, r.Right, top + r.Height()};
        }
        // The flipped place may leave the desktop too, so it is moved inside again, even if that
        // covers the anchor.
        moved = MoveRectInside(s, desktop);
      }
    }
    SetBoundsRect(moved);
    MouseHandler()->AddPopup(this);
    SetVisible(true);
    if (FocusTarget && ChildHadFocus && FocusTarget->HandleAllocated())
      ::SetFocus(FocusTarget->WindowHandle());
    while (Visible() && Application && !Application->Terminated()) Application->HandleMessage();
  } catch (...) {
    // The same cleanup as below: a PoppedUp left true would make each later call return false at
    // once.
    MouseHandler()->RemovePopup(this);
    SetVisible(false);
    PoppedUp = false, ChildHadFocus = false, FAnchor = nullptr;
    throw;
  }
  MouseHandler()->RemovePopup(this);
  // The loop also ends when the application terminates, with the popup still visible.
  SetVisible(false);
  PoppedUp = false, ChildHadFocus = false, FAnchor = nullptr;
  return Accepted;
}

// The loop's filtering of queued messages (the mouse handler's hook calls it
// for the innermost popup): true means the message is not dispatched.
bool TPopupWidget::FilterMessage(TMsg& msg) {
  HWND own = HandleAllocated() ? WindowHandle() : 0;
  auto inside = [own](HWND w) { return w && (w == own || IsChild(own, w)); };
  if (IsMouseButtonPress(msg.message)) {
    // While some window has the mouse captured, or for a press within the popup, the message takes
    // its normal course.
    if (GetCapture() || inside(msg.hwnd)) return false;
    TControl* under = FindDragTarget(msg.pt, true);
    bool onAnchor = false;
    for (TControl* c = under; c && FAnchor && !onAnchor; c = c->Parent()) onAnchor = c == FAnchor;
    // A press on the anchor is swallowed, so it closes the popup without also pressing the anchor;
    // other presses are posted again.
    if (!onAnchor) MouseHandler()->RepostPress(msg);
    ClosePopup();
    return true;
  }
  if (msg.message >= WM_KEYDOWN && msg.message <= WM_KEYLAST) {
    // Esc's press closes the popup; its release and character are swallowed
    // without closing anything, so that one Esc closes one nested popup.
    if (msg.wParam == VK_ESCAPE) {
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        Accepted = false;
        ClosePopup();
      }
      return true;
    }
    // A key meant for a window outside the popup is the popup's while it is
    // open: its focus target's or its own, never the window underneath.
    if (!inside(msg.hwnd) && own) {
      HWND target = FocusTarget && FocusTarget->HandleAllocated() ? FocusTarget->WindowHandle() : own;
      // Key presses are first offered as CM_CHILDKEY, and a nonzero answer consumes them; releases
      // and characters are only redirected.
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
        if (TWinControl* control = FindControl(target))
          if (control->Perform(CM_CHILDKEY, msg.wParam, reinterpret_cast<LPARAM>(control)) != 0) return true;
      msg.hwnd = target;
    }
    return false;
  }
  if (msg.message == WM_MOUSEWHEEL && !GetCapture()) {
    TControl* under = FindDragTarget(msg.pt, true);
    for (TControl* c = under; c; c = c->Parent())
      if (c == this) {
        // A control without a window passes the wheel to its parent, which exists because the walk
        // up from it reached this popup.
        TWinControl* to =
            dynamic_cast<TWinControl*>(under) ? static_cast<TWinControl*>(under) : under->Parent();
        to->Perform(msg.message, msg.wParam, msg.lParam);
        return true;
      }
    // A wheel turn outside the popup is consumed, so nothing underneath scrolls.
    return true;
  }
  return false;
}

// Alt alone is reported as handled; a key pressed with Alt held is turned into its character and
// tried as an accelerator.
void TPopupWidget::UnhandledKey(TMessage& message) {
  uint16_t key = static_cast<uint16_t>(message.WParam);
  if (key == VK_MENU) {
    message.Result = 1;
    return;
  }
  if (GetKeyState(VK_MENU) < 0)
    if (uint32_t ch = MapVirtualKeyToChar(key)) message.Result = Perform(CM_DIALOGCHAR, ch);
}

void TPopupWidget::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_WIDGET_CLOSEPOPUP:
      ClosePopup();
      return;
    case WM_ACTIVATE:
      TWidget::WndProc(message);
      // Posted, not called, so that the window is hidden after the activation change has run its
      // course.
      if (LoWord(message.WParam) == WA_INACTIVE && HandleAllocated())
        PostMessage(WindowHandle(), WM_WIDGET_CLOSEPOPUP, 0, 0);
      return;
    case WM_ACTIVATEAPP:
      TWidget::WndProc(message);
      if (message.WParam == 0) ClosePopup();
      return;
    case WM_CLOSE:
      TWidget::WndProc(message);
      ClosePopup();
      return;
    case WM_KEYDOWN:
      if (message.WParam == VK_ESCAPE) {
        Accepted = false;
        ClosePopup();
        message.Result = 1;
        return;
      }
      // Accepted is left true here, unlike for Esc.
      if (message.WParam == VK_RETURN && GetKeyState(VK_CONTROL) < 0) {
        ClosePopup();
        message.Result = 1;
        return;
      }
      break;
    case WM_MOUSEACTIVATE:
      message.Result = MA_NOACTIVATE;
      return;
    case CM_SHOWINGCHANGED:
      // Keyboard focus must not stay in a window that is no longer showing.
      if (!Showing() && ContainsFocus()) ::SetFocus(HWND(0));
      break;
    default:
      break;
  }
  TWidget::WndProc(message);
}
