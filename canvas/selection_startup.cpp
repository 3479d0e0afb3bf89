// The selection unit's start-up: its clipboard format and its pointer.
#include <cstdlib>

#include "canvas/selection_task.h"
#include "foundation/txt_consts.h"
#include "platform/clipboard_bridge.h"
#include "platform/forms.h"
#include "widgets/appearance.h"

namespace {

// A thin cross with a dotted square below right of it: the pointer that
// marks rectangles. Black on a white outline, with a soft shadow when the
// system draws cursor shadows.
TCursorImage MakeSelectionCursorImage(bool shadow) {
  constexpr int32_t size = 24, centre = 7;
  TCursorImage image;
  image.Width = size;
  image.Height = size;
  image.HotSpot = TPoint{centre, centre};
  image.Bits.assign(size_t(size) * size * 4, 0);
  auto put = [&](int32_t x, int32_t y, uint8_t value, uint8_t alpha) {
    if (x < 0 || y < 0 || x >= size || y >= size) return;
    uint8_t* p = &image.Bits[(size_t(size - 1 - y) * size + size_t(x)) * 4];
    if (p[3] >= alpha) return;
    p[0] = p[1] = p[2] = value;
    p[3] = alpha;
  };
  auto onShape = [&](int32_t x, int32_t y) {
    const int32_t dx = std::abs(x - centre), dy = std::abs(y - centre);
    const bool cross = (dx == 0 && dy <= 7) || (dy == 0 && dx <= 7);
    const bool square = ((x == 11 || x == 19) && y >= 11 && y <= 19 && y % 2 == 1) ||
                        ((y == 11 || y == 19) && x >= 11 && x <= 19 && x % 2 == 1);
    return cross || square;
  };
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      if (onShape(x, y)) {
        put(x, y, 0, 255);
        continue;
      }
      bool outline = false;
      for (int32_t oy = -1; oy <= 1 && !outline; ++oy)
        for (int32_t ox = -1; ox <= 1 && !outline; ++ox) outline = onShape(x + ox, y + oy);
      if (outline)
        put(x, y, 255, 255);
      else if (shadow && onShape(x - 2, y - 2))
        put(x, y, 0, 80);
    }
  return image;
}

}  // namespace

void RegisterSelectionCursor() {
  if (!Screen || Screen->HasCursor(crSelection)) return;
  Screen->SetCursorImage(crSelection, MakeSelectionCursorImage(HasCursorShadow()));
}

void InitializeSelection() {
  SelectionClipboardFormat = RegisterClipboardFormat(txtSelectionClipboardFormat);
  RegisterSelectionCursor();
}
