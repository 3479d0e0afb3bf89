#pragma once
// Inside the layer: what the control tree and the window side tell each other.
#include "platform/controls.h"

// A control goes: it stops holding the capture (silently) and stops being
// the control under the mouse.
void ControlDestroyed(TControl* control);

// The back-end's way to a windowed control's window fields.
struct TWindowAccess {
  // The window of a control went away under it (its parent window was
  // destroyed).
  static void Gone(TWinControl* control);
  // The control's window was placed inside a foreign widget that shows:
  // the control and its children show with it.
  static void ShowInside(TWinControl* control);
  // The back-end made the control's window.
  static void Attach(TWinControl* control, HWND handle, TQtWindow* window);
};

// Gives the application's fixed handle its message method.
void AllocateApplicationHWnd(HWND handle, TWndMethod method);

// A press on a top-level window's caption or sizing border (hit code) hands
// the move or size to the window manager.
void StartSystemMove(TWinControl* control, int32_t hit);
