// The control tree's own logic: bounds, alignment, visibility, the mouse and
// key messages of the class library's controls, painting of windowless
// children. What touches the window system is in the back-end (platform/qt/).
#include "platform/controls.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/form_system.h"
#include "platform/forms.h"
#include "platform/window_registry.h"
#include "platform/window_system.h"

namespace {
TShiftState MouseShift(WPARAM keys) { return KeysToShiftState(static_cast<uint32_t>(keys)); }

// The wheel message lies inside this range as well, so callers that treat it differently, such as
// TWinControl::WndProc, have to exclude it themselves.
bool IsClientMouseMessage(uint32_t msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

// Edges are half-open, so rectangles that merely touch do not intersect: with a.Right = 10 and
// b.Left = 10 the test is 10 < 10 and fails. An empty rectangle intersects nothing for the same
// reason.
bool Intersects(const TRect& a, const TRect& b) {
  return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
         std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

// Stores a changed property and announces it to the control with Notice.
template <class T>
void ChangeProperty(TControl& control, T& field, const T& value, uint32_t notice) {
  // An equal value sends no notice, which saves repaints and ends the chain when a handler sets
  // the same value again. The field is stored before the notice because the handlers read the new
  // value back from the control.
  if (value == field) return;
  field = value;
  control.Perform(notice);
}

// A "take it from the parent" flag: only turning it on asks for the parent's
// value again.
void ChangeParentFlag(TControl& control, bool& flag, bool value, uint32_t notice) {
  // The flag has to be set before the notice goes out, since the CM_PARENT... handlers in
  // TControl::WndProc ignore the message while it is false. Turning the flag off keeps the value
  // last taken from the parent.
  if (value == flag) return;
  flag = value;
  if (value) control.Perform(notice);
}
}  // namespace

// --- TControl -----------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // Changes to the font object arrive through this hook, so code that edits the font in place and
  // code that calls SetFont both end up in FontChanged.
  FFont.OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl() {
  Destroying();
  ControlDestroyed(this);
  // A windowed control has already left its parent in ~TWinControl, and RemoveControl set FParent
  // to null there, so this step does its work for windowless controls.
  if (FParent) FParent->RemoveControl(this);
}

// FParent itself is written by InsertControl and RemoveControl, which keep it in step with the
// parent's lists. A null parent just takes the control out of the tree.
void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

// A limit of 0 means no limit. ConstrainedResize gets the four values by reference and may change
// them, and both ConstrainSize and the WM_GETMINMAXINFO handler ask here, so sizes set by code and
// sizes dragged by the user obey the same limits.
void TControl::GetSizeLimits(int32_t& minWidth, int32_t& minHeight, int32_t& maxWidth, int32_t& maxHeight) {
  minWidth = Constraints.MinWidth;
  minHeight = Constraints.MinHeight;
  maxWidth = Constraints.MaxWidth;
  maxHeight = Constraints.MaxHeight;
  ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
}

void TControl::ConstrainedResize(int32_t&, int32_t&, int32_t&, int32_t&) {}

// The maximum is applied after the minimum and wins when the two conflict: with a minimum of 100,
// a maximum of 80 and a width of 50, the width goes to 100 and then to 80. The last two tests keep
// a size from going negative when no minimum is set.
void TControl::ConstrainSize(int32_t& width, int32_t& height) {
  int32_t minWidth, minHeight, maxWidth, maxHeight;
  GetSizeLimits(minWidth, minHeight, maxWidth, maxHeight);
  if (minWidth > 0 && width < minWidth) width = minWidth;
  if (maxWidth > 0 && width > maxWidth) width = maxWidth;
  if (minHeight > 0 && height < minHeight) height = minHeight;
  if (maxHeight > 0 && height > maxHeight) height = maxHeight;
  if (width < 0) width = 0;
  if (height < 0) height = 0;
}

void TControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  // Limits come before the comparison, so a request that is cut back to the present size counts as
  // no change and causes neither a repaint nor a new alignment.
  ConstrainSize(width, height);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  bool resized = width != FWidth || height != FHeight;
  // Invalidate works from the current bounds, so it is called once for the area being left and
  // again, after the fields change, for the area being taken.
  Invalidate();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  Invalidate();
  RequestAlign();
  if (resized) Resize();
}

TRect TControl::GetClientRect() const { return {0, 0, FWidth, FHeight}; }

// The frame, meaning outer size less client size, is added to the wanted client size. An outer
// width of 200 with a client width of 190 and a request for 300 gives 200 - 190 + 300 = 310.
void TControl::SetClientSize(int32_t width, int32_t height) {
  TRect client = GetClientRect();
  SetBounds(FLeft, FTop, FWidth - client.Width() + width, FHeight - client.Height() + height);
}

// The sum climbs the parent chain. A windowed parent answers with the corner of its client area,
// not of its frame, so Left and Top of a child count from inside the parent's border. Without a
// parent they are taken as screen coordinates.
TPoint TControl::ClientOrigin() const {
  if (!FParent) return {FLeft, FTop};
  TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& p) const {
  TPoint o = ClientOrigin();
  return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& p) const {
  TPoint o = ClientOrigin();
  return {p.X - o.X, p.Y - o.Y};
}

void TControl::SetAlign(TAlign value) {
  if (value == FAlign) return;
  FAlign = value;
  // Docking decides the position from here on, so the anchors go back to left and top. If the
  // control is later set to alNone it starts with those anchors, not with the ones it had before.
  if (value != alNone && value != alCustom) FAnchors = TAnchors{akLeft, akTop};
  RequestAlign();
}

// Nothing moves at this point. Anchors are read by the parent's AlignAndAnchor the next time its
// client size changes.
void TControl::SetAnchors(TAnchors value) { FAnchors = value; }

void TControl::RequestAlign() {
  if (FParent) FParent->Realign();
}

void TControl::SetVisible(bool value) {
  if (value == FVisible) return;
  // Hiding has to invalidate first, because Invalidate ignores a control whose FVisible is already
  // false and the old picture would stay on the parent. When the control is being shown, the
  // CM_VISIBLECHANGED handler takes care of the repaint.
  if (!value) Invalidate();
  FVisible = value;
  Perform(CM_VISIBLECHANGED, value ? 1 : 0, 0);
  RequestAlign();
}

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool value) { ChangeProperty(*this, FEnabled, value, CM_ENABLEDCHANGED); }

