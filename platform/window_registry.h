#pragma once
// Inside the layer: what the control tree and the window side tell each other.
#include <cstdint>
#include <vector>

#include "platform/window_api.h"
#include "platform/window_client.h"

class TControl;

// A control goes: it stops holding the capture (silently) and stops being
// the control under the mouse.
void ControlDestroyed(TControl* control);
// A window is about to be destroyed: it gives up the capture (silently when
// its control is being freed).
void WindowDestroying(TWinControl* control);
// A handle's window is gone: the handle no longer finds its control and no
// longer holds the capture (CaptureHandleGone, silently).
void ForgetHandle(HWND handle);
void CaptureHandleGone(HWND handle);

// The handles of every window of ours, in no particular order.
std::vector<HWND> WindowHandles();

// Asks the window under the pointer for its cursor (WM_SETCURSOR with the
// hit code and move message a move there would bring); nothing while a
// window holds the capture, as moves then ask nothing either.
void ShowCursorUnderPointer();

// Gives the application's fixed handle its message method.
void AllocateApplicationHWnd(HWND handle, TWndMethod method);

// A press on a top-level window's caption or sizing border (hit code) hands
// the move or size to the window manager.
void StartSystemMove(TWinControl* control, int32_t hit);
