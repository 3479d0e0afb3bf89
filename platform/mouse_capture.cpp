// Mouse capture and the control under the mouse: which window (and which
// windowless control through it) holds the capture, who hears that it moved,
// and CM_MOUSEENTER / CM_MOUSELEAVE. The window system only grabs the mouse.
// When the capture ends, the window under the pointer is asked for its cursor
// at once: a cursor changed under the capture would otherwise wait for a move.
#include "platform/controls.h"
#include "platform/window_registry.h"
#include "platform/window_system.h"

namespace {

HWND CaptureWnd = 0;
TControl* CaptureControlVar = nullptr;  // a windowless control holding the capture through its parent
TControl* MouseControl = nullptr;       // the control under the mouse (CM_MOUSEENTER / CM_MOUSELEAVE)

void NotifyCaptureLost(HWND old, TControl* oldControl, HWND now) {
  TWinControl* window = FindControl(old);
  if (oldControl && window && oldControl->Parent() == window) {
    oldControl->Perform(WM_CAPTURECHANGED, 0, static_cast<LPARAM>(now));
    return;
  }
  SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(now));
}

// Moves the capture to Wnd (0: none) with Control as its windowless holder.
void MoveCapture(HWND wnd, TControl* control) {
  HWND old = CaptureWnd;
  TControl* oldControl = CaptureControlVar;
  if (old == wnd && oldControl == control) return;
  CaptureWnd = wnd;
  CaptureControlVar = control;
  if (old != wnd) WindowSystem().GrabMouse(FindControl(wnd));
  if (old) NotifyCaptureLost(old, oldControl, wnd);
  // The loser's handler may have taken the capture again.
  if (old && !wnd && !CaptureWnd) ShowCursorUnderPointer();
}

void TrackMouseControl(TControl* control) {
  if (control == MouseControl) return;
  TControl* old = MouseControl;
  MouseControl = control;
  if (old) old->Perform(CM_MOUSELEAVE);
  if (control && MouseControl == control) control->Perform(CM_MOUSEENTER);
}

}  // namespace

HWND GetCapture() { return FindControl(CaptureWnd) ? CaptureWnd : 0; }

HWND SetCapture(HWND wnd) {
  HWND old = GetCapture();
  if (wnd && !FindControl(wnd)) return old;
  MoveCapture(wnd, nullptr);
  return old;
}

bool ReleaseCapture() {
  MoveCapture(0, nullptr);
  return true;
}

TControl* GetCaptureControl() {
  TWinControl* window = FindControl(CaptureWnd);
  if (window && CaptureControlVar && CaptureControlVar->Parent() == window) return CaptureControlVar;
  return window;
}

void SetCaptureControl(TControl* control) {
  if (!control) {
    MoveCapture(0, nullptr);
    return;
  }
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    MoveCapture(win->Handle(), nullptr);
    return;
  }
  TWinControl* parent = control->Parent();
  if (!parent) return;
  MoveCapture(parent->Handle(), control);
}

void ControlDestroyed(TControl* control) {
  if (CaptureControlVar == control) {
    CaptureControlVar = nullptr;
    CaptureWnd = 0;
    if (HasWindowSystem()) WindowSystem().GrabMouse(nullptr);
  }
  if (MouseControl == control) MouseControl = nullptr;
}

void WindowDestroying(TWinControl* control) {
  HWND handle = control->WindowHandle();
  if (!handle || CaptureWnd != handle) return;
  if (control->IsDestroying()) {
    CaptureWnd = 0;
    CaptureControlVar = nullptr;
    WindowSystem().GrabMouse(nullptr);
  } else {
    ReleaseCapture();
  }
}

void CaptureHandleGone(HWND handle) {
  if (CaptureWnd != handle) return;
  CaptureWnd = 0;
  CaptureControlVar = nullptr;
}

TWinControl* TWindowAccess::HitTarget(TWinControl* window, const TPoint& screenPoint, int32_t& hit) {
  hit = HTNOWHERE;
  for (int depth = 0; window && depth < 64; ++depth) {
    hit = static_cast<int32_t>(window->Perform(WM_NCHITTEST, 0, PointToLParam(screenPoint)));
    if (hit != HTTRANSPARENT) return window;
    window = window->Parent();
    if (window && !window->HandleAllocated()) return nullptr;
  }
  return nullptr;
}

void ShowCursorUnderPointer() {
  // The cursors registered while the units start find no window shown.
  if (CaptureWnd || !HasWindowSystem() || !AnyWindowShown()) return;
  TPoint at = GetCursorPos();
  int32_t hit;
  TWinControl* target = TWindowAccess::HitTarget(FindControl(WindowFromPoint(at)), at, hit);
  if (!target || !target->HandleAllocated()) return;
  HWND wnd = target->WindowHandle();
  if (!IsWindowEnabled(wnd)) return;  // no moves reach it either
  uint16_t move = hit == HTCLIENT ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
  SendMessage(wnd, WM_SETCURSOR, wnd, MakeLParam(static_cast<uint16_t>(hit), move));
}

TControl* FindDragTarget(const TPoint& screenPoint, bool allowDisabled) {
  TWinControl* c = FindControl(WindowFromPoint(screenPoint));
  if (!c) return nullptr;
  if (TControl* child = c->ControlAtPos(c->ScreenToClient(screenPoint), allowDisabled)) return child;
  return c;
}

void TWindowAccess::MouseMoved(TWinControl* target, bool captured, bool inClient, TPoint clientPoint,
                               TPoint screenPoint) {
  TControl* under = target;
  if (!captured && inClient) {
    if (TControl* child = target->ControlAtPos(clientPoint, false)) under = child;
  } else if (captured) {
    under = FindDragTarget(screenPoint, false);
  }
  TrackMouseControl(under);
}

void TWindowAccess::MouseLeft(TWinControl* control) {
  if (CaptureWnd || !MouseControl) return;
  TWinControl* owner = dynamic_cast<TWinControl*>(MouseControl);
  if (!owner) owner = MouseControl->Parent();
  if (owner == control) TrackMouseControl(nullptr);
}