void TControl::SetColor(TColor value) {
  // Setting the colour the control already has returns before FParentColor is cleared, so a
  // control that follows its parent goes on following it.
  if (value == FColor) return;
  FParentColor = false;
  ChangeProperty(*this, FColor, value, CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
  ChangeParentFlag(*this, FParentColor, value, CM_PARENTCOLORCHANGED);
}

// The contents are copied into FFont and the object itself stays, along with its OnChange hook.
// The flag and the notice are therefore left to FontChanged. The cast is there because Assign
// takes a non-const pointer.
void TControl::SetFont(const TFont& font) { FFont.Assign(const_cast<TFont*>(&font)); }

void TControl::FontChanged(TObject*) {
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value) {
  ChangeParentFlag(*this, FParentFont, value, CM_PARENTFONTCHANGED);
}

void TControl::SetText(const std::string& value) { ChangeProperty(*this, FText, value, CM_TEXTCHANGED); }

void TControl::SetShowHint(bool value) {
  // Choosing a value explicitly ends the inheritance even if it equals the present one, so the
  // flag is cleared before the comparison inside ChangeProperty.
  FParentShowHint = false;
  ChangeProperty(*this, FShowHint, value, CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
  ChangeParentFlag(*this, FParentShowHint, value, CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode value) {
  FParentBiDiMode = false;
  ChangeProperty(*this, FBiDiMode, value, CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool value) {
  ChangeParentFlag(*this, FParentBiDiMode, value, CM_PARENTBIDIMODECHANGED);
}

void TControl::SetPopupMenu(TComponent* menu) {
  if (menu == FPopupMenu) return;
  // The menu is not owned here. Registering for its free notification lets Notification set the
  // pointer to null when the menu goes away, and the registration with the previous menu is
  // withdrawn first.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = menu;
  if (menu) menu->FreeNotification(this);
}

void TControl::SetCursor(TCursor value) {
  if (value == FCursor) return;
  FCursor = value;
  Perform(CM_CURSORCHANGED);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FPopupMenu) FPopupMenu = nullptr;
}

// The message goes straight into WndProc and is finished when this returns, with no queue between.
// Pointers passed in the parameters may therefore refer to the caller's local variables.
LRESULT TControl::Perform(uint32_t msg, WPARAM wParam, LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::DefaultHandler(TMessage& message) { message.Result = 0; }

// A windowless control has no surface of its own, so the parent is asked to repaint the rectangle
// it covers, given in the parent's client coordinates. Hidden or empty controls ask for nothing.
void TControl::Invalidate() {
  if (FParent && FVisible && FWidth > 0 && FHeight > 0) FParent->InvalidateRect(BoundsRect());
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (!FParent) {
    // A top-level window comes in front of the others, active.
    auto* win = dynamic_cast<TWinControl*>(this);
    if (win && win->HandleAllocated() && IsWindowVisible(win->WindowHandle()))
      FormSystem().BringToFront(win->WindowHandle());
    return;
  }
  // List order is stacking order: PaintControls runs forward and ControlAtPos backward, so the
  // last entry is on top both for the eye and for the mouse. The tab order is a separate list and
  // does not change here.
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.push_back(this);
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.insert(list.begin(), this);
  Invalidate();
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool value) {
  // A control can give up its own capture but not another's: setting false while a different
  // control holds the mouse matches the present state and returns.
  if (MouseCapture() == value) return;
  SetCaptureControl(value ? this : nullptr);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// A press ends a capture that another control holds.
void TControl::SendCancelMode() {
  TControl* capture = GetCaptureControl();
  if (capture && capture != this) capture->Perform(WM_CANCELMODE);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

void TControl::MouseWheelHandler(TMessage& message) {
  // The wheel goes to the form's active control and not to the control that received the message.
  // From there CM_MOUSEWHEEL climbs from parent to parent until a handler reports it as handled. A
  // control without a form, and the form itself, start the climb at themselves.
  TCustomForm* form = GetParentForm(this);
  if (form && form != this) {
    TControl* target = form->ActiveControl();
    if (!target) target = form;
    message.Result = target->Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
  } else {
    message.Result = Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
  }
}

void TControl::DoMouseDown(TMessage& message, TMouseButton button, TShiftState extra) {
  if (ControlStyle & csNoStdEvents) return;
  TShiftState shift = MouseShift(message.WParam);
  if (extra.Contains(ssDouble)) shift.Include(ssDouble);
  MouseDown(button, shift, GetXLParam(message.LParam), GetYLParam(message.LParam));
}

void TControl::DoMouseUp(TMessage& message, TMouseButton button) {
  if (ControlStyle & csNoStdEvents) return;
  MouseUp(button, MouseShift(message.WParam), GetXLParam(message.LParam), GetYLParam(message.LParam));
}

void TControl::HandleMouseMessage(TMessage& message) {
  uint32_t msg = message.Msg;
  if (!(ControlStyle & csDoubleClicks) &&
      (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK)) {
    // The distance from double-click to press is 2 for the left, right and middle buttons alike
    // (0x203 - 0x201, 0x206 - 0x204, 0x209 - 0x207), so one subtraction serves all three. The
    // message is changed too, so DefaultHandler also sees a plain press.
    msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    message.Msg = msg;
  }
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) ControlState |= csLButtonDown;
  if (msg == WM_LBUTTONUP) ControlState &= ~csLButtonDown;
  switch (msg) {
    case WM_MOUSEMOVE:
      DefaultHandler(message);
      if (!(ControlStyle & csNoStdEvents))
        MouseMove(MouseShift(message.WParam), GetXLParam(message.LParam), GetYLParam(message.LParam));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SendCancelMode();
      DefaultHandler(message);
      // With the mouse captured, the release arrives here even if the pointer has left the control
      // by then. Without it csClicked could stay set after a press that was dragged away.
      if (ControlStyle & csCaptureMouse) SetMouseCapture(true);
      if (msg == WM_LBUTTONDOWN) {
        // A press arms the click and the release uses it up. The double-click branch does not arm
        // it, so a fast pair gives MouseDown, Click, MouseUp, DblClick, MouseDown with ssDouble,
        // and finally MouseUp without a second Click.
        if (ControlStyle & csClickEvents) ControlState |= csClicked;
        DoMouseDown(message, mbLeft, {});
      } else {
        if (ControlStyle & csClickEvents) DblClick();
        DoMouseDown(message, mbLeft, {ssDouble});
      }
      break;
    case WM_LBUTTONUP: {
      DefaultHandler(message);
      // Capture is released and csClicked cleared before Click runs, so a handler that opens
      // another window or pumps messages does not do so with the mouse still held or the click
      // still armed.
      if (ControlStyle & csCaptureMouse) SetMouseCapture(false);
      if (ControlState & csClicked) {
        ControlState &= ~csClicked;
        TRect r = GetClientRect();
        int32_t x = GetXLParam(message.LParam), y = GetYLParam(message.LParam);
        // Letting go outside the client area cancels the click, while MouseUp is still reported
        // below. The bounds are half-open: in a control 50 wide, x = 49 clicks and x = 50 does
        // not.
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) Click();
      }
      DoMouseUp(message, mbLeft);
      break;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      DefaultHandler(message);
      DoMouseDown(message, mbRight, msg == WM_RBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
      break;
    case WM_RBUTTONUP:
      DefaultHandler(message);
      DoMouseUp(message, mbRight);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      DefaultHandler(message);
      DoMouseDown(message, mbMiddle, msg == WM_MBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
      break;
    case WM_MBUTTONUP:
      DefaultHandler(message);
      DoMouseUp(message, mbMiddle);
      break;
    case WM_MOUSEWHEEL:
      MouseWheelHandler(message);
      if (message.Result == 0) DefaultHandler(message);
      break;
    default:
      DefaultHandler(message);
      break;
  }
}

void TControl::WndProc(TMessage& message) {
  if (IsClientMouseMessage(message.Msg)) {
    HandleMouseMessage(message);
    return;
  }
  switch (message.Msg) {
    case CM_HITTEST:
      message.Result = HTCLIENT;
      return;
    // The control's own handler comes first and the parent is asked if it declines. The result is
    // 1 as soon as one level handles the wheel, and MouseWheelHandler passes that result back to
    // the original message.
    case CM_MOUSEWHEEL: {
      TPoint pos = LParamToPoint(message.LParam);
      message.Result = 0;
      if (DoMouseWheel(MouseShift(message.WParam), GetWheelDelta(message.WParam), pos))
        message.Result = 1;
      else if (FParent)
        message.Result = FParent->Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
      return;
    }
    case WM_CANCELMODE:
      if (MouseCapture()) SetMouseCapture(false);
      DefaultHandler(message);
      return;
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      Invalidate();
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont && FParent) {
        FFont.Assign(FParent->Font());
        // Assigning the font runs FontChanged, which treats the change as an explicit choice and
        // clears the flag. It is set again so that the control keeps following its parent; the
        // colour and reading-direction cases below do the same after their setters.
        FParentFont = true;
      }
      return;
    case CM_PARENTCOLORCHANGED:
      if (FParentColor && FParent) {
        SetColor(FParent->Color());
        FParentColor = true;
      }
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (FParentShowHint && FParent) {
        FShowHint = FParent->ShowHint();
        FParentShowHint = true;
      }
      return;
    case CM_PARENTBIDIMODECHANGED:
      if (FParentBiDiMode && FParent) {
        SetBiDiMode(FParent->BiDiMode());
        FParentBiDiMode = true;
      }
      return;
    case CM_BIDIMODECHANGED:
      Invalidate();
      return;
    default:
      DefaultHandler(message);
  }
}

// --- TWinControl --------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// The window goes first, while the children are still listed, so that their windows are destroyed
// with it. Children still inserted are then deleted whoever their component owner is. Each is
// removed before its deletion, so its destructor finds no parent and does not reach back into this
// list.
TWinControl::~TWinControl() {
  Destroying();
  if (FHandle) DestroyHandle();
  while (!FControls.empty()) {
    TControl* child = FControls.back();
    RemoveControl(child);
    delete child;
  }
  if (FParent) FParent->RemoveControl(this);
}

// The control leaves its old parent first, so it is in one list at a time. CM_CONTROLLISTCHANGE is
// sent before the list grows and CM_CONTROLCHANGE when the control is fully in place; both carry
// the control in WParam and 1 in LParam. RemoveControl sends the pair in reverse order with 0.
void TWinControl::InsertControl(TControl* control) {
  if (!control || control->FParent == this) return;
  if (control->FParent) control->FParent->RemoveControl(control);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
  FControls.push_back(control);
  control->FParent = this;
  if (auto* win = dynamic_cast<TWinControl*>(control)) FTabList.push_back(win);
  // These notices need FParent to be set already. Each takes effect only if the matching parent
  // flag of the control is on, so values chosen explicitly survive the move.
  control->Perform(CM_PARENTCOLORCHANGED);
  control->Perform(CM_PARENTFONTCHANGED);
  control->Perform(CM_PARENTSHOWHINTCHANGED);
  control->Perform(CM_PARENTBIDIMODECHANGED);
  if (auto* win = dynamic_cast<TWinControl*>(control))
    win->UpdateControlState();
  else
    control->Invalidate();
  Realign();
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 1);
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(FControls.begin(), FControls.end(), control);
  if (it == FControls.end()) return;
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 0);
  auto* win = dynamic_cast<TWinControl*>(control);
  if (win) {
    TCustomForm* form = GetParentForm(this);
    if (form) form->ControlRemoved(win);
    // The window has to go while the parent link still stands, because it was created as a child
    // of this parent's window. A new one is made under the next parent when it is needed.
    win->DestroyHandle();
    FTabList.erase(std::find(FTabList.begin(), FTabList.end(), win));
    if (win->FShowing) win->FShowing = false;
  } else {
    // The repaint request travels through FParent, so it must come before the link is cut below.
    control->Invalidate();
  }
  // The position is looked up again because the messages and calls above run other code that may
  // have changed the list, which would leave the first iterator invalid.
  FControls.erase(std::find(FControls.begin(), FControls.end(), control));
  control->FParent = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
  Realign();
}

// A control contains itself, and null is contained in nothing.
bool TWinControl::ContainsControl(const TControl* control) const {
  while (control) {
    if (control == this) return true;
    control = control->Parent();
  }
  return false;
}

// The search runs from the topmost child down. A disabled child is skipped unless allowed, so the
// mouse reaches whatever lies beneath it, or this control if nothing does. The position is in this
// control's client coordinates.
TControl* TWinControl::ControlAtPos(const TPoint& pos, bool allowDisabled, bool allowWinControls) const {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    bool windowed = dynamic_cast<TWinControl*>(c) != nullptr;
    if (windowed && !allowWinControls) continue;
    if (!c->Visible() || (!c->Enabled() && !allowDisabled)) continue;
    if (pos.X >= c->Left() && pos.X < c->Left() + c->Width() && pos.Y >= c->Top() &&
        pos.Y < c->Top() + c->Height()) {
      // A windowless child can refuse a point inside its rectangle by answering 0, for instance
      // where it is transparent, and the search then goes on below it. The base answer is
      // HTCLIENT, which accepts the whole rectangle.
      if (!windowed && c->Perform(CM_HITTEST, 0, PointToLParam({pos.X - c->Left(), pos.Y - c->Top()})) == 0)
        continue;
      return c;
    }
  }
  return nullptr;
}

// Handlers may remove or delete siblings, so the loop walks a copy and checks that each pointer is
// still in the live list before using it. The first child that sets a nonzero result ends the
// round, which is how a dialog key finds its taker.
void TWinControl::Broadcast(TMessage& message) {
  std::vector<TControl*> children = FControls;
  for (TControl* c : children) {
    if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
    c->WndProc(message);
    if (message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(uint32_t msg) {
  TMessage message{msg, 0, 0, 0};
  Broadcast(message);
}

// Settings that end up in the window's style are read here, once per window, so a change to one of
// them needs RecreateWnd to show unless it has its own update path, as Enabled does. Asking the
// parent for Handle creates the parent's window if there is none yet.
void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = Text();
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle & csAcceptsControls) params.Style |= WS_CLIPCHILDREN;
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (FTabStop) params.Style |= WS_TABSTOP;
  params.X = FLeft;
  params.Y = FTop;
  params.Width = FWidth;
  params.Height = FHeight;
  if (FParent)
    params.WndParent = FParent->Handle();
  else
    params.WndParent = FParentWindow;
  params.WindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  if (!(ControlStyle & csDoubleClicks)) params.WindowClassStyle &= ~CS_DBLCLKS;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // A child window cannot exist without a parent window. Here that means neither FParent nor
  // FParentWindow supplied one, and the error names the control instead of leaving the failure to
  // the window system.
  if ((params.Style & WS_CHILD) && params.WndParent == 0)
    throw EInvalidOperation("Control '" + Name + "' has no parent window");
  CreateWindowHandle(params);
}

void TWinControl::DestroyWnd() { DestroyWindowHandle(); }

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  RecalcClient();
  ApplyWindowBounds();
}

// The window is created on first use, ancestors first. Calling this merely to look at the handle
// therefore has a side effect; code that only wants to know whether a window exists tests FHandle.
HWND TWinControl::Handle() {
  if (!FHandle) {
    if (FParent) FParent->HandleNeeded();
    CreateHandle();
  }
  return FHandle;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Child windows go before their parent's, depth first, so each level can still clean up while
  // the window around it exists. The controls themselves stay in the list and can get new windows
  // later.
  for (TControl* c : FControls)
    if (auto* win = dynamic_cast<TWinControl*>(c)) win->DestroyHandle();
  ControlState |= csDestroyingHandle;
  try {
    DestroyWnd();
  } catch (...) {
    ControlState &= ~csDestroyingHandle;
    throw;
  }
  ControlState &= ~csDestroyingHandle;
  // The flag is cleared without sending CM_SHOWINGCHANGED. UpdateShowingTo then sees a difference
  // the next time the control should show and announces it again.
  FShowing = false;
}

// A control without a window has nothing to rebuild, as CreateParams will read the new settings
// anyway. After the destruction UpdateControlState makes a new window only if the control should
// be showing; otherwise it waits for the next request for Handle.
void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  DestroyHandle();
  UpdateControlState();
}

// A parent control takes precedence over a bare parent window, so the value is ignored while
// FParent is set. SetParent keeps the same rule from its side by clearing FParentWindow.
void TWinControl::SetParentWindow(HWND value) {
  if (FParent || value == FParentWindow) return;
  if (FHandle) DestroyHandle();
  FParentWindow = value;
  UpdateControlState();
}

void TWinControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  if (parent && FParentWindow) FParentWindow = 0;
  TControl::SetParent(parent);
}

void TWinControl::SetEnabled(bool value) { TControl::SetEnabled(value); }

// The walk to the root stops at the first ancestor that is not showing, because windows below it
// need not exist yet; they are made when that ancestor shows. A root that is neither a form nor
// placed in a parent window creates nothing, so a loose subtree stays without windows.
void TWinControl::UpdateControlState() {
  const TWinControl* root = this;
  while (root->FParent) {
    root = root->FParent;
    if (!root->FShowing) {
      // Not showing: make sure this one is not either.
      if (FShowing) UpdateShowing();
      return;
    }
  }
  if (dynamic_cast<const TCustomForm*>(root) || root->FParentWindow) UpdateShowing();
}

void TWinControl::UpdateShowing() { UpdateShowingTo(!FParent || FParent->FShowing); }

// Children get their windows before the parent shows, so it shows whole.
void TWinControl::UpdateShowingTo(bool parentShows) {
  bool show = Visible() && parentShows && !IsDestroying();
  if (show) {
    if (!FHandle) CreateHandle();
    // Handlers may add or remove children while the tree is being shown or hidden, so both loops
    // in this method walk a copy of the list.
    for (TControl* c : std::vector<TControl*>(FControls))
      if (auto* win = dynamic_cast<TWinControl*>(c)) win->UpdateShowingTo(true);
  }
  if (FHandle && FShowing != show) {
    // The flag changes before the notice because the handler shows or hides the window according
    // to it. If the handler throws, the old value returns and a later call tries the same step
    // again.
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED);
    } catch (...) {
      FShowing = !show;
      throw;
    }
  }
  if (!show)
    for (TControl* c : std::vector<TControl*>(FControls))
      if (auto* win = dynamic_cast<TWinControl*>(c)) win->UpdateShowingTo(false);
}

