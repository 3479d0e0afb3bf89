/*
 * Chooses which control gets the keyboard focus, moves it there and remembers where it was. The
 * searches walk the control tree for a candidate, and SetControlFocus records the path to it
 * before moving the focus. Each TWidget on that path keeps the next step down in FocusTarget,
 * which GetFinalFocusTarget follows back to the innermost control. ReleaseFocus and deactivation
 * store ChildHadFocus while the focus is still inside, for RestoreFocus to read later. Keys climb
 * through ChildKey to the outermost widget, which navigates or calls UnhandledKey.
 */
#include "widgets/widget_focus.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/forms.h"
#include "widgets/mouse_handler.h"
#include "widgets/widget.h"
#include "widgets/widget_messages.h"

namespace {

TRect ScreenRectOf(TControl* c) {
  if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated()) {
    TRect r;
    if (GetWindowRect(w->WindowHandle(), r)) return r;
  }
  // Without a window rectangle, the parent-relative bounds are shifted by the parent's client
  // origin: left 10 and right 60 under an origin of 300 become 310 and 360. With no parent they
  // are returned unchanged.
  TRect b = c->BoundsRect();
  if (!c->Parent()) return b;
  TPoint o = c->Parent()->ClientOrigin();
  return {b.Left + o.X, b.Top + o.Y, b.Right + o.X, b.Bottom + o.Y};
}

