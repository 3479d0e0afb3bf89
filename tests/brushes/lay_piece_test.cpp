// Laying a piece into the stroke layer within a rectangle (short rows as
// whole eight-pixel steps with transparent pixels around them) gives the
// bytes of the layer's own DrawOverWithin, at every edge of the layer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "brushes/layer_painters.h"
#include "foundation/geometry.h"
#include "raster/compositing_rows.h"

using compositing_rows::TRowForm;

namespace {

// Alphas 0 and 255 among the others, in both pictures.
constexpr uint8_t Alphas[] = {0, 255, 128, 1, 254, 77, 255, 0, 200};

// A picture whose pixels take the alphas above in turn, with colours of
// their own (a transparent pixel keeps colour bytes, as an erased one can).
std::unique_ptr<TPixels> MixedPicture(int32_t w, int32_t h, uint32_t seed) {
  auto p = std::make_unique<TPixels>(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      TBGRA& px = *p->PixelAt(x, y);
      px = TBGRA::FromValue(seed >> 8);
      px.A = Alphas[(seed >> 4) % std::size(Alphas)];
    }
  return p;
}

bool SameBytes(const TPixels& a, const TPixels& b) {
  for (int32_t y = 0; y < a.Height; ++y)
    if (std::memcmp(a.PixelAt(0, y), b.PixelAt(0, y), size_t(a.Width) * 4) != 0) return false;
  return true;
}

TEST(LayPieceTest, EqualsDrawOverWithinAtEveryEdge) {
  // A layer wide enough for the eight-pixel rows and one narrower (which
  // keeps the rows as they are).
  for (const TSize layerSize : {TSize{21, 13}, TSize{6, 5}}) {
    const auto layerPicture = MixedPicture(layerSize.cx, layerSize.cy, 7);
    const TPixels& layer = *layerPicture;
    for (auto form : {TRowForm::Portable, TRowForm::AVX2, TRowForm::AVX512}) {
      if (form > compositing_rows::WidestRowForm()) continue;
      compositing_rows::TRowFormLimit limit(form);
      // Pieces on both sides of the eight-pixel width, rows up to 9.
      for (int32_t w = 1; w <= 9; ++w)
        for (int32_t h : {1, 2, 7, 9}) {
          const auto piecePicture = MixedPicture(w, h, uint32_t(w * 31 + h));
          const TPixels& piece = *piecePicture;
          for (int32_t top = -h; top <= layer.Height; ++top)
            for (int32_t left = -w; left <= layer.Width; ++left) {
              SCOPED_TRACE(::testing::Message() << "layer " << layer.Width << " form " << int(form) << " piece "
                                                << w << "x" << h << " at " << left << "," << top);
              // The visible block (what the painters pass) and a rectangle
              // that takes in the piece's transparent edges and more.
              const TRect rects[] = {VisiblePieceRect(left, top, &piece, &layer),
                                     TRect{left - 1, top + 1, left + w + 2, top + h}};
              for (const TRect& within : rects) {
                TPixels expected(layer.Width, layer.Height), laid(layer.Width, layer.Height);
                expected.CopyFrom(0, 0, &layer);
                laid.CopyFrom(0, 0, &layer);
                expected.DrawOverWithin(left, top, &piece, within);
                LayPieceWithin(laid, left, top, &piece, within);
                ASSERT_TRUE(SameBytes(laid, expected))
                    << "within " << within.Left << "," << within.Top << " - " << within.Right << ","
                    << within.Bottom;
              }
            }
        }
    }
  }
}

}  // namespace