void TWinControl::SetTabStop(bool value) {
  if (value == FTabStop) return;
  FTabStop = value;
  Perform(CM_TABSTOPCHANGED);
}

int32_t TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

void TWinControl::SetTabOrder(int32_t value) {
  if (!FParent) return;
  auto& list = FParent->FTabList;
  // The control is taken out before the value is limited, so the range fits the shortened list.
  // With four controls and a value of 9, three remain and the control goes to position 3, the
  // last; negative values go to 0.
  list.erase(std::find(list.begin(), list.end(), this));
  value = std::clamp<int32_t>(value, 0, static_cast<int32_t>(list.size()));
  list.insert(list.begin() + value, this);
}

// The order is depth first: each control is followed by its own descendants before its next
// sibling. Results are appended, and whatever the list held before stays.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
  for (TWinControl* c : FTabList) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

// Inside a form, this control and its ancestors up to and including the form must be visible and
// enabled. Whether their windows are showing yet is not asked, so a control can be accepted for
// focus while the form is still being brought up.
bool TWinControl::CanFocus() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return Showing() && Enabled();
  for (TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

// Calls nest with DisableAlign, and the last one runs a single pass if a request was held back
// meanwhile. A surplus call leaves the level at 0.
void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && (ControlState & csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() {
  if (FAlignLevel > 0 || IsDestroying()) {
    ControlState |= csAlignmentNeeded;
    return;
  }
  // Moving a child makes it call back here through RequestAlign. The raised level turns those
  // calls into a mere csAlignmentNeeded mark, which prevents endless recursion; the mark is
  // cleared after the pass, since the pass itself caused it.
  ++FAlignLevel;
  try {
    TRect rect = GetClientRect();
    AlignControls(nullptr, rect);
  } catch (...) {
    --FAlignLevel;
    throw;
  }
  --FAlignLevel;
  ControlState &= ~csAlignmentNeeded;
  // A window's limits may follow its children (a form's docks).
  if (!Parent() && FHandle) WindowSystem().UpdateSizeLimits(*this);
}

// Docked children use up the rectangle in a fixed order. In a 300 by 200 client area, an alTop
// child 30 high gets the full width and leaves 300 by 170; an alLeft child 80 wide then gets 80 by
// 170, and an alClient child the remaining 220 by 170 at (80, 30).
void TWinControl::AlignControls(TControl*, TRect& rect) {
  AdjustClientRect(rect);
  static constexpr TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
  for (TAlign align : order) {
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->Align() == align && c->Visible()) list.push_back(c);
    // The child nearest the edge docks first, so moving one past another changes their order. The
    // sort is stable, so children at the same position keep their order in FControls.
    std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop:
          return a->Top() < b->Top();
        case alBottom:
          return a->Top() + a->Height() > b->Top() + b->Height();
        case alLeft:
          return a->Left() < b->Left();
        case alRight:
          return a->Left() + a->Width() > b->Left() + b->Width();
        default:
          return false;
      }
    });
    for (TControl* c : list) {
      int32_t w = c->Width(), h = c->Height();
      switch (align) {
        case alTop:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), h);
          // The height is read back from the child instead of using h, because SetBounds may have
          // applied size limits. The other sides do likewise, so the next child starts where this
          // one really ends.
          rect.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
          rect.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rect.Left, rect.Top, w, rect.Height());
          rect.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(rect.Right - w, rect.Top, w, rect.Height());
          rect.Right -= c->Width();
          break;
        default:
          // The rectangle is not reduced for alClient, so several such children are given the same
          // area and lie on top of each other.
          c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
          break;
      }
      // When the docked children need more room than there is, the rest collapses to zero width or
      // height instead of turning inside out, and later children get empty bounds.
      if (rect.Right < rect.Left) rect.Right = rect.Left;
      if (rect.Bottom < rect.Top) rect.Bottom = rect.Top;
    }
  }
}

