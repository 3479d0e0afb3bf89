/*
 * Sorts the dialog's key messages and the context menu message to the callbacks a strip supplies,
 * setting the message's result when a key is claimed or taken. EscapeCollapses and MenuPlace are
 * called without a test, so they must be set.
 */
#include "controls/strip_messages.h"

#include "controls/strip_context_menu.h"
#include "platform/keys.h"

bool StripClaimsKey(uint16_t key, bool isEditing, bool escapeCollapses) {
  switch (key) {
    case VK_RETURN:
      return isEditing;
    case VK_ESCAPE:
      return isEditing || escapeCollapses;
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      // GetKeyState is negative while the key is held down.
      return !isEditing && GetKeyState(VK_CONTROL) >= 0;
    default:
      return false;
  }
}

namespace {

bool IsEditing(const TStripMessageReplies& replies) { return replies.IsEditing && *replies.IsEditing; }

bool TakeDialogKey(uint16_t key, const TStripMessageReplies& replies) {
  if (!replies.EndEdit) return false;
  // Tested before the collapse, so Escape during editing ends the edit and leaves the selection as
  // it is.
  if ((key == VK_RETURN || key == VK_ESCAPE) && IsEditing(replies)) {
    replies.EndEdit();
    return true;
  }
  if (key == VK_ESCAPE && replies.EscapeCollapses()) {
    replies.Collapse();
    return true;
  }
  return false;
}

}  // namespace

void AnswerStripMessage(TMessage& message, const TStripMessageReplies& replies) {
  const uint16_t key = static_cast<uint16_t>(message.WParam);
  switch (message.Msg) {
    case CM_WANTSPECIALKEY:
      if (StripClaimsKey(key, IsEditing(replies), replies.EscapeCollapses()) ||
          (replies.ClaimsMore && replies.ClaimsMore(key)))
        message.Result = 1;
      return;
    case CM_DIALOGKEY:
      if (TakeDialogKey(key, replies)) message.Result = 1;
      return;
    case WM_CONTEXTMENU: {
      // Asked for mouse menus too, as PopupKeyboardStripMenu only later tells the two apart.
      const TStripMenuPlace place = replies.MenuPlace();
      PopupKeyboardStripMenu(replies.Strip, message, place.Anchor, place.Across, place.Down,
                             replies.CancelMode);
      return;
    }
    default:
      return;
  }
}
