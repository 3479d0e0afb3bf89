/*
 * Opens the strips' popup menus for the mouse and the keyboard. OpenMenuOnRightRelease and
 * PopupKeyboardStripMenu both refuse while the images update, and both end in PopupStripMenu,
 * which converts the client point to screen coordinates.
 */
#include "controls/strip_context_menu.h"

#include "controls/images_subscription.h"
#include "controls/organizer_support.h"
#include "foundation/geometry.h"
#include "platform/controls.h"
#include "platform/menus.h"

bool PopupStripMenu(TControl* strip, TPoint clientPoint) {
  auto* menu = dynamic_cast<TPopupMenu*>(strip->PopupMenu());
  if (!menu) return false;
  const TPoint p = strip->ClientToScreen(clientPoint);
  menu->PopupComponent = strip;
  menu->Popup(p.X, p.Y);
  return true;
}

bool IsKeyboardMenuPosition(TPoint screenPoint) { return screenPoint.X == -1 && screenPoint.Y == -1; }

void OpenMenuOnRightRelease(TControl* strip, TMouseButton button, TPoint point) {
  if (button == mbRight && !ImagesUpdating()) PopupStripMenu(strip, point);
}

void PopupKeyboardStripMenu(TWinControl* strip, TMessage& message, const TRect& anchor, int32_t across,
                            int32_t down, const std::function<void()>& cancelMode) {
  if (message.Result != 0 || !IsKeyboardMenuPosition(LParamToPoint(message.LParam))) return;
  if (!strip->PopupMenu() || ImagesUpdating()) return;
  const TRect client = strip->ClientRect();
  // Right and Bottom lie just outside the rectangle, so the point is reckoned up to Right - 1:
  // from 0 to 101 with Across 3 it is 3 * 100 / 4 = 75.
  TRect r = IntersectRects(anchor, client);
  if (IsEmptyRect(r)) r = client;
  // Run only after the checks, so that a message left unanswered does not disturb a capture.
  cancelMode();
  // Quarters of the way from the first pixel to the last.
  PopupStripMenu(strip, TPoint{(r.Left * (4 - across) + across * (r.Right - 1)) / 4,
                               (r.Top * (4 - down) + down * (r.Bottom - 1)) / 4});
  message.Result = 1;
}
