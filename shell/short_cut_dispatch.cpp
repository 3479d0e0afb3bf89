/*
 * Decides where a key combination goes: IsEditControlKey tells whether a focused edit control
 * keeps it, and ExecuteShortCut runs the commands bound to it. The run takes two passes, one over
 * CommandList to collect the matches and their top priority, one over the matches with a fresh
 * test before each, since a command may change the list while it runs. CtrlArrowScroll stands
 * apart and turns an arrow key into a scroll step.
 */
#include "shell/short_cut_dispatch.h"

#include <vector>

#include "widgets/command.h"

bool IsEditControlKey(TShortCut code) {
  const uint16_t key = code & 0xFF;
  const bool shift = code & scShift, ctrl = code & scCtrl, alt = code & scAlt;
  // Tested before the modifier rules below, so these keys stay whatever is held with them:
  // Ctrl+Left and Shift+Delete belong to the edit control too.
  if (key <= 4 || key == VK_BACK || key == VK_TAB || key == VK_CLEAR || key == VK_SHIFT ||
      key == VK_CONTROL || (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE)
    return true;
  if (key == VK_RETURN || key == VK_SPACE || (key >= VK_NUMPAD0 + 1 && key <= VK_NUMPAD0 + 9) ||
      key == VK_MULTIPLY || key == VK_ADD || key == VK_SUBTRACT || key == VK_DIVIDE)
    return !shift && !ctrl && !alt;
  if (key == VK_MENU || key == VK_PAUSE || key == VK_CAPITAL || key == VK_ESCAPE || key == VK_SELECT ||
      key == VK_PRINT || key == VK_HELP || (key >= VK_LWIN && key <= VK_APPS) ||
      (key >= VK_F1 && key <= VK_F24))
    return false;
  // With Ctrl only the letters of editing (select all, the clipboard, and
  // undo and redo, which must not reach the picture's history) stay; the
  // rest are the menus'.
  if (key >= 'A' && key <= 'Z')
    return !alt &&
           (!ctrl || key == 'A' || key == 'C' || key == 'V' || key == 'X' || key == 'Y' || key == 'Z');
  return !ctrl && !alt;
}

namespace {
bool Matches(const TCommand* command, TShortCut code) {
  return command->ShortCuts->IndexOf(code) >= 0 && command->IsOn() && command->Enabled();
}

// Compares addresses and does not read through the pointer, so it may be asked about a command
// that has already been freed.
bool IsRegistered(const TCommand* command) {
  for (int32_t i = 0; CommandList && i < CommandList->Count(); ++i)
    if (CommandList->Items(i) == command) return true;
  return false;
}
}  // namespace

bool ExecuteShortCut(TShortCut code, TObject* sender) {
  if (!CommandList || code == 0) return false;
  // Matches with priorities 0, 5 and 5 leave 5 here, and the second pass then skips the first of
  // them.
  int32_t priority = -1;
  std::vector<TCommand*> matching;
  for (int32_t i = 0; i < CommandList->Count(); ++i) {
    TCommand* command = CommandList->Items(i);
    if (!Matches(command, code)) continue;
    matching.push_back(command);
    if (command->ShortCuts->Priority > priority) priority = command->ShortCuts->Priority;
  }
  if (matching.empty()) return false;
  for (TCommand* command : matching) {
    // An earlier command may have freed or changed this one.
    if (!IsRegistered(command) || command->ShortCuts->Priority != priority || !Matches(command, code))
      continue;
    command->Execute(sender);
  }
  return true;
}

TPoint CtrlArrowScroll(uint16_t key, int32_t width, int32_t height, int32_t zoom) {
  // Whole-number division: width 800 at zoom 250 gives 200 + 2 + 1 = 203. The last 1 keeps the
  // step from being zero in a tiny area.
  const int32_t dx = width / 4 + zoom / 100 + 1, dy = height / 4 + zoom / 100 + 1;
  switch (key) {
    case VK_LEFT:
      return {-dx, 0};
    case VK_RIGHT:
      return {dx, 0};
    case VK_UP:
      return {0, -dy};
    case VK_DOWN:
      return {0, dy};
    default:
      return {0, 0};
  }
}
