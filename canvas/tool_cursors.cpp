/*
 * Builds small 32-bit cursor pictures in memory, either from character art or from a shape test,
 * and registers three tool cursors by resource name. The three public functions pass an id, a
 * name, the art and a hot spot to Register, which hands over a drawing callback as the fallback.
 * MakeOutlinedCursorImage stands apart: its caller supplies the shape as a function, and nothing
 * is registered.
 */
#include "canvas/tool_cursors.h"

#include <array>
#include <string>
#include <string_view>

#include "document/resource_cursors.h"
#include "platform/forms.h"
#include "widgets/appearance.h"

namespace {

constexpr int32_t CursorSize = 20;
using TCursorArt = std::array<std::string_view, 20>;

// '#' black, '.' white, anything else clear; the shadow falls two pixels
// down and to the right.
TCursorImage MakeCursorImage(const TCursorArt& art, TPoint hot, bool shadow) {
  TCursorImage image;
  image.Width = CursorSize;
  image.Height = CursorSize;
  image.HotSpot = hot;
  // The zero fill makes the whole picture transparent black, so the loop below writes only the
  // opaque and shadow pixels.
  image.Bits.assign(size_t(CursorSize) * CursorSize * 4, 0);
  auto at = [&](int32_t x, int32_t y) {
    // Rows are stored bottom-up with four bytes a pixel: the top left pixel (0, 0) lies at (19 *
    // 20 + 0) * 4 = 1520.
    return &image.Bits[(size_t(CursorSize - 1 - y) * CursorSize + size_t(x)) * 4];
  };
  auto opaque = [&](int32_t x, int32_t y) {
    // Points off the grid and rows shorter than 20 characters count as clear, which lets the
    // shadow test below pass x - 2 and y - 2 without checks of its own.
    if (x < 0 || y < 0 || x >= CursorSize || y >= CursorSize || size_t(x) >= art[size_t(y)].size())
      return false;
    const char c = art[size_t(y)][size_t(x)];
    return c == '#' || c == '.';
  };
  for (int32_t y = 0; y < CursorSize; ++y)
    for (int32_t x = 0; x < CursorSize; ++x) {
      uint8_t* p = at(x, y);
      if (opaque(x, y)) {
        const uint8_t v = art[size_t(y)][size_t(x)] == '.' ? 255 : 0;
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      } else if (shadow && opaque(x - 2, y - 2)) {
        // Only alpha is set, since the colour bytes are already black. Opaque pixels are tested
        // first, so the shadow never covers the art.
        p[3] = 80;
      }
    }
  return image;
}

// From the program's cursor file Name (NameSHADOW with shadows), else drawn from Art.
void Register(TCursor id, const std::string& name, const TCursorArt& art, TPoint hot) {
  const bool shadow = HasCursorShadow();
  // The callback holds art by reference, so art must outlive it; the constants below do, being of
  // static duration. The shadow choice is read once and used for both the file and the drawn form.
  RegisterResourceCursor(id, name, name + "SHADOW", shadow,
                         [&art, hot, shadow] { return MakeCursorImage(art, hot, shadow); });
}

// A pipette, its tip at the bottom left.
constexpr TCursorArt PickColorArt = {
    "              ###   ",  "             #####  ", "            ####### ", "            ####### ",
    "          #########  ", "           #######  ", "          #.####    ", "         #...##     ",
    "        #...# #     ",  "       #...#        ", "      #...#         ", "     #...#          ",
    "    #...#           ",  "   #...#            ", "  #...#             ", " #..#               ",
    " #.#                ",  "#.#                 ", "##                  ", "                    ",
};

// A target: a ring with a cross through its centre.
constexpr TCursorArt HotSpotArt = {
    "         ###        ", "         #.#        ", "       ###.###      ", "     ##.#.#.##      ",
    "    #..##.##..#     ", "   #.##  #  ##.#    ", "   #.#   #   #.#    ", "  #.#    #    #.#   ",
    "####     #     #### ", "#.........#.......# ", "####     #     #### ", "  #.#    #    #.#   ",
    "   #.#   #   #.#    ", "   #.##  #  ##.#    ", "    #..##.##..#     ", "     ##.#.#.##      ",
    "       ###.###      ", "         #.#        ", "         ###        ", "                    ",
};

// Two axes crossing, with arrows out to both sides of each.
constexpr TCursorArt SymmetryArt = {
    "         #          ", "        #.#         ", "       #...#        ", "      ###.###       ",
    "        #.#         ", "   #    #.#    #    ", "  ##    #.#    ##   ", " #.######.######.#  ",
    "#.................# ", " #.######.######.#  ", "  ##    #.#    ##   ", "   #    #.#    #    ",
    "        #.#         ", "      ###.###       ", "       #...#        ", "        #.#         ",
    "         #          ", "                    ", "                    ", "                    ",
};

}  // namespace

// The hot spot is the left pixel of the pipette's tip, in the last drawn row of the art.
void RegisterPickColorCursor() { Register(crPickColor, "PICKCOLOR", PickColorArt, TPoint{0, 18}); }
void RegisterHotSpotCursor() { Register(crHotSpot, "HOTSPOT", HotSpotArt, TPoint{10, 9}); }
void RegisterSymmetryCursor() { Register(crSymmetry, "SYMMETRY", SymmetryArt, TPoint{9, 8}); }

// Ink wins over edge, and edge over shadow. A shape of the single pixel (5, 5) gets an edge on its
// eight neighbours and one shadow pixel at (7, 7), because the shadow is cast by the shape and not
// by its edge. onShape is also asked about points outside the picture, from -2 up to size, and
// must answer for them.
TCursorImage MakeOutlinedCursorImage(int32_t size, TPoint hot,
                                     const std::function<bool(int32_t, int32_t)>& onShape, uint8_t ink,
                                     uint8_t edge, bool shadow) {
  TCursorImage image;
  image.Width = size;
  image.Height = size;
  image.HotSpot = hot;
  image.Bits.assign(size_t(size) * size * 4, 0);
  auto put = [&](int32_t x, int32_t y, uint8_t value, uint8_t alpha) {
    uint8_t* p = &image.Bits[(size_t(size - 1 - y) * size + size_t(x)) * 4];
    p[0] = p[1] = p[2] = value;
    p[3] = alpha;
  };
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      if (onShape(x, y)) {
        put(x, y, ink, 255);
        continue;
      }
      bool outline = false;
      // Diagonal neighbours count too, and both loops stop at the first hit to spare calls to
      // onShape.
      for (int32_t oy = -1; oy <= 1 && !outline; ++oy)
        for (int32_t ox = -1; ox <= 1 && !outline; ++ox) outline = onShape(x + ox, y + oy);
      if (outline)
        put(x, y, edge, 255);
      else if (shadow && onShape(x - 2, y - 2))
        put(x, y, 0, 80);
    }
  return image;
}