void TWinControl::AlignAndAnchor(TSize oldClient) {
  TRect client = GetClientRect();
  // If the client width grows from 400 to 500, dx is 100. A child anchored left and right becomes
  // 100 wider, one anchored right only moves by 100, one anchored left only stays, and one with
  // neither moves by 50 to keep its place relative to the middle.
  int32_t dx = client.Width() - oldClient.cx, dy = client.Height() - oldClient.cy;
  if (dx != 0 || dy != 0) {
    DisableAlign();
    for (TControl* c : std::vector<TControl*>(FControls)) {
      if (c->Align() != alNone) continue;
      TAnchors a = c->Anchors();
      int32_t l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
      if (a.Contains(akRight)) {
        if (a.Contains(akLeft))
          w += dx;
        else
          l += dx;
      } else if (!a.Contains(akLeft)) {
        l += dx / 2;
      }
      if (a.Contains(akBottom)) {
        if (a.Contains(akTop))
          h += dy;
        else
          t += dy;
      } else if (!a.Contains(akTop)) {
        t += dy / 2;
      }
      c->SetBounds(l, t, w, h);
    }
    // Alignment is held back while the children move, so that one pass follows instead of one per
    // child. Setting the mark makes EnableAlign run that pass even if no child asked for it, since
    // the docked ones must follow the new size too.
    ControlState |= csAlignmentNeeded;
    EnableAlign();
  } else {
    Realign();
  }
}

void TWinControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  ConstrainSize(width, height);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  // The flags record which half of the bounds really changed. The default handler of
  // WM_WINDOWPOSCHANGED reads them to decide between WM_SIZE and WM_MOVE, so a pure move does not
  // realign the children. The structure lives on the stack and is valid only during the Perform
  // call below.
  TWindowPos pos{FHandle, 0, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE};
  if (width == FWidth && height == FHeight) pos.flags |= SWP_NOSIZE;
  if (left == FLeft && top == FTop) pos.flags |= SWP_NOMOVE;
  // This asks the parent to repaint the old area, which is needed as long as no window stands
  // there. The call names TControl's version to reach the parent-based request.
  if (!FHandle) TControl::Invalidate();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  // The client rectangle must be current before WM_WINDOWPOSCHANGED goes out, because the WM_SIZE
  // that follows from it takes the new client size from there for AlignAndAnchor.
  if (!(pos.flags & SWP_NOSIZE)) RecalcClient();
  if (FHandle) ApplyWindowBounds();
  Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  RequestAlign();
}

TRect TWinControl::GetClientRect() const { return {0, 0, FClientInWindow.Width(), FClientInWindow.Height()}; }

TPoint TWinControl::ClientOrigin() const {
  TPoint origin{FLeft, FTop};
  if (FParent) {
    TPoint p = FParent->ClientOrigin();
    origin = {p.X + FLeft, p.Y + FTop};
  } else if (FParentWindow && FParentWindow != (Application ? Application->Handle() : 0)) {
    if (TWinControl* host = FindControl(FParentWindow)) {
      TCreateParams params;
      // The parameters are built merely to learn whether the control is a child window and so
      // counts its position from the host's client area. An override of CreateParams therefore
      // runs for coordinate queries as well as for window creation.
      const_cast<TWinControl*>(this)->CreateParams(params);
      if (params.Style & WS_CHILD) {
        TPoint p = host->ClientOrigin();
        origin = {p.X + FLeft, p.Y + FTop};
      }
    }
  }
  return {origin.X + FClientInWindow.Left, origin.Y + FClientInWindow.Top};
}

