#pragma once
// The window manager's own moves and resizes of top-level windows: the user
// dragging a window's title or edge, or the window manager placing it. The
// window system announces neither the start nor the end of a user's drag,
// so a control can only tell such a bounds change from the program's own.
#include "platform/types.h"

class TWinControl;

// True while Control hears of a bounds change the window manager made to
// its window (its WM_WINDOWPOSCHANGED); false for the program's SetBounds
// and SetWindowPos outside that.
bool IsWindowSystemMove(const TWinControl* control);

// The back-end's mark round handing such a change to the control.
class TWindowSystemMoveScope {
 public:
  explicit TWindowSystemMoveScope(const TWinControl* control);
  ~TWindowSystemMoveScope();
  TWindowSystemMoveScope(const TWindowSystemMoveScope&) = delete;
  TWindowSystemMoveScope& operator=(const TWindowSystemMoveScope&) = delete;

 private:
  const TWinControl* FOuter;
};

// Synthetic input, for tests: the window manager moves or sizes Control's
// top-level window to Bounds (screen coordinates).
void SendSyntheticWindowMove(TWinControl* control, const TRect& bounds);
