#pragma once
// The window functions the program uses on handles: lookup, placement,
// focus, messages, posting and mouse capture. Handles are the layer's own and
// never reused. The window system's back-end defines what touches real
// windows; the handle registry and the capture bookkeeping are plain code of
// the class library.
#include <cstdint>

#include "platform/messages.h"
#include "platform/method.h"
#include "platform/types.h"

class TWinControl;
class TRegion;

// Windows by handle. FindControl answers nil for a handle whose window is gone.
TWinControl* FindControl(HWND wnd);
// The top-level or child window of ours under a screen point (0 when none).
HWND WindowFromPoint(const TPoint& screenPoint);
// True while a top-level window of ours is shown; none can be under the
// pointer otherwise (which costs no round trip to the display to know).
bool AnyWindowShown();
// The parent window of a child window, or the owner of a top-level one.
HWND GetParent(HWND wnd);
bool IsWindow(HWND wnd);
bool IsWindowVisible(HWND wnd);
bool IsWindowEnabled(HWND wnd);
bool EnableWindow(HWND wnd, bool enable);
bool IsChild(HWND parent, HWND wnd);
// The window rectangle in screen coordinates; the client rectangle (0, 0, w, h).
bool GetWindowRect(HWND wnd, TRect& rect);
bool GetClientRect(HWND wnd, TRect& rect);
// The pointer's screen position (on the offscreen platform: where the last
// mouse input or SetCursorPos put it).
TPoint GetCursorPos();
// Moves the pointer to a screen point; the window under it then gets the
// move as mouse input. On the offscreen platform only GetCursorPos follows.
void SetCursorPos(const TPoint& screenPoint);
// Window opacity 0..1 (needs a compositor; without one the window stays
// opaque) and shape (nil: the whole window rectangle; window coordinates).
void SetWindowOpacity(HWND wnd, double opacity);
void SetWindowShape(HWND wnd, const TRegion* region);
bool SetWindowPos(HWND wnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags);
bool ShowWindow(HWND wnd, int32_t command);
// The window with the keyboard focus, and the active top-level window.
HWND GetFocus();
HWND SetFocus(HWND wnd);
HWND GetActiveWindow();

// Messages. SendMessage runs the window's WndProc now (GUI thread only).
// PostMessage may be called from any thread: the message is queued into the
// GUI loop and runs there; when the window is gone by then it is dropped.
LRESULT SendMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
bool PostMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
// A message target without a window (timers, monitors): its handler gets
// what is sent or posted to the handle, until DeallocateHWnd.
using TWndMethod = TMethodPointer<void(TMessage&)>;
HWND AllocateHWnd(TWndMethod method);
void DeallocateHWnd(HWND wnd);

// Mouse capture. Every mouse message goes to the capture window as a client
// message. When capture moves, the window (or windowless capture control)
// that loses it gets WM_CAPTURECHANGED once, LParam the new capture window.
HWND GetCapture();
HWND SetCapture(HWND wnd);
bool ReleaseCapture();
