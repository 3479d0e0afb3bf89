#pragma once
// What the control tree asks of the window system for the window behind a
// windowed control. The back-end implements it and installs it when it
// starts; the control tree reaches the window system only through it (and
// through the system functions of window_api.h and messages.h), and the
// back-end reaches controls only through window_client.h.
#include <cstdint>
#include <string>

#include "platform/types.h"

class TWinControl;
struct TCreateParams;

// A program cursor's picture: bottom-up blue-green-red-alpha rows, straight
// alpha; the hot spot counts from the top-left.
struct TCursorPicture {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  TPoint HotSpot;
};

class TWindowSystem {
 public:
  virtual ~TWindowSystem() = default;
  // Makes the control's window as Params ask, gives the control its handle
  // and places the window at the control's bounds.
  virtual void CreateWindow(TWinControl& control, const TCreateParams& params) = 0;
  // Destroys the control's window (later, when one of its events is being
  // handled); the control has no handle afterwards.
  virtual void DestroyWindow(TWinControl& control) = 0;
  // Moves and sizes the window to the control's bounds.
  virtual void PlaceWindow(TWinControl& control) = 0;
  // Asks a top-level window's control for its size limits again
  // (WM_GETMINMAXINFO) and hands them to the window manager.
  virtual void UpdateSizeLimits(TWinControl& control) { (void)control; }
  // The title of a top-level window (child windows have none).
  virtual void SetWindowTitle(TWinControl& control, const std::string& title) = 0;
  virtual void ShowWindow(TWinControl& control, bool show) = 0;
  // Asks for Area (window coordinates) to be painted again.
  virtual void InvalidateWindow(TWinControl& control, const TRect& area) = 0;
  // Paints what is waiting to be painted now.
  virtual void UpdateWindow(TWinControl& control) = 0;
  virtual bool WindowHasFocus(const TWinControl& control) = 0;
  // The mouse goes to the control's window wherever it is, where the
  // platform can grab it (nil: no window holds it).
  virtual void GrabMouse(TWinControl* control) = 0;
  // Shows a cursor over the window: a standard one (crArrow...) or, with a
  // picture, a program cursor.
  virtual void ShowCursor(TWinControl& control, int16_t cursor, const TCursorPicture* picture) = 0;
};

// The installed window system; throws EInvalidOperation when none is.
TWindowSystem& WindowSystem();
// Installs the back-end's window system (nil: none).
void SetWindowSystem(TWindowSystem* system);
// Whether one is installed.
bool HasWindowSystem();