bool VisibleAndEnabledPath(TControl* c) {
  for (; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

uint32_t KeyMask(uint16_t key) {
  switch (key) {
    case VK_TAB:
      return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      return DLGC_WANTARROWS;
    case VK_CANCEL:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_EXECUTE:
      return DLGC_WANTALLKEYS;
    default:
      return 0;
  }
}

// The two "wants this key" tests: true when they decided the key.
bool ControlTakesKey(TControl* control, uint16_t key, uint32_t mask, TMessage& message) {
  // Both claims end the search for a taker but differ in result: a dialog-code claim reports 0, a
  // special-key claim whatever CM_DIALOGKEY returned, which may also be 0. Callers must go by the
  // return value, not by message.Result.
  if (mask && (control->Perform(WM_GETDLGCODE) & mask)) {
    message.Result = 0;
    return true;
  }
  if (control->Perform(CM_WANTSPECIALKEY, key) != 0) {
    message.Result = control->Perform(CM_DIALOGKEY, key);
    return true;
  }
  return false;
}

int32_t IndexOf(const std::vector<TWinControl*>& list, TWinControl* c) {
  auto it = std::find(list.begin(), list.end(), c);
  return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

}  // namespace

bool WantsFocus(TWinControl* control) { return control && control->Perform(WM_WIDGET_WANTFOCUS) != 0; }

TWinControl* FindFocusedControl() {
  // The focused window may have no control of its own, so the search climbs to the nearest parent
  // window that has one.
  for (HWND h = GetFocus(); h; h = GetParent(h))
    if (TWinControl* c = FindControl(h)) return c;
  return nullptr;
}

bool IsWindowUsable(HWND wnd) { return wnd && IsWindow(wnd) && IsWindowVisible(wnd) && IsWindowEnabled(wnd); }

bool IsControlUsable(TWinControl* control) {
  return control && control->HandleAllocated() && IsWindowUsable(control->WindowHandle());
}

bool IsTabStopUsable(TWinControl* control) {
  return control && control->TabStop() && IsControlUsable(control);
}

TWinControl* FindFocusWidget(TWinControl* parent, TControl* except) {
  if (!parent) return nullptr;
  // The parent is tested before its children, and an unwilling or unusable parent still has its
  // children tried. The exception is compared with children only, so it cuts off a whole branch
  // but has no effect on the starting parent.
  if (WantsFocus(parent) && IsControlUsable(parent)) return parent;
  for (int32_t i = parent->ControlCount(); i-- > 0;) {
    auto* child = dynamic_cast<TWinControl*>(parent->Controls(i));
    if (!child || child == except) continue;
    if (TWinControl* found = FindFocusWidget(child, except)) return found;
  }
  return nullptr;
}

TWinControl* FindFocusWidgetNear(TWidget* widget) {
  if (TWinControl* found = FindFocusWidget(widget, nullptr)) return found;
  TControl* branch = widget;
  // Each step up skips the branch just searched, so the nearest ancestor with a candidate wins and
  // no subtree is walked twice.
  for (TWinControl* a = widget->Parent(); a; branch = a, a = a->Parent())
    if (TWinControl* found = FindFocusWidget(a, branch)) return found;
  return nullptr;
}

void RememberFocusPath(TWinControl* control) {
  TControl* child = control;
  for (TWinControl* a = control ? control->Parent() : nullptr; a; child = a, a = a->Parent()) {
    // The stored child is one step below this ancestor, not the focused control itself, unless
    // that is its direct child.
    if (auto* w = dynamic_cast<TWidget*>(a)) w->FocusTarget = dynamic_cast<TWinControl*>(child);
    if (a->Parent()) a->BringToFront();
  }
}

void SetControlFocus(TWinControl* control) {
  if (!IsControlUsable(control)) return;
  RememberFocusPath(control);
  if (GetFocus() != control->WindowHandle()) SetFocus(control->WindowHandle());
}

void MoveFocusAway(TWinControl* control) {
  if (!control) return;
  TWinControl* target = nullptr;
  if (control->Parent()) {
    auto* top = dynamic_cast<TWinControl*>(GetTopLevelParent(control));
    target = FindFocusWidget(top, control);
    // The target may be null here: the form is told so before the parent is taken as the fallback.
    if (auto* form = dynamic_cast<TCustomForm*>(top)) form->SetActiveControl(target);
    if (!target) target = control->Parent();
  } else {
    target = Application ? Application->MainForm() : nullptr;
    // The main form is rejected when it is the control being left or is not usable. The first
    // other usable form replaces it, and with none the focus goes to no window.
    if (target == control || !IsControlUsable(target)) {
      target = nullptr;
      for (int32_t i = 0; Screen && i < Screen->FormCount() && !target; ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f != control && IsControlUsable(f)) target = f;
      }
      if (!target) {
        SetFocus(HWND(0));
        return;
      }
    }
  }
  SetControlFocus(target);
}

std::vector<TWinControl*> GetWidgetTabOrderList(TWidget* widget) {
  std::vector<TWinControl*> list;
  if (auto* top = dynamic_cast<TWinControl*>(GetTopLevelParent(widget))) top->GetTabOrderList(list);
  return list;
}

// ---- TWidget's focus operations ----

void TWidget::SetFocusTarget(TWinControl* control) {
  if (control == FocusTarget) return;
  if (control && !ContainsControl(control)) return;
  // The old target's notification is withdrawn before the pointer is overwritten, since it could
  // not be reached afterwards.
  if (FocusTarget) FocusTarget->RemoveFreeNotification(this);
  FocusTarget = control;
  if (control) control->FreeNotification(this);
}

bool TWidget::ContainsFocus() {
  if (!HandleAllocated()) return false;
  HWND f = GetFocus();
  return f && (f == WindowHandle() || IsChild(WindowHandle(), f));
}

bool TWidget::ChildHasFocus() {
  HWND f = GetFocus();
  return HandleAllocated() && f && f != WindowHandle() && IsChild(WindowHandle(), f);
}

TWinControl* TWidget::GetFinalFocusTarget() {
  // If this widget targets a second widget and that one targets an edit, the edit is returned; if
  // the second has no target, it is returned itself.
  if (auto* w = dynamic_cast<TWidget*>(FocusTarget))
    if (TWinControl* final = w->GetFinalFocusTarget()) return final;
  return FocusTarget;
}

void TWidget::TakeFocus(bool force) {
  if (TabStop()) {
    SetControlFocus(this);
    return;
  }
  if (Activation == waFocus) {
    if (!Focused()) SetControlFocus(this);
    return;
  }
  // From here on the widget does not claim the focus outright. A focused control that wants it
  // keeps it, then the nearest candidate is chosen. The widget itself is the last resort, and only
  // inside the active window, so that activation is not pulled from another one.
  if (!force && !Parent()) return;
  TWinControl* near = FindFocusWidgetNear(this);
  TWinControl* focused = FindFocusedControl();
  if (focused && WantsFocus(focused)) return;
  if (near) {
    SetControlFocus(near);
    return;
  }
  auto* top = dynamic_cast<TWinControl*>(GetTopLevelParent(this));
  if (top && top->HandleAllocated() && top->WindowHandle() == GetActiveWindow()) SetControlFocus(this);
}

void TWidget::RestoreFocus() {
  if (ContainsFocus()) return;
  RememberFocusPath(this);
  // RememberFocusPath changed only the ancestors, so this widget's own FocusTarget still leads to
  // the child that had the focus.
  TWinControl* final = ChildHadFocus ? GetFinalFocusTarget() : nullptr;
  SetControlFocus(final ? final : this);
}

void TWidget::ReleaseFocus() {
  if (!ContainsFocus()) return;
  // This is read before the move, because once the focus has left the answer would be false.
  ChildHadFocus = ChildHasFocus();
  MoveFocusAway(this);
}

void TWidget::UnhandledKey(TMessage& message) {
  uint16_t key = static_cast<uint16_t>(message.WParam);
  bool alt = GetKeyState(VK_MENU) < 0;
  uint32_t ch = MapVirtualKeyToChar(key);
  TCustomForm* form = GetParentForm(this);
  // A widget outside a form first tries Alt plus character on itself, and a nonzero answer ends
  // it; otherwise the main form stands in.
  if (!form) {
    if (alt && ch) {
      LRESULT r = Perform(CM_DIALOGCHAR, ch);
      if (r) {
        message.Result = r;
        return;
      }
    }
    form = Application ? Application->MainForm() : nullptr;
    if (!form) return;
  }
  if (form->HandleAllocated() && !IsWindowEnabled(form->WindowHandle())) return;
  if (form->Perform(CM_WANTSPECIALKEY, key) != 0)
    message.Result = form->Perform(CM_DIALOGKEY, key);
  else if (alt && ch)
    message.Result = form->Perform(CM_DIALOGCHAR, ch);
}

bool TWidget::NavigateTab(bool forward) {
  std::vector<TWinControl*> list = GetWidgetTabOrderList(this);
  int32_t count = static_cast<int32_t>(list.size());
  TWinControl* focused = FindFocusedControl();
  TWinControl* start = focused == this && TabStop() ? this : GetFinalFocusTarget();
  if (start && start != focused && IsTabStopUsable(start)) {
    SetControlFocus(start);
    return true;
  }
  if (count == 0) return false;
  int32_t index = IndexOf(list, focused);
  // The modulo wraps both ways: with four entries, forward from index 3 gives 0, and backward from
  // 0 gives (0 + 4 - 1) % 4 = 3. A focus outside the list starts at the first entry going forward
  // and at the last going back.
  int32_t i = index < 0 || (!start && !focused)
                  ? (forward ? 0 : count - 1)
                  : (forward ? (index + 1) % count : (index + count - 1) % count);
  for (int32_t n = 0; n < count; ++n) {
    if (IsTabStopUsable(list[size_t(i)])) {
      SetControlFocus(list[size_t(i)]);
      return true;
    }
    i = forward ? (i + 1) % count : (i + count - 1) % count;
  }
  return false;
}

bool TWidget::NavigateArrow(uint16_t key) {
  std::vector<TWinControl*> list = GetWidgetTabOrderList(this);
  if (list.empty()) return false;
  TWinControl* focused = FindFocusedControl();
  TWinControl* start = focused == this && TabStop() ? this : GetFinalFocusTarget();
  if (start && start != focused && IsTabStopUsable(start)) {
    SetControlFocus(start);
    return true;
  }
  int32_t index = IndexOf(list, focused);
  TWinControl* reference = list[size_t(index < 0 ? 0 : index)];
  TRect r = ScreenRectOf(reference);
  int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2, w = r.Width(), h = r.Height();
  bool sideways = key == VK_LEFT || key == VK_RIGHT;
  // The weight penalises drift across the direction of travel. For a reference 200 wide and 20
  // high, a sideways key gives 200 / 20 + 1 = 11: a candidate 100 across and 30 down scores 430
  // and loses to a level one 300 across, which scores 300.
  int32_t weight = sideways ? (h > 1 && w > 0 ? w / h + 1 : 1) : (w > 1 && h > 0 ? h / w + 1 : 1);
  TWinControl* best = reference;
  int64_t bestDistance = INT32_MAX;
  for (TWinControl* item : list) {
    if (!VisibleAndEnabledPath(item)) continue;
    TRect c = ScreenRectOf(item);
    int32_t ux = (c.Left + c.Right) / 2, uy = (c.Top + c.Bottom) / 2;
    // A candidate must lie wholly past the reference's centre line, not its edge, so slightly
    // overlapping neighbours still count.
    bool ok = key == VK_LEFT    ? c.Right <= cx
              : key == VK_RIGHT ? c.Left >= cx
              : key == VK_UP    ? c.Bottom <= cy
                                : c.Top >= cy;
    if (!ok) continue;
    int64_t dx = std::abs(ux - cx), dy = std::abs(uy - cy);
    int64_t distance = sideways ? dx + dy * weight : dx * weight + dy;
    // The test is strict, so the earlier list entry wins a tie. When nothing qualifies, the
    // reference stays best and the key still counts as handled.
    if (distance < bestDistance) best = item, bestDistance = distance;
  }
  SetControlFocus(best);
  return true;
}

void TWidget::ChildKey(TMessage& message) {
  uint16_t key = static_cast<uint16_t>(message.WParam);
  auto* control = reinterpret_cast<TControl*>(message.LParam);
  uint32_t mask = KeyMask(key);
  message.Result = 0;
  if (control && ControlTakesKey(control, key, mask, message)) return;
  // This widget is passed on as the control, so the parent asks it whether it takes the key; only
  // the outermost widget has to ask itself below.
  if (auto* parent = dynamic_cast<TWidget*>(Parent())) {
    message.Result =
        parent->Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(static_cast<TControl*>(this)));
    return;
  }
  if (control != this && ControlTakesKey(this, key, mask, message)) return;
  bool navigation = key == VK_TAB || key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
  if (navigation) {
    // With Ctrl held, a navigation key neither moves the focus nor reaches UnhandledKey, and the
    // result stays 0.
    if (GetKeyState(VK_CONTROL) < 0) return;
    bool moved = key == VK_TAB ? NavigateTab(GetKeyState(VK_SHIFT) >= 0) : NavigateArrow(key);
    if (moved) {
      message.Result = 1;
      return;
    }
  }
  UnhandledKey(message);
}

