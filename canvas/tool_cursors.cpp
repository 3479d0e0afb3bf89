#include "canvas/tool_cursors.h"

#include <array>
#include <string_view>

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
  image.Bits.assign(size_t(CursorSize) * CursorSize * 4, 0);
  auto at = [&](int32_t x, int32_t y) { return &image.Bits[(size_t(CursorSize - 1 - y) * CursorSize + size_t(x)) * 4]; };
  auto opaque = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= CursorSize || y >= CursorSize || size_t(x) >= art[size_t(y)].size()) return false;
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
        p[3] = 80;
      }
    }
  return image;
}

void Register(TCursor id, const TCursorArt& art, TPoint hot) {
  if (!Screen || Screen->HasCursor(id)) return;
  Screen->SetCursorImage(id, MakeCursorImage(art, hot, HasCursorShadow()));
}

// A pipette, its tip at the bottom left.
constexpr TCursorArt PickColorArt = {
    "              ###   ",
    "             #####  ",
    "            ####### ",
    "            ####### ",
    "          #########  ",
    "           #######  ",
    "          #.####    ",
    "         #...##     ",
    "        #...# #     ",
    "       #...#        ",
    "      #...#         ",
    "     #...#          ",
    "    #...#           ",
    "   #...#            ",
    "  #...#             ",
    " #..#               ",
    " #.#                ",
    "#.#                 ",
    "##                  ",
    "                    ",
};

// A target: a ring with a cross through its centre.
constexpr TCursorArt HotSpotArt = {
    "         ###        ",
    "         #.#        ",
    "       ###.###      ",
    "     ##.#.#.##      ",
    "    #..##.##..#     ",
    "   #.##  #  ##.#    ",
    "   #.#   #   #.#    ",
    "  #.#    #    #.#   ",
    "####     #     #### ",
    "#.........#.......# ",
    "####     #     #### ",
    "  #.#    #    #.#   ",
    "   #.#   #   #.#    ",
    "   #.##  #  ##.#    ",
    "    #..##.##..#     ",
    "     ##.#.#.##      ",
    "       ###.###      ",
    "         #.#        ",
    "         ###        ",
    "                    ",
};

// Two axes crossing, with arrows out to both sides of each.
constexpr TCursorArt SymmetryArt = {
    "         #          ",
    "        #.#         ",
    "       #...#        ",
    "      ###.###       ",
    "        #.#         ",
    "   #    #.#    #    ",
    "  ##    #.#    ##   ",
    " #.######.######.#  ",
    "#.................# ",
    " #.######.######.#  ",
    "  ##    #.#    ##   ",
    "   #    #.#    #    ",
    "        #.#         ",
    "      ###.###       ",
    "       #...#        ",
    "        #.#         ",
    "         #          ",
    "                    ",
    "                    ",
    "                    ",
};

}  // namespace

void RegisterPickColorCursor() { Register(crPickColor, PickColorArt, TPoint{0, 18}); }
void RegisterHotSpotCursor() { Register(crHotSpot, HotSpotArt, TPoint{10, 9}); }
void RegisterSymmetryCursor() { Register(crSymmetry, SymmetryArt, TPoint{9, 8}); }
