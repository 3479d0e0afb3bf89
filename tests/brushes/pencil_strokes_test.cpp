// Pencil strokes laid through the painter (only each dab's visible
// block drawn into the stroke layer, the stroke end composited over the
// tiles it touched) give the bytes of the plain route: every dab drawn
// whole into a layer, the layer composited over the whole picture.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/paint_mixing.h"
#include "brushes/painter.h"
#include "brushes/pen_nibs.h"
#include "brushes/stroke.h"
#include "raster/compositing_rows.h"
#include "painter_fixture.h"

using namespace brush_test;
using compositing_rows::TRowForm;

namespace {

class PencilStrokeTest : public BrushSetTest {};

// The pattern picture with a flat band across it, where a one-colour stroke
// repeats its layer and picture pixels.
std::unique_ptr<TPixels> BandedPicture(int32_t w, int32_t h) {
  auto p = PatternPicture(w, h);
  for (int32_t y = h / 3; y < 2 * h / 3; ++y)
    for (int32_t x = 0; x < w; ++x) *p->PixelAt(x, y) = MakePixel(250, 245, 235, 255);
  return p;
}

TEST_F(PencilStrokeTest, SmallStrokesEqualThePlainRoute) {
  // A figure of eight at sub-pixel positions that runs past every edge of
  // the picture and crosses itself, over a varied picture and over one
  // with a flat band, in opaque and see-through colours.
  std::vector<TPoint> positions;
  for (int32_t i = 0; i < 150; ++i) {
    const double a = i * 0.05;
    positions.push_back(TPoint{int32_t(std::lround((20 + 23 * std::cos(a)) * 65536)),
                               int32_t(std::lround((15 + 17 * std::sin(2 * a)) * 65536))});
  }
  SelectBrush(bkPencil);
  auto* nib = static_cast<TPenNib*>(GetBrush(bkPencil).Nib);
  const int32_t sizes[] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 25};
  for (bool banded : {false, true})
    for (uint8_t alpha : {uint8_t(220), uint8_t(255)}) {
      SCOPED_TRACE(::testing::Message() << (banded ? "banded" : "varied") << " picture, alpha " << int(alpha));
      auto picture = banded ? BandedPicture(40, 30) : PatternPicture(40, 30);
      Editor->SetColor(MakeRGBA(40, 90, 200, alpha));
      // In every form of the compositing rows (and of the dab) the processor
      // has, each giving the bytes of the first.
      std::vector<std::unique_ptr<TPixels>> firstForm(std::size(sizes));
      for (auto form : {TRowForm::Portable, TRowForm::AVX2, TRowForm::AVX512}) {
        if (form > compositing_rows::WidestRowForm()) continue;
        SCOPED_TRACE(::testing::Message() << "row form " << int(form));
        compositing_rows::TRowFormLimit limit(form);
        for (size_t k = 0; k < std::size(sizes); ++k) {
          SCOPED_TRACE(::testing::Message() << "size " << sizes[k]);
          nib->SetSize(sizes[k]);
          auto canvas = CopyOf(*picture), untouched = CopyOf(*picture);
          Editor->BeginSession(canvas.get(), untouched.get(), TRGBA{}, nullptr);
          TPainter* painter = Editor->Painter;
          painter->BeginStroke();
          for (const TPoint& p : positions) painter->Dab(p.X, p.Y, 128);
          painter->EndStroke();
          Editor->EndSession();

          TPixels layer(picture->Width, picture->Height);
          layer.Clear();
          for (const TPoint& p : positions) {
            TPixels* dab = nullptr;
            TPoint hot{};
            nib->GetDab(p.X, p.Y, PressureMagnitude(128), dab, hot);
            ASSERT_NE(dab, nullptr);
            layer.DrawOver((p.X >> 16) - hot.X, (p.Y >> 16) - hot.Y, dab);
          }
          auto expected = CopyOf(*picture);
          expected->ApplyFrom(0, 0, &layer, 255, BlendPaintOver);
          EXPECT_FALSE(SamePixels(*expected, *picture));
          EXPECT_TRUE(SamePixels(*canvas, *expected));
          if (!firstForm[k])
            firstForm[k] = CopyOf(*canvas);
          else
            EXPECT_TRUE(SamePixels(*canvas, *firstForm[k]));
        }
      }
    }
}

}  // namespace
