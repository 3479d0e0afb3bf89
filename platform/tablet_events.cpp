/*
 * Turns synthetic pen and mouse events aimed at a control into events for its native window.
 * WindowAt finds the window and shifts the client point by the client area's offset; the
 * window-level functions of tablet_input.h do the sending.
 */
#include "platform/tablet_events.h"

#include "platform/window_client.h"

namespace {

// Control's window, made first when it has none, and a client point of it
// in window coordinates.
TNativeWindow* WindowAt(TWinControl* control, TPoint client, TPoint& inWindow) {
  TNativeWindow* window = control ? TWindowAccess::WindowNeeded(control) : nullptr;
  if (window) {
    TRect c = TWindowAccess::ClientInWindow(control);
    inWindow = {client.X + c.Left, client.Y + c.Top};
  }
  return window;
}

}  // namespace

void SendSyntheticPenEvent(TWinControl* control, TTabletSample::TKind kind, TPoint clientPoint,
                           double pressure, bool eraser) {
  TPoint inWindow;
  TNativeWindow* window = nullptr;
  // Proximity skips the lookup and goes on with a null window; the other kinds are dropped when
  // the control yields no window.
  if (kind != TTabletSample::tkEnterProximity && kind != TTabletSample::tkLeaveProximity) {
    window = WindowAt(control, clientPoint, inWindow);
    if (!window) return;
  }
  SendSyntheticPenToWindow(window, kind, inWindow, pressure, eraser);
}

void SendSyntheticMouse(TWinControl* control, TSyntheticMouse kind, TPoint clientPoint, TMouseButton button) {
  TPoint inWindow;
  TNativeWindow* window = WindowAt(control, clientPoint, inWindow);
  if (!window) return;
  // A button other than right or middle counts as left.
  uint32_t mk = button == mbRight ? MK_RBUTTON : button == mbMiddle ? MK_MBUTTON : MK_LBUTTON;
  SendSyntheticMouseToWindow(window, kind, inWindow, mk);
}
