#pragma once
// Where an organiser strip opens its context menu: where the right button
// was released, or for a menu asked from the keyboard at a point inside the
// selected cells (or the whole client when none shows).
#include <cstdint>
#include <functional>

#include "platform/controls.h"
#include "platform/messages.h"

class TControl;
class TWinControl;

// Shows the strip's popup menu at a client point, with the strip as the
// menu's component. False when the strip has no popup menu.
bool PopupStripMenu(TControl* strip, TPoint clientPoint);
// True for the position a keyboard-invoked context menu message carries.
bool IsKeyboardMenuPosition(TPoint screenPoint);
// A right-button release opens the strip's menu at the client point it
// happened at; nothing for other buttons or while the images update.
void OpenMenuOnRightRelease(TControl* strip, TMouseButton button, TPoint point);
// Answers a WM_CONTEXTMENU that the strip's base class left unhandled, when
// it was asked from the keyboard, the strip has a popup menu and the images
// do not update: the menu opens Across and Down quarters into Anchor (client
// coordinates) clamped into the client, or into the whole client when that
// leaves nothing, once CancelMode has ended another control's capture, and
// the message is marked handled.
void PopupKeyboardStripMenu(TWinControl* strip, TMessage& message, const TRect& anchor, int32_t across,
                            int32_t down, const std::function<void()>& cancelMode);