// Derived controls shrink the rectangle in their WM_NCCALCSIZE handler to make room for a frame.
// The result is true if the client area changed in size or position.
bool TWinControl::RecalcClient() {
  TRect rect{0, 0, FWidth, FHeight};
  Perform(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&rect));
  // The handler's answer is forced to be ordered and inside the window. With a width of 100, a
  // Left of 120 and a Right of 90 become 100 and 100, a client area of zero width.
  rect.Left = std::clamp(rect.Left, 0, FWidth);
  rect.Top = std::clamp(rect.Top, 0, FHeight);
  rect.Right = std::clamp(rect.Right, rect.Left, FWidth);
  rect.Bottom = std::clamp(rect.Bottom, rect.Top, FHeight);
  if (rect == FClientInWindow) return false;
  bool moved = rect.Left != FClientInWindow.Left || rect.Top != FClientInWindow.Top;
  FClientInWindow = rect;
  // Left and Top of a child count from the client corner. If that corner moves, child windows have
  // to be placed again although their own numbers stay the same.
  if (moved)
    for (TControl* c : FControls)
      if (auto* win = dynamic_cast<TWinControl*>(c)) win->ApplyWindowBounds();
  if (FHandle) InvalidateNC({0, 0, FWidth, FHeight});
  return true;
}

void TWinControl::FrameChanged() {
  TRect old = FClientInWindow;
  // A client area that only shifted sends no WM_SIZE, as the children's layout depends on its size
  // alone.
  if (RecalcClient() && (old.Width() != FClientInWindow.Width() || old.Height() != FClientInWindow.Height()))
    Perform(WM_SIZE, 0,
            MakeLParam(static_cast<uint16_t>(FClientInWindow.Width()),
                       static_cast<uint16_t>(FClientInWindow.Height())));
}

void TWinControl::PaintWindow(HDC) {}

// The device context arrives in WParam. The control paints itself before its windowless children,
// so they appear on top of its background.
void TWinControl::PaintHandler(TMessage& message) {
  HDC dc = reinterpret_cast<HDC>(message.WParam);
  if (!dc) return;
  PaintWindow(dc);
  PaintControls(dc, nullptr);
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
  if (!dc) return;
  auto it = FControls.begin();
  if (first) {
    // Painting can start at a given child to redraw it and what lies above it; a child that is not
    // in the list means starting from the bottom.
    it = std::find(FControls.begin(), FControls.end(), first);
    if (it == FControls.end()) it = FControls.begin();
  }
  TRect clip = dc->GetClipRect();
  TPoint origin = dc->GetOrigin();
  for (; it != FControls.end(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->Visible() || c->Width() <= 0 || c->Height() <= 0) continue;
    if (!Intersects(c->BoundsRect(), clip)) continue;
    // Each child draws in its own coordinates from (0, 0), cut to its size. For a child at (10,
    // 20) in a parent whose origin is (5, 5), the origin becomes (15, 25). Windowed children are
    // skipped above because they receive their own paint messages.
    dc->SetOrigin({origin.X + c->Left(), origin.Y + c->Top()});
    dc->IntersectClipRect({0, 0, c->Width(), c->Height()});
    try {
      c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    } catch (...) {
      dc->SetOrigin(origin);
      dc->SetClipRect(clip);
      throw;
    }
    // Siblings share one device context, so both settings are restored after each child, on an
    // exception as well. The origin goes first because the clip rectangle was read while that
    // origin was in force.
    dc->SetOrigin(origin);
    dc->SetClipRect(clip);
  }
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char32_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// A form that previews keys sees each key message first; then the control's
// own handler runs, and a key it sets to 0 is used up.
template <typename THandle>
bool TWinControl::DoKey(TMessage& message, bool (TWinControl::*formFirst)(TMessage&), THandle handle) {
  TCustomForm* form = GetParentForm(this);
  // The form runs its own version of the same method on the same message, so a key it replaces is
  // what the control then sees. Within that call form equals this, which keeps the preview from
  // repeating itself.
  if (form && form != this && form->KeyPreview && (static_cast<TWinControl*>(form)->*formFirst)(message))
    return true;
  if (ControlStyle & csNoStdEvents) return false;
  return handle();
}

bool TWinControl::DoKeyDown(TMessage& message) {
  return DoKey(message, &TWinControl::DoKeyDown, [&] {
    uint16_t key = static_cast<uint16_t>(message.WParam);
    KeyDown(key, KeyDataToShiftState(static_cast<int32_t>(message.LParam)));
    // The key is written back so that a replaced value reaches DefaultHandler. A value of 0 means
    // the handler used the key up, and WndProc then skips the default processing.
    message.WParam = key;
    return key == 0;
  });
}

bool TWinControl::DoKeyUp(TMessage& message) {
  return DoKey(message, &TWinControl::DoKeyUp, [&] {
    uint16_t key = static_cast<uint16_t>(message.WParam);
    KeyUp(key, KeyDataToShiftState(static_cast<int32_t>(message.LParam)));
    message.WParam = key;
    return key == 0;
  });
}

bool TWinControl::DoKeyPress(TMessage& message) {
  return DoKey(message, &TWinControl::DoKeyPress, [&] {
    char32_t key = static_cast<char32_t>(message.WParam);
    KeyPress(key);
    message.WParam = key;
    return key == 0;
  });
}

// The "wants this key" queries of a key press that no short-cut took:
// CM_CHILDKEY, then Tab, arrows and the dialog keys go to the form as
// CM_DIALOGKEY unless the control wants them. Result 1: the key is used up.
void TWinControl::HandleDialogKeys(TMessage& message) {
  // The result starts as used up, so each early return below reports the key as taken; falling
  // through to the end sets it to 0.
  message.Result = 1;
  uint16_t key = static_cast<uint16_t>(message.WParam);
  if (!IsDesigning()) {
    if (Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(this)) != 0) return;
    // F1 that no short-cut took asks for the help of the form it was pressed in.
    if (key == VK_F1 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 &&
        GetKeyState(VK_MENU) >= 0) {
      TCustomForm* form = GetParentForm(this);
      if (form && form->HelpContext > 0 && Application) {
        Application->HelpContext(form->HelpContext);
        return;
      }
    }
    uint32_t mask = 0;
    switch (key) {
      case VK_TAB:
        mask = DLGC_WANTTAB;
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        mask = DLGC_WANTARROWS;
        break;
      case VK_RETURN:
      case VK_EXECUTE:
      case VK_ESCAPE:
      case VK_CANCEL:
        mask = DLGC_WANTALLKEYS;
        break;
      default:
        break;
    }
    // A control keeps a key by answering CM_WANTSPECIALKEY for it or by including the key's bit in
    // its WM_GETDLGCODE answer. One that reports DLGC_WANTTAB keeps Tab but still gives Enter and
    // Escape to the form, as those need DLGC_WANTALLKEYS.
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, key) == 0 && (Perform(WM_GETDLGCODE) & mask) == 0) {
      TCustomForm* form = GetParentForm(this);
      if (form && form->Perform(CM_DIALOGKEY, key, message.LParam) != 0) return;
    }
  }
  message.Result = 0;
}

