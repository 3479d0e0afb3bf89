// The selection unit's start-up: its clipboard format and its pointer.
#include <cstdlib>

#include "canvas/selection_task.h"
#include "canvas/tool_cursors.h"
#include "document/resource_cursors.h"
#include "foundation/texts/txt_consts.h"
#include "platform/clipboard_bridge.h"
#include "platform/forms.h"
#include "widgets/appearance.h"

namespace {

// A thin cross with a dotted square below right of it: the pointer that
// marks rectangles. Black on a white outline, with a soft shadow when the
// system draws cursor shadows.
TCursorImage MakeSelectionCursorImage(bool shadow) {
  constexpr int32_t centre = 7;
  auto onShape = [](int32_t x, int32_t y) {
    const int32_t dx = std::abs(x - centre), dy = std::abs(y - centre);
    const bool cross = (dx == 0 && dy <= 7) || (dy == 0 && dx <= 7);
    const bool square = ((x == 11 || x == 19) && y >= 11 && y <= 19 && y % 2 == 1) ||
                        ((y == 11 || y == 19) && x >= 11 && x <= 19 && x % 2 == 1);
    return cross || square;
  };
  return MakeOutlinedCursorImage(24, TPoint{centre, centre}, onShape, 0, 255, shadow);
}

}  // namespace

void RegisterSelectionCursor() {
  const bool shadow = HasCursorShadow();
  RegisterResourceCursor(crSelection, "SELECTION", "SELECTIONSHADOW", shadow,
                         [shadow] { return MakeSelectionCursorImage(shadow); });
}

void InitializeSelection() {
  SelectionClipboardFormat = RegisterClipboardFormat(txtSelectionClipboardFormat);
  RegisterSelectionCursor();
}