bool TWidget::FocusMessage(TMessage& message) {
  switch (message.Msg) {
    case WM_ACTIVATE:
      if (LoWord(message.WParam) == WA_INACTIVE) {
        // This is stored before the base handling, while the focus is still inside; if it has
        // already left, the earlier value is kept.
        if (ContainsFocus()) ChildHadFocus = ChildHasFocus();
        TWinControl::WndProc(message);
      } else if (!DesignHook) {
        RestoreFocus();
      } else {
        TWinControl::WndProc(message);
      }
      return true;
    case WM_MOUSEACTIVATE: {
      if (Parent() && Activation == waNoActivate) {
        if (Application && !Application->Active()) Application->BringToFront();
        // MA_NOACTIVATE refuses activation but lets the click through, which is why the
        // application is brought forward separately and the top-level window is raised below
        // without being activated.
        message.Result = MA_NOACTIVATE;
      } else {
        TWinControl::WndProc(message);
      }
      auto* top = dynamic_cast<TWinControl*>(GetTopLevelParent(this));
      if (top && top->HandleAllocated())
        SetWindowPos(top->WindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return true;
    }
    case WM_SETFOCUS:
      TWinControl::WndProc(message);
      if (!IsDestroying()) {
        RememberFocusPath(this);
        FocusChanged();
      }
      return true;
    case WM_KILLFOCUS:
      TWinControl::WndProc(message);
      if (!IsDestroying()) FocusChanged();
      return true;
    case CM_VISIBLECHANGED:
      TWinControl::WndProc(message);
      if (!Visible() && ContainsFocus()) {
        // A hidden widget must not go on receiving keys, so its parent's window gets the focus, or
        // no window does. The leading :: is needed because the member SetFocus hides the API
        // function.
        if (Parent() && Parent()->HandleAllocated())
          ::SetFocus(Parent()->WindowHandle());
        else
          ::SetFocus(HWND(0));
      }
      return true;
    case CM_CHILDKEY:
      ChildKey(message);
      return true;
    default:
      return false;
  }
}