void TWinControl::WndProc(TMessage& message) {
  uint32_t msg = message.Msg;
  // Client mouse messages go to the windowless child under the mouse (or the
  // one that holds the capture).
  if (IsClientMouseMessage(msg) && msg != WM_MOUSEWHEEL) {
    TControl* target = nullptr;
    // While this window holds the capture, the child that asked for it gets the messages wherever
    // the pointer is, so its coordinates can be negative or beyond its size. If the control
    // captured the mouse for itself, no target is found and the message is handled as its own.
    if (FHandle && GetCapture() == FHandle) {
      TControl* capture = GetCaptureControl();
      if (capture && capture->Parent() == this) target = capture;
    } else {
      target = ControlAtPos(LParamToPoint(message.LParam), false);
    }
    if (target) {
      TPoint p = LParamToPoint(message.LParam);
      p.X -= target->Left();
      p.Y -= target->Top();
      // The child expects positions from its own corner: (35, 50) in this control becomes (5, 10)
      // for a child at (30, 40).
      message.Result = target->Perform(msg, message.WParam, PointToLParam(p));
      if (message.Result == 0 && FHandle) DefaultHandler(message);
      return;
    }
  }
  switch (msg) {
    case WM_PAINT:
      PaintHandler(message);
      return;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(message.WParam);
      // With clNone nothing is filled, but the message still reports the background as erased, so
      // what was there before remains for the control's own painting.
      if (dc && Color() != clNone) {
        dc->Brush.SetColor(ColorToRGB(Color()));
        dc->Brush.SetStyle(bsSolid);
        dc->FillRect(GetClientRect());
      }
      message.Result = 1;
      return;
    }
    case WM_WINDOWPOSCHANGED:
      DefaultHandler(message);
      return;
    case WM_SIZE: {
      DefaultHandler(message);
      // AlignAndAnchor needs the size from the previous WM_SIZE to compute the difference. The new
      // size is stored before the call, so a further size change raised during the layout is
      // measured from it and not counted twice.
      TSize old = FLastClient;
      TRect client = GetClientRect();
      FLastClient = {client.Width(), client.Height()};
      AlignAndAnchor(old);
      Resize();
      return;
    }
    case WM_SETFOCUS: {
      TCustomForm* form = GetParentForm(this);
      // The form can refuse the focus change, and the message then ends here without default
      // processing.
      if (form && !form->SetFocusedControl(this)) return;
      DefaultHandler(message);
      return;
    }
    case WM_KILLFOCUS:
      if (ControlState & csFocusing) return;
      DefaultHandler(message);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(message)) DefaultHandler(message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(message)) DefaultHandler(message);
      return;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (!DoKeyPress(message)) DefaultHandler(message);
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      HandleDialogKeys(message);
      return;
    case CN_CHAR:
    case CN_SYSCHAR:
      message.Result = 0;
      // Alt with a letter is never typed text: the form's underlined
      // letters take it even from a control that wants characters.
      if (!IsDesigning() && (msg == CN_SYSCHAR || (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0)) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0) message.Result = 1;
      }
      return;
    case WM_SETCURSOR:
      if (static_cast<HWND>(message.WParam) == FHandle &&
          static_cast<int16_t>(LoWord(static_cast<uintptr_t>(message.LParam))) == HTCLIENT) {
        // The choice goes from general to specific and back: a cursor set for the whole screen
        // wins, then the one of the child under the mouse, then this control's own. If all are
        // crDefault, the default handler picks one from the hit-test code.
        TCursor cursor = Screen ? Screen->Cursor() : TCursor(crDefault);
        if (cursor == crDefault) {
          TControl* c = ControlAtPos(ScreenToClient(GetCursorPos()), false);
          cursor = c ? c->Cursor() : Cursor();
          if (cursor == crDefault) cursor = Cursor();
        }
        if (cursor != crDefault) {
          ApplyCursor(this, cursor);
          message.Result = 1;
          return;
        }
      }
      DefaultHandler(message);
      return;
    case CM_SHOWINGCHANGED:
      ShowingChanged();
      return;
    case CM_VISIBLECHANGED:
      // Windows are created, shown and hidden through the showing logic, so this case replaces the
      // simple repaint that windowless controls do.
      UpdateControlState();
      return;
    case CM_ENABLEDCHANGED:
      if (FHandle) EnableWindow(FHandle, Enabled());
      Invalidate();
      return;
    case CM_FONTCHANGED:
      Invalidate();
      // A child that follows its parent takes the new font and thereby sends itself
      // CM_FONTCHANGED, so the change works its way down level by level and stops at children with
      // a font of their own. Colour and reading direction spread the same way.
      NotifyControls(CM_PARENTFONTCHANGED);
      return;
    case CM_COLORCHANGED:
      Invalidate();
      NotifyControls(CM_PARENTCOLORCHANGED);
      return;
    case CM_SHOWHINTCHANGED:
      NotifyControls(CM_PARENTSHOWHINTCHANGED);
      return;
    case WM_GETMINMAXINFO:
      // The window system's defaults narrowed by the size limits.
      if (auto* info = reinterpret_cast<TMinMaxInfo*>(message.LParam)) {
        int32_t minWidth, minHeight, maxWidth, maxHeight;
        GetSizeLimits(minWidth, minHeight, maxWidth, maxHeight);
        // The limits can only tighten what the window system supplied: a minimum is raised and a
        // maximum lowered, never the reverse. Limits of 0 or less are skipped as not set.
        if (minWidth > 0) info->ptMinTrackSize.X = std::max(info->ptMinTrackSize.X, minWidth);
        if (minHeight > 0) info->ptMinTrackSize.Y = std::max(info->ptMinTrackSize.Y, minHeight);
        if (maxWidth > 0) info->ptMaxTrackSize.X = std::min(info->ptMaxTrackSize.X, maxWidth);
        if (maxHeight > 0) info->ptMaxTrackSize.Y = std::min(info->ptMaxTrackSize.Y, maxHeight);
      }
      message.Result = 0;
      return;
    case CM_BIDIMODECHANGED:
      Invalidate();
      NotifyControls(CM_PARENTBIDIMODECHANGED);
      return;
    case CM_TEXTCHANGED:
      if (FHandle) SetWindowText();
      Invalidate();
      return;
    case CM_DIALOGKEY:
      // Offered to the children in turn (default and cancel buttons take Enter and Escape).
      message.Result = 0;
      Broadcast(message);
      return;
    case CM_DIALOGCHAR:
      // Offered to the children in turn, as dialog keys are.
      message.Result = 0;
      Broadcast(message);
      return;
    case CM_WANTSPECIALKEY:
    case CM_CHILDKEY:
      message.Result = 0;
      // CM_CHILDKEY climbs the parent chain so that any container may take a key pressed inside
      // it. CM_WANTSPECIALKEY concerns this control alone and is answered with no.
      if (msg == CM_CHILDKEY && FParent)
        message.Result = FParent->Perform(msg, message.WParam, message.LParam);
      return;
    default:
      TControl::WndProc(message);
  }
}

