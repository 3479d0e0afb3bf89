// Small pencil strokes laid through the painter (only each dab's visible
// block drawn into the stroke layer, the stroke end composited over the
// tiles it touched) give the bytes of the plain route: every dab drawn
// whole into a layer, the layer composited over the whole picture.
#include <gtest/gtest.h>

#include <cmath>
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

TEST_F(PencilStrokeTest, SmallStrokesEqualThePlainRoute) {
  auto picture = PatternPicture(40, 30);
  // A figure of eight at sub-pixel positions that runs past every edge of
  // the picture and crosses itself.
  std::vector<TPoint> positions;
  for (int32_t i = 0; i < 150; ++i) {
    const double a = i * 0.05;
    positions.push_back(TPoint{int32_t(std::lround((20 + 23 * std::cos(a)) * 65536)),
                               int32_t(std::lround((15 + 17 * std::sin(2 * a)) * 65536))});
  }
  Editor->SetColor(MakeRGBA(40, 90, 200, 220));
  SelectBrush(bkPencil);
  auto* nib = static_cast<TPenNib*>(GetBrush(bkPencil).Nib);
  // In every form of the compositing rows (and of the dab) the processor
  // has, each giving the bytes of the first.
  std::vector<std::unique_ptr<TPixels>> firstForm(9);
  for (auto form : {TRowForm::Portable, TRowForm::AVX2, TRowForm::AVX512}) {
    if (form > compositing_rows::WidestRowForm()) continue;
    SCOPED_TRACE(::testing::Message() << "row form " << int(form));
    compositing_rows::TRowFormLimit limit(form);
    for (int32_t size = 1; size <= 8; ++size) {
      SCOPED_TRACE(::testing::Message() << "size " << size);
      nib->SetSize(size);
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
      if (!firstForm[size])
        firstForm[size] = CopyOf(*canvas);
      else
        EXPECT_TRUE(SamePixels(*canvas, *firstForm[size]));
    }
  }
}

}  // namespace
