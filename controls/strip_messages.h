#pragma once
// How an organiser strip answers the dialog's key messages and the context
// menu message, once its base class has seen them. It claims as plain keys
// Enter while editing, Escape while editing or when Escape collapses the
// selection, and Home, End and the arrows unless editing or Ctrl is held; as
// dialog keys, Enter or Escape while editing end the edit (applying it) and
// Escape otherwise selects the current cell alone; a context menu asked from
// the keyboard opens inside the selected cells.
#include <cstdint>
#include <functional>

#include "platform/messages.h"
#include "platform/types.h"

class TWinControl;

// Where the keyboard's context menu opens: Across and Down quarters into
// Anchor, the selected cells in client coordinates.
struct TStripMenuPlace {
  TRect Anchor;
  int32_t Across = 3;
  int32_t Down = 2;
};

// What a strip tells the shared answers; it keeps one and hands it over with
// every message.
struct TStripMessageReplies {
  TWinControl* Strip = nullptr;
  // The strip's inline edit is open; nil for a strip without one.
  const bool* IsEditing = nullptr;
  // More than one cell selected and the images not updating.
  std::function<bool()> EscapeCollapses;
  // Plain keys claimed beyond the shared ones; may be empty.
  std::function<bool(uint16_t key)> ClaimsMore;
  // End the inline edit applying its text, and select the current cell
  // alone; a strip that leaves them empty takes no dialog keys.
  std::function<void()> EndEdit;
  std::function<void()> Collapse;
  std::function<TStripMenuPlace()> MenuPlace;
  // The strip's SendCancelMode, run before its menu opens.
  std::function<void()> CancelMode;
};

void AnswerStripMessage(TMessage& message, const TStripMessageReplies& replies);
// Whether a strip claims Key as a plain key (the shared ones only).
bool StripClaimsKey(uint16_t key, bool isEditing, bool escapeCollapses);