// --- TCustomControl and TGraphicControl -------------------------------------

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

void TCustomControl::PaintWindow(HDC dc) {
  // The canvas is borrowed from the paint message and valid only while Paint runs. It is reset on
  // an exception too, so no pointer to a finished device context is left behind.
  FCanvas = dc;
  try {
    Paint();
  } catch (...) {
    FCanvas = nullptr;
    throw;
  }
  FCanvas = nullptr;
}

// Windowless controls get their WM_PAINT from the parent's PaintControls, which has already moved
// the origin and set the clip, so Paint can draw from (0, 0).
TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) { ControlStyle |= csReplicatable; }

void TGraphicControl::WndProc(TMessage& message) {
  if (message.Msg == WM_PAINT) {
    FCanvas = reinterpret_cast<HDC>(message.WParam);
    if (!FCanvas) return;
    try {
      Paint();
    } catch (...) {
      FCanvas = nullptr;
      throw;
    }
    FCanvas = nullptr;
    return;
  }
  TControl::WndProc(message);
}

TCustomForm* GetParentForm(TControl* control) {
  while (control && control->Parent()) control = control->Parent();
  // The topmost control need not be a form; for a loose subtree, and for null, the result is null,
  // so callers have to test it.
  return dynamic_cast<TCustomForm*>(control);
}

// --- The default window procedure ---------------------------------------------

namespace {
void SendKeyboardContextMenu(TWinControl* control) {
  control->Perform(WM_CONTEXTMENU, control->WindowHandle(), PointToLParam({-1, -1}));
}
}  // namespace

void TWinControl::DefaultHandler(TMessage& message) {
  message.Result = 0;
  switch (message.Msg) {
    case WM_NCHITTEST: {
      TPoint p = LParamToPoint(message.LParam);
      TPoint origin = ClientOrigin();
      // The screen point is converted to window coordinates by taking the client offset back out.
      // With a client origin of (104, 120) and an offset of (4, 20) the window starts at (100,
      // 100), so the point (102, 110) becomes (2, 10), which lies outside the client area but
      // inside the window: HTBORDER.
      int32_t x = p.X - (origin.X - FClientInWindow.Left), y = p.Y - (origin.Y - FClientInWindow.Top);
      const TRect& c = FClientInWindow;
      if (x >= c.Left && x < c.Right && y >= c.Top && y < c.Bottom)
        message.Result = HTCLIENT;
      else if (x >= 0 && x < FWidth && y >= 0 && y < FHeight)
        message.Result = HTBORDER;
      else
        message.Result = HTNOWHERE;
      return;
    }
    case WM_NCPAINT: {
      HDC dc = reinterpret_cast<HDC>(message.WParam);
      if (dc && Color() != clNone) {
        dc->Brush.SetColor(ColorToRGB(Color()));
        dc->Brush.SetStyle(bsSolid);
        dc->FillRect({0, 0, FWidth, FHeight});
      }
      return;
    }
    case WM_NCLBUTTONDOWN:
      StartSystemMove(this, static_cast<int32_t>(message.WParam));
      return;
    case WM_SETCURSOR: {
      TCursor cursor = crArrow;
      // The low word is read as a signed number because some hit-test codes are negative. Codes
      // without a case here, the border included, get the arrow.
      switch (static_cast<int16_t>(LoWord(static_cast<uintptr_t>(message.LParam)))) {
        case HTLEFT:
        case HTRIGHT:
          cursor = crSizeWE;
          break;
        case HTTOP:
        case HTBOTTOM:
          cursor = crSizeNS;
          break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
        case HTGROWBOX:
          cursor = crSizeNWSE;
          break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
          cursor = crSizeNESW;
          break;
        default:
          break;
      }
      ApplyCursor(this, cursor);
      message.Result = 1;
      return;
    }
    case WM_MOUSEACTIVATE:
      message.Result = MA_ACTIVATE;
      return;
    // The keyboard's context menu: the Menu key (on release) and Shift+F10.
    // The point (-1, -1) tells the receiver to place the menu itself.
    case WM_KEYUP:
      // A key that a handler set to 0 never gets here, so an application can suppress the menu by
      // using the key up.
      if (message.WParam == VK_APPS) SendKeyboardContextMenu(this);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const TShiftState shift = KeyDataToShiftState(static_cast<int32_t>(message.LParam));
      // Function key codes are consecutive, so VK_F1 + 9 is F10. Both key-down messages are
      // accepted because F10 normally arrives as a system key.
      if (message.WParam == VK_F1 + 9 && shift.Contains(ssShift) && !shift.Contains(ssCtrl) &&
          !shift.Contains(ssAlt))
        SendKeyboardContextMenu(this);
      return;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<const TWindowPos*>(message.LParam);
      uint32_t flags = pos ? pos->flags : 0;
      TRect client = GetClientRect();
      // WM_SIZE and WM_MOVE are derived from this message, so a control that handles
      // WM_WINDOWPOSCHANGED without coming here gets neither. Without a position structure the
      // flags count as 0 and both are sent.
      if (!(flags & SWP_NOSIZE))
        Perform(WM_SIZE, 0,
                MakeLParam(static_cast<uint16_t>(client.Width()), static_cast<uint16_t>(client.Height())));
      if (!(flags & SWP_NOMOVE)) Perform(WM_MOVE, 0, PointToLParam({FLeft, FTop}));
      return;
    }
    default:
      return;
  }
}
