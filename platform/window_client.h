#pragma once
// The class library as the window system's back-end sees it: the few calls
// through which a native window reaches the control behind it, and the
// application's hooks on the input it delivers. Controls are opaque here, so
// the back-end needs none of the control tree's headers.
#include <cstdint>
#include <string>

#include "platform/messages.h"
#include "platform/types.h"

class TWinControl;
class TNativeWindow;

// A windowed control's window fields and the calls its window makes on it.
// Defined in window_client.cpp, except NewHandle and Attach (with the handle
// registry, window_handles.cpp), Gone and ShowInside (win_control_window.cpp)
// and MouseMoved, MouseLeft and HitTarget (with the capture,
// mouse_capture.cpp).
struct TWindowAccess {
  // A handle never given out before.
  static HWND NewHandle();
  // The back-end made the control's window: the handle now finds the control.
  static void Attach(TWinControl* control, HWND handle, TNativeWindow* window);
  // The window of a control went away under it (its parent window was
  // destroyed).
  static void Gone(TWinControl* control);
  // The control's window was placed inside a foreign widget that shows:
  // the control and its children show with it.
  static void ShowInside(TWinControl* control);

  // The control's window; nil while it has no handle.
  static TNativeWindow* Window(const TWinControl* control);
  // The control's window, made first when it has none.
  static TNativeWindow* WindowNeeded(TWinControl* control);
  static HWND Handle(const TWinControl* control);
  static const std::string& Name(const TWinControl* control);

  // Runs a message through the control's window procedure now.
  static LRESULT Perform(TWinControl* control, uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // The windowed control this one lies in; nil for a top-level window.
  static TWinControl* Parent(const TWinControl* control);
  // The foreign window a parentless control lives in or is owned by.
  static HWND ParentWindow(const TWinControl* control);
  // The control's rectangle in its parent's client coordinates (screen for a
  // top-level window); SetBounds moves and sizes the control to it.
  static TRect Bounds(const TWinControl* control);
  static void SetBounds(TWinControl* control, const TRect& bounds);
  // The client rectangle inside the window rectangle (window coordinates),
  // and (0, 0, client width, client height).
  static TRect ClientInWindow(const TWinControl* control);
  static TRect ClientRect(const TWinControl* control);
  // Asks the control for its non-client margins again, and repaints a part
  // of its window rectangle (window coordinates).
  static void FrameChanged(TWinControl* control);
  static void InvalidateNC(TWinControl* control, const TRect& area);

  // The mouse moved over Target's window: the control under it (a windowless
  // child at the client point, the drag target while captured) hears that
  // the mouse entered it.
  static void MouseMoved(TWinControl* target, bool captured, bool inClient, TPoint clientPoint,
                         TPoint screenPoint);
  // The mouse left the control's window.
  static void MouseLeft(TWinControl* control);
  // The window that takes the mouse at a screen point over Window's: asks
  // WM_NCHITTEST up the parents past HTTRANSPARENT; Hit gets the answer.
  // Nil when none takes it.
  static TWinControl* HitTarget(TWinControl* window, const TPoint& screenPoint, int32_t& hit);
};

// What the application does with the input the back-end delivers.
struct TApplicationHooks {
  // Shows an exception that escaped the handling of an event (Sender: the
  // control it was for, or nil). Nothing escapes it.
  static void HandleException(TWinControl* sender);
  // The application's look at a message before its window gets it: true when
  // the application took it. It may redirect the message (its hwnd).
  static bool DispatchHook(TMsg& message);
  // A key press's short-cut steps: the application's hook, then Target's
  // form, then the main form. True when one took the key or Target's window
  // went away meanwhile.
  static bool RunShortCuts(TWMKey& key, TWinControl* target);
};
