/*
 * Loads the first picture of a cursor file and registers it with the screen under an id. An id the
 * screen already has is left alone, so the first registration wins. A file that is missing,
 * unreadable, without pictures or over 256 pixels a side yields false, and the caller's drawn
 * picture is then used if there is one.
 */
#include "document/resource_cursors.h"

#include <algorithm>
#include <cstring>

#include "document/formats/ani_reader.h"
#include "foundation/resource_files.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/pixels.h"

namespace {

// A cursor is a small picture; a file asking for more is not one of ours.
constexpr int32_t MaxCursorSize = 256;

}  // namespace

bool LoadResourceCursor(const std::string& name, TCursorImage& image) {
  const std::string path = ResourceFilePath(name, ".cur");
  if (path.empty()) return false;
  try {
    TANI cursor;
    cursor.BudgetLimit = int64_t(MaxCursorSize) * MaxCursorSize * 4;
    TFileStream stream(path, fmOpenRead);
    cursor.LoadIconDirectory(stream, true);
    if (cursor.Count() == 0) return false;
    const TAnimationFrame& frame = cursor[0];
    const TPixels& picture = *frame.Image;
    const int32_t w = picture.Width, h = picture.Height;
    if (w <= 0 || h <= 0 || w > MaxCursorSize || h > MaxCursorSize) return false;
    TCursorImage result;
    result.Width = w;
    result.Height = h;
    // Clamping needs a size of at least 1, which the check above ensures; in a width of 32 a hot
    // spot at 40 becomes 31.
    result.HotSpot = TPoint{std::clamp(frame.HotSpotX, 0, w - 1), std::clamp(frame.HotSpotY, 0, h - 1)};
    result.Bits.resize(size_t(w) * h * 4);
    // The screen takes the rows bottom-up.
    for (int32_t y = 0; y < h; ++y)
      std::memcpy(&result.Bits[size_t(h - 1 - y) * w * 4], picture.ScanLine(y), size_t(w) * 4);
    // Image is assigned last, so a failed load leaves the caller's as it was.
    image = std::move(result);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void RegisterResourceCursor(TCursor id, const std::string& plain, const std::string& shadowed, bool shadow,
                            const std::function<TCursorImage()>& drawn) {
  if (!Screen || Screen->HasCursor(id)) return;
  TCursorImage image;
  if (!LoadResourceCursor(shadow ? shadowed : plain, image)) {
    if (!drawn) return;  // the screen keeps its own cursor for Id
    image = drawn();
  }
  Screen->SetCursorImage(id, image);
}
