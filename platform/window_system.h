#pragma once
// What the control tree asks of the window system for the window behind a
// windowed control. The back-end implements it and installs it when it
// starts; the control tree reaches the window system only through it (and
// through the system functions messages.h and controls.h declare), and the
// back-end reaches a control's window fields only through TWindowAccess.
#include <string>

#include "platform/types.h"

class TWinControl;
struct TCreateParams;

class TWindowSystem {
 public:
  virtual ~TWindowSystem() = default;
  // Makes the control's window as Params ask, gives the control its handle
  // and places the window at the control's bounds.
  virtual void CreateWindow(TWinControl& control, const TCreateParams& params) = 0;
  // Destroys the control's window (later, when one of its events is being
  // handled); the control has no handle afterwards.
  virtual void DestroyWindow(TWinControl& control) = 0;
  // The window went away under the control: its handle is no longer known.
  virtual void ForgetWindow(TWinControl& control) = 0;
  // Moves and sizes the window to the control's bounds.
  virtual void PlaceWindow(TWinControl& control) = 0;
  // The title of a top-level window (child windows have none).
  virtual void SetWindowTitle(TWinControl& control, const std::string& title) = 0;
  virtual void ShowWindow(TWinControl& control, bool show) = 0;
  // Asks for Area (window coordinates) to be painted again.
  virtual void InvalidateWindow(TWinControl& control, const TRect& area) = 0;
  // Paints what is waiting to be painted now.
  virtual void UpdateWindow(TWinControl& control) = 0;
  virtual bool WindowHasFocus(const TWinControl& control) = 0;
};

// The installed window system; throws EInvalidOperation when none is.
TWindowSystem& WindowSystem();
// Installs the back-end's window system (nil: none).
void SetWindowSystem(TWindowSystem* system);
