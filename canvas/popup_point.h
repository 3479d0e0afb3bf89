#pragma once
// Where a task's context menu opens when the keyboard asks for it over a box
// the task shows (a selection, a text box).
#include <algorithm>

#include "platform/types.h"

// The middle pixel of Shown (towards the top left), moved to the nearest
// pixel of Client; both in client coordinates.
inline TPoint PopupPointOver(const TRect& shown, const TRect& client) {
  return TPoint{std::clamp((shown.Left + shown.Right - 1) / 2, client.Left, client.Right - 1),
                std::clamp((shown.Top + shown.Bottom - 1) / 2, client.Top, client.Bottom - 1)};
}
