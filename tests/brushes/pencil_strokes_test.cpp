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

// Every dab of Positions as the nib gives it, drawn whole over Layer.
void DrawDabsWhole(TPixels& layer, TPenNib* nib, const std::vector<TPoint>& positions) {
  for (const TPoint& p : positions) {
    TPixels* dab = nullptr;
    TPoint hot{};
    nib->GetDab(p.X, p.Y, PressureMagnitude(128), dab, hot);
    ASSERT_NE(dab, nullptr);
    layer.DrawOver((p.X >> 16) - hot.X, (p.Y >> 16) - hot.Y, dab);
  }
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
          DrawDabsWhole(layer, nib, positions);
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

// Dabs along a line from (X0, Y0) to (X1, Y1) in pixels, Count of them.
std::vector<TPoint> Line(double x0, double y0, double x1, double y1, int32_t count) {
  std::vector<TPoint> line;
  for (int32_t i = 0; i < count; ++i) {
    const double t = double(i) / (count - 1);
    line.push_back(TPoint{int32_t(std::lround((x0 + (x1 - x0) * t) * 65536)),
                          int32_t(std::lround((y0 + (y1 - y0) * t) * 65536))});
  }
  return line;
}

TEST_F(PencilStrokeTest, EachStrokeOfASessionEqualsThePlainRoute) {
  // Several strokes into one session's layer: the second crosses the first
  // and doubles back over itself, the third runs off the picture's corner.
  // After every stroke the whole canvas is the picture with the layer so far
  // laid over it, also where an earlier stroke's paint lies under the new
  // one. Pictures whose width is no multiple of four or eight, at hardness
  // with and without a ramp.
  struct TCase {
    int32_t Width, Height, Size, Hardness;
  };
  const TCase cases[] = {{37, 29, 1, 100}, {37, 29, 3, 0},   {37, 29, 5, 100},  {37, 29, 5, 50},
                         {37, 29, 9, 100}, {61, 45, 25, 30}, {130, 90, 100, 100}, {130, 90, 100, 0}};
  SelectBrush(bkPencil);
  auto* nib = static_cast<TPenNib*>(GetBrush(bkPencil).Nib);
  for (const TCase& c : cases)
    for (bool banded : {false, true})
      for (uint8_t alpha : {uint8_t(200), uint8_t(255)}) {
        SCOPED_TRACE(::testing::Message() << c.Width << " x " << c.Height << ", size " << c.Size << ", hardness "
                                          << c.Hardness << (banded ? ", banded" : ", varied") << ", alpha "
                                          << int(alpha));
        const double w = c.Width, h = c.Height;
        std::vector<std::vector<TPoint>> strokes = {Line(0.3 * w, 0.1 * h, 0.6 * w, 0.9 * h, 40),
                                                    Line(0.05 * w, 0.55 * h, 0.9 * w, 0.45 * h, 60),
                                                    Line(0.8 * w, 0.8 * h, 1.1 * w, 1.15 * h, 20)};
        // The second stroke comes back along itself.
        const std::vector<TPoint> back = Line(0.9 * w, 0.47 * h, 0.2 * w, 0.5 * h, 45);
        strokes[1].insert(strokes[1].end(), back.begin(), back.end());
        Editor->SetColor(MakeRGBA(40, 90, 200, alpha));
        nib->SetSize(c.Size);
        nib->SetHardness(c.Hardness);
        auto picture = banded ? BandedPicture(c.Width, c.Height) : PatternPicture(c.Width, c.Height);
        auto canvas = CopyOf(*picture), untouched = CopyOf(*picture);
        TPixels layer(c.Width, c.Height);
        layer.Clear();
        Editor->BeginSession(canvas.get(), untouched.get(), TRGBA{}, nullptr);
        for (size_t k = 0; k < strokes.size(); ++k) {
          SCOPED_TRACE(::testing::Message() << "stroke " << k);
          TPainter* painter = Editor->Painter;
          painter->BeginStroke();
          for (const TPoint& p : strokes[k]) painter->Dab(p.X, p.Y, 128);
          painter->EndStroke();
          DrawDabsWhole(layer, nib, strokes[k]);
          auto expected = CopyOf(*picture);
          expected->ApplyFrom(0, 0, &layer, 255, BlendPaintOver);
          EXPECT_TRUE(SamePixels(*canvas, *expected));
        }
        Editor->EndSession();
      }
}

}  // namespace
