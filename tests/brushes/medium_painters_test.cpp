// The painters of the traditional media driven through a painting session as
// the free-hand tool drives them.
#include "brushes/medium_painters.h"

#include <gtest/gtest.h>

#include "brushes/editor.h"
#include "painter_fixture.h"

using namespace brush_test;

namespace {

const TBGRA DabColor = MakePixel(20, 60, 200, 200);

std::vector<TPainterCase> MediumPainters() {
  return {PainterCase<TPencilPainter>("Pencil"),         PainterCase<TFeltPainter>("Felt"),
          PainterCase<TAcrylicPainter>("Acrylic"),       PainterCase<TWaxCrayonPainter>("WaxCrayon"),
          PainterCase<TSprayPainter>("Spray"),           PainterCase<TColorTubsPainter>("ColorTubs"),
          PainterCase<TQuorinPainter>("Quorin"),         PainterCase<TOilPastelPainter>("OilPastel"),
          PainterCase<TWaterColorPainter>("WaterColor"), PainterCase<TChalkPainter>("Chalk"),
          PainterCase<TCharcoalPainter>("Charcoal")};
}

bool IsLayered(const TPainter& painter) { return dynamic_cast<const TLayerPainter*>(&painter) != nullptr; }
bool IsWet(const TPainter& painter) { return dynamic_cast<const TWaterColorPainter*>(&painter) != nullptr; }

class MediumPainterTest : public EditorTest {
 protected:
  TFixedNib& MakeNib(int32_t size = 5, TBGRA color = DabColor) {
    Nib = std::make_unique<TFixedNib>(RoundDab(size, color), TPoint{size / 2, size / 2});
    return *Nib;
  }
  std::unique_ptr<TFixedNib> Nib;
};

TEST_F(MediumPainterTest, StrokeRectIsTheChangedAreaAndLayersWaitForTheStrokeEnd) {
  auto picture = PatternPicture(40, 30);
  for (const TPainterCase& c : MediumPainters()) {
    SCOPED_TRACE(c.Name);
    auto painter = c.Make();
    TPaintSession session(*painter, MakeNib(), *picture);
    // The stroke leaves the canvas at the left edge: the rectangle is clipped.
    painter->BeginStroke();
    for (const TPoint& p : DabRun(1, 8, 3, 1, 8)) painter->Dab(Centre(p.X), Centre(p.Y), 128);
    painter->Dab(Centre(-1), Centre(20), 128);
    if (IsLayered(*painter)) {
      EXPECT_TRUE(SamePixels(*session.Canvas, *picture)) << "painted before the stroke ended";
    }
    const TRect strokeRect = painter->StrokeRect;
    painter->EndStroke();
    EXPECT_TRUE(IsRectInRect(picture->Bounds, strokeRect));
    if (IsWet(*painter)) {
      EXPECT_TRUE(ChangesInside(*session.Canvas, *picture, strokeRect));
      EXPECT_FALSE(IsEmptyRect(ChangedRect(*session.Canvas, *picture)));
    } else {
      EXPECT_EQ(ChangedRect(*session.Canvas, *picture), strokeRect);
    }
  }
}

TEST_F(MediumPainterTest, FilledShapesChangeOnlyTheirRectangle) {
  auto picture = PatternPicture(40, 30);
  TPixels mask(12, 12);
  mask.Clear();
  mask.FillRect(TRect{2, 3, 9, 8}, MakeRGBA(0, 0, 0, 255));
  Editor->SetColor(MakeRGBA(200, 30, 90, 180));
  for (const TPainterCase& c : MediumPainters()) {
    SCOPED_TRACE(c.Name);
    auto painter = c.Make();
    TPaintSession session(*painter, MakeNib(), *picture);
    painter->BeginStroke();
    painter->PaintShape(Centre(20), Centre(15), 128, 14, 10, &mask, TRect{0, 0, 12, 12});
    const TRect strokeRect = painter->StrokeRect;
    painter->EndStroke();
    const TRect shape{16, 13, 23, 18};
    if (IsWet(*painter)) {  // wet paint runs beyond the shape
      EXPECT_TRUE(IsRectInRect(strokeRect, shape));
      EXPECT_TRUE(ChangesInside(*session.Canvas, *picture, strokeRect));
    } else {
      EXPECT_EQ(strokeRect, shape);
      EXPECT_EQ(ChangedRect(*session.Canvas, *picture), strokeRect);
    }
  }
}

// Repeated strokes in one session are composited once over the picture as
// the session found it: two strokes give what one stroke with the same dabs
// gives, also when the first stroke is a single dab that the second crosses.
TEST_F(MediumPainterTest, StrokesOfOneSessionDoNotPileUp) {
  auto picture = PatternPicture(40, 30);
  const std::vector<TPoint> first = {TPoint{12, 12}};
  const std::vector<TPoint> second = DabRun(6, 13, 2, 0, 8);
  for (const TPainterCase& c : MediumPainters()) {
    auto painter = c.Make();
    if (!IsLayered(*painter)) continue;
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TPixels> twoStrokes, oneStroke;
    {
      RandSeed = 7;
      TPaintSession session(*painter, MakeNib(), *picture);
      session.Stroke(first);
      session.Stroke(second);
      twoStrokes = CopyOf(*session.Canvas);
    }
    {
      RandSeed = 7;
      TPaintSession session(*painter, MakeNib(), *picture);
      session.Stroke(Joined(first, second));
      oneStroke = CopyOf(*session.Canvas);
    }
    EXPECT_TRUE(SamePixels(*twoStrokes, *oneStroke));
    EXPECT_FALSE(SamePixels(*oneStroke, *picture));
  }
}

// Every session's layer starts transparent, whatever the one before left in
// it: after a session that painted all over a canvas of another shape with
// as many pixels (whose memory the layer could keep) and after one on a
// canvas of the same size, a stroke gives what a new painter's stroke gives.
TEST_F(MediumPainterTest, EverySessionStartsOnAClearLayer) {
  auto wide = PatternPicture(40, 30), tall = PatternPicture(30, 40);
  std::vector<TPoint> cover;
  for (int32_t y = 0; y < 40; y += 3)
    for (int32_t x = 0; x < 40; x += 3) cover.push_back(TPoint{x, y});
  const std::vector<TPoint> line = DabRun(4, 5, 2, 1, 10);
  for (const TPainterCase& c : MediumPainters()) {
    auto painter = c.Make();
    if (!IsLayered(*painter)) continue;
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TPixels> fresh;
    {
      RandSeed = 11;
      TPaintSession session(*painter, MakeNib(), *tall);
      session.Stroke(line);
      fresh = CopyOf(*session.Canvas);
    }
    // Sessions one after the other with the painter kept selected.
    auto paint = [&](TPixels& picture, const std::vector<TPoint>& dabs) {
      auto canvas = CopyOf(picture);
      Editor->BeginSession(canvas.get(), &picture, TRGBA{}, nullptr);
      painter->BeginStroke();
      for (const TPoint& p : dabs) painter->Dab(Centre(p.X), Centre(p.Y), 128);
      painter->EndStroke();
      Editor->EndSession();
      return canvas;
    };
    Editor->SetNib(&MakeNib());
    Editor->SetPainter(painter.get());
    paint(*wide, cover);
    RandSeed = 11;
    EXPECT_TRUE(SamePixels(*paint(*tall, line), *fresh)) << "after a canvas of another shape";
    paint(*tall, cover);
    RandSeed = 11;
    EXPECT_TRUE(SamePixels(*paint(*tall, line), *fresh)) << "after a canvas of the same size";
    Editor->SetPainter(nullptr);
    Editor->SetNib(nullptr);
  }
}

// What a fill gives does not hang on what earlier sessions left in the
// painter's memory: two painters kept selected, which first filled the whole
// of two different pictures of the same size, fill the same shape alike.
TEST_F(MediumPainterTest, AFillGivesTheSamePixelsWhateverWasPaintedBefore) {
  auto picture = PatternPicture(40, 30), other = SymmetricPicture(40, 30);
  TPixels whole(40, 30);
  whole.Clear();
  whole.FillRect(whole.Bounds, MakeRGBA(0, 0, 0, 255));
  // Transparent columns beside the shape, inside the area's rectangle.
  TPixels shape(12, 12);
  shape.Clear();
  shape.FillRect(TRect{2, 3, 9, 8}, MakeRGBA(0, 0, 0, 255));
  Editor->SetColor(MakeRGBA(200, 30, 90, 180));
  // Area's first pixel at (Left, Top) of the canvas.
  auto fill = [&](TPainter& painter, TPixels& on, const TPixels& area, int32_t left, int32_t top) {
    auto canvas = CopyOf(on);
    Editor->BeginSession(canvas.get(), &on, TRGBA{}, nullptr);
    painter.BeginStroke();
    painter.PaintShape(Centre(20), Centre(15), 128, left, top, &area, area.Bounds);
    painter.EndStroke();
    Editor->EndSession();
    return canvas;
  };
  Editor->SetNib(&MakeNib());
  for (const TPainterCase& c : MediumPainters()) {
    SCOPED_TRACE(c.Name);
    auto first = c.Make(), second = c.Make();
    Editor->SetPainter(first.get());
    fill(*first, *other, whole, 0, 0);
    RandSeed = 3;
    auto afterOther = fill(*first, *picture, shape, 14, 10);
    Editor->SetPainter(second.get());
    fill(*second, *picture, whole, 0, 0);
    RandSeed = 3;
    EXPECT_TRUE(SamePixels(*fill(*second, *picture, shape, 14, 10), *afterOther));
    Editor->SetPainter(nullptr);
  }
  Editor->SetNib(nullptr);
}

// The smudging media copy the canvas under a dab's whole rectangle, its
// transparent margin too, before they mix there, and mix only into what they
// copied: dots one after another (each its own stroke, the trail kept, some
// reaching past the canvas edge) give the same pixels whatever the underlay
// held before, and leave every underlay pixel outside the copied part as the
// session found it.
TEST_F(MediumPainterTest, DotsMixOnlyIntoTheCopiedUnderlay) {
  auto picture = PatternPicture(40, 30);
  auto dab = std::make_unique<TPixels>(9, 9);
  dab->Clear();
  dab->FillRect(TRect{2, 2, 7, 7}, MakeRGBA(20, 60, 200, 200));
  TFixedNib nib(std::move(dab), TPoint{4, 4});
  const std::vector<TPoint> dots = Joined(DabRun(10, 10, 3, 1, 4), {TPoint{2, 27}, TPoint{37, 1}});
  for (const TPainterCase& c :
       {PainterCase<TColorTubsPainter>("ColorTubs"), PainterCase<TQuorinPainter>("Quorin"),
        PainterCase<TOilPastelPainter>("OilPastel")}) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TPixels> canvases[2], underlays[2];
    // A transparent fill shows a mix written under a mask of 0, an opaque one
    // a read that reaches the result.
    const TRGBA untouched[2] = {MakeRGBA(1, 2, 3, 0), MakeRGBA(255, 0, 255, 255)};
    TRect valid{};
    for (int32_t run = 0; run < 2; ++run) {
      auto painter = c.Make();
      auto& layered = dynamic_cast<TEffectLayerPainter&>(*painter);
      TPaintSession session(*painter, nib, *picture);
      layered.Underlay->Fill(untouched[run]);
      for (const TPoint& p : dots) {
        session.Stroke({p});
        SCOPED_TRACE(testing::Message() << "dot at " << p.X << ", " << p.Y);
        valid = layered.UnderlayRect;
        EXPECT_TRUE(IsRectInRect(valid, IntersectRects(MakeBounds(p.X - 4, p.Y - 4, 9, 9), picture->Bounds)));
        int32_t changed = 0;
        for (int32_t y = 0; y < picture->Height; ++y)
          for (int32_t x = 0; x < picture->Width; ++x)
            if (!IsXYInRect(valid, x, y) &&
                !(*layered.Underlay->PixelAt(x, y) == RGBAToPixel(untouched[run])))
              ++changed;
        EXPECT_EQ(changed, 0);
      }
      canvases[run] = CopyOf(*session.Canvas);
      underlays[run] = std::make_unique<TPixels>(valid.Right - valid.Left, valid.Bottom - valid.Top);
      underlays[run]->CopyFrom(-valid.Left, -valid.Top, layered.Underlay.get());
    }
    EXPECT_FALSE(SamePixels(*canvases[0], *picture));
    EXPECT_TRUE(SamePixels(*canvases[0], *canvases[1]));
    EXPECT_TRUE(SamePixels(*underlays[0], *underlays[1]));
  }
}

TEST_F(MediumPainterTest, ASessionBegunErasingIgnoresLaterPaint) {
  auto picture = PatternPicture(40, 30);
  for (const TPainterCase& c : MediumPainters()) {
    auto painter = c.Make();
    if (!IsLayered(*painter)) continue;
    SCOPED_TRACE(c.Name);
    TPaintSession session(*painter, MakeNib(), *picture);
    const TRect erased = session.Stroke(DabRun(10, 10, 1, 0, 3), -128);
    EXPECT_EQ(erased, (TRect{8, 8, 15, 13}));
    EXPECT_LT(session.Canvas->PixelAt(11, 10)->A, 255);
    EXPECT_EQ(session.Canvas->PixelAt(11, 10)->R, picture->PixelAt(11, 10)->R);  // colour kept
    auto afterErase = CopyOf(*session.Canvas);
    EXPECT_TRUE(IsEmptyRect(session.Stroke(DabRun(20, 20, 1, 0, 3), 128)));
    EXPECT_TRUE(SamePixels(*session.Canvas, *afterErase));
  }
}

TEST_F(MediumPainterTest, CanvasMediaHaveNoSignLockAndZeroPressurePaintsNothing) {
  auto picture = PatternPicture(40, 30);
  for (const TPainterCase& c :
       {PainterCase<TChalkPainter>("Chalk"), PainterCase<TCharcoalPainter>("Charcoal")}) {
    SCOPED_TRACE(c.Name);
    auto painter = c.Make();
    TPaintSession session(*painter, MakeNib(), *picture);
    EXPECT_TRUE(IsEmptyRect(session.Stroke({TPoint{10, 10}}, 0)));
    EXPECT_TRUE(SamePixels(*session.Canvas, *picture));
    session.Stroke({TPoint{10, 10}}, -128);
    EXPECT_LT(session.Canvas->PixelAt(10, 10)->A, 255);
    auto afterErase = CopyOf(*session.Canvas);
    EXPECT_FALSE(IsEmptyRect(session.Stroke({TPoint{20, 10}}, 128)));
    EXPECT_FALSE(SamePixels(*session.Canvas, *afterErase));
  }
}

TEST_F(MediumPainterTest, SprayNeverBuildsAboveItsStrongestDab) {
  TPixels transparent(30, 20);
  transparent.Clear();
  const TBGRA faint = MakePixel(0, 0, 255, 100);
  const std::vector<TPoint> dabs = Joined(DabRun(8, 8, 1, 0, 6), DabRun(8, 8, 1, 0, 6));
  TSprayPainter spray("Spray");
  {
    TPaintSession session(spray, MakeNib(5, faint), transparent);
    session.Stroke(dabs);
    session.Stroke(dabs);
    session.Canvas->SetClipRect(session.Canvas->Bounds);
    EXPECT_EQ(session.Canvas->MaxAlpha(), 100);
  }
  // The pencil's dabs do build up under the same stroke.
  TPencilPainter pencil("Pencil");
  TPaintSession session(pencil, MakeNib(5, faint), transparent);
  session.Stroke(dabs);
  EXPECT_GT(session.Canvas->MaxAlpha(), 100);
}

// Chalk and charcoal smudge from the previous dab; the first dab of a trail
// (also after ResetLastDab) is laid plainly.
TEST_F(MediumPainterTest, TheFirstDabOfATrailDoesNotSmudge) {
  auto picture = PatternPicture(40, 30);
  auto dab = RoundDab(5, DabColor);
  struct {
    TPainterCase Painter;
    std::function<void(TPixels&, int32_t, int32_t)> Plain;  // the dab laid without smudge
  } cases[] = {
      {PainterCase<TCharcoalPainter>("Charcoal"),
       [&](TPixels& p, int32_t l, int32_t t) { p.DrawOver(l, t, dab.get()); }},
      {PainterCase<TChalkPainter>("Chalk"),
       [&](TPixels& p, int32_t l, int32_t t) {
         p.EraseFromOpacity(l, t, dab.get(), 192);
         p.DrawOver(l, t, dab.get());
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Painter.Name);
    auto painter = c.Painter.Make();
    auto expected = CopyOf(*picture);
    c.Plain(*expected, 8, 8);
    c.Plain(*expected, 11, 8);
    {
      TPaintSession session(*painter, MakeNib(), *picture);
      session.Stroke({TPoint{10, 10}});
      painter->ResetLastDab();
      session.Stroke({TPoint{13, 10}});
      EXPECT_TRUE(SamePixels(*session.Canvas, *expected));
    }
    TPaintSession session(*painter, MakeNib(), *picture);
    session.Stroke({TPoint{10, 10}, TPoint{13, 10}});
    EXPECT_FALSE(SamePixels(*session.Canvas, *expected)) << "the second dab did not smudge";
  }
}

// Every mirrored copy smudges from its own previous position, so a symmetric
// picture painted with symmetry on stays symmetric.
TEST_F(MediumPainterTest, MirroredCopiesSmudgeFromTheirOwnTrails) {
  const int32_t w = 40, h = 30;
  auto picture = SymmetricPicture(w, h);
  Editor->SetIsSymmetry(true);
  for (const TPainterCase& c :
       {PainterCase<TChalkPainter>("Chalk"), PainterCase<TCharcoalPainter>("Charcoal"),
        PainterCase<TColorTubsPainter>("ColorTubs"), PainterCase<TQuorinPainter>("Quorin"),
        PainterCase<TOilPastelPainter>("OilPastel")}) {
    SCOPED_TRACE(c.Name);
    auto painter = c.Make();
    TPaintSession session(*painter, MakeNib(), *picture);
    session.Stroke(DabRun(4, 4, 2, 1, 5));
    const TPixels& canvas = *session.Canvas;
    ASSERT_FALSE(SamePixels(canvas, *picture));
    bool symmetric = true;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const TBGRA p = *canvas.PixelAt(x, y);
        symmetric = symmetric && p == *canvas.PixelAt(w - 1 - x, y) && p == *canvas.PixelAt(x, h - 1 - y);
      }
    EXPECT_TRUE(symmetric);
  }
}

// With the same dab, the painters' own use of pressure: colour tubs drag
// more of the paint under them the harder they press; the pencil lays the
// dab as the nib made it.
TEST_F(MediumPainterTest, PressureSetsHowHardTheThickMediaSmudge) {
  auto picture = PatternPicture(40, 30);
  const struct {
    TPainterCase Painter;
    bool UsesPressure;
  } cases[] = {{PainterCase<TColorTubsPainter>("ColorTubs"), true},
               {PainterCase<TPencilPainter>("Pencil"), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Painter.Name);
    auto paint = [&](int32_t pressure) {
      auto painter = c.Painter.Make();
      TPaintSession session(*painter, MakeNib(), *picture);
      session.Stroke(DabRun(8, 10, 1, 0, 12), pressure);
      return CopyOf(*session.Canvas);
    };
    EXPECT_EQ(!SamePixels(*paint(40), *paint(255)), c.UsesPressure);
  }
}

// The smudge works in place on the canvas; it must give what mixing in a
// copy of the picture under the previous dab gives, whichever way the trail
// runs and also where the previous dab hangs over the edge.
TEST_F(MediumPainterTest, SmudgeInPlaceEqualsSmudgeFromACopy) {
  auto picture = PatternPicture(20, 16);
  auto mask = RoundDab(7, MakePixel(0, 0, 0, 180));
  for (int32_t dy = -2; dy <= 2; ++dy)
    for (int32_t dx = -2; dx <= 2; ++dx)
      for (const TPoint at : {TPoint{6, 5}, TPoint{-2, 11}, TPoint{15, -1}}) {
        auto inPlace = CopyOf(*picture), copied = CopyOf(*picture);
        SmudgeFromPrevious(inPlace.get(), at.X, at.Y, mask.get(), at.X + dx, at.Y + dy);
        TPixels source(7, 7);
        CopyPictureUnder(source, at.X + dx, at.Y + dy, copied.get());
        copied->MixFromMasked(at.X, at.Y, &source, mask.get());
        EXPECT_TRUE(SamePixels(*inPlace, *copied)) << dx << "," << dy << " at " << at.X << "," << at.Y;
      }
}

TEST_F(MediumPainterTest, WaterColorDepositsSplitOverTheFourPixelsAroundThePosition) {
  auto canvas = Filled(8, 8, MakePixel(0, 0, 0, 255));
  const TBGRA paint = MakePixel(200, 100, 50, 255);
  struct {
    int32_t X, Y;
    TRect Touched;
  } cases[] = {
      {Centre(3), Centre(4), TRect{3, 4, 4, 5}},                    // a pixel centre: that pixel alone
      {Centre(3) + 0x8000, Centre(4), TRect{3, 4, 5, 5}},           // between two columns
      {Centre(3) + 0x8000, Centre(4) + 0x8000, TRect{3, 4, 5, 6}},  // a pixel corner
      {Centre(7) + 0x8000, Centre(4), TRect{7, 4, 8, 5}},           // clipped at the right edge
  };
  for (const auto& c : cases) {
    TPixels layer(8, 8);
    layer.Clear();
    TRect changed{};
    DepositIntoLayer(layer, *canvas, layer.Bounds, c.X, c.Y, paint, 255, changed);
    EXPECT_EQ(changed, c.Touched);
    TPixels empty(8, 8);
    empty.Clear();
    EXPECT_EQ(ChangedRect(layer, empty), c.Touched);
  }
  // The underlay deposit moves the colour there toward the paint, within its clip.
  auto underlay = Filled(8, 8, MakePixel(0, 0, 255, 255));
  TRect changed{};
  DepositIntoUnderlay(*underlay, TRect{0, 0, 4, 8}, Centre(3) + 0x8000, Centre(4), paint, 255, changed);
  EXPECT_EQ(changed, (TRect{3, 4, 4, 5}));
  EXPECT_GT(underlay->PixelAt(3, 4)->R, 0);
  EXPECT_EQ(*underlay->PixelAt(4, 4), MakePixel(0, 0, 255, 255));
}

// Runs of watercolour are drawn from the shared generator: the same seed
// gives the same stroke, another seed another one.
TEST_F(MediumPainterTest, WaterColorRunsFollowTheSeed) {
  auto picture = PatternPicture(40, 30);
  auto paint = [&](uint32_t seed) {
    RandSeed = seed;
    TWaterColorPainter painter("WaterColor");
    TPaintSession session(painter, MakeNib(7), *picture);
    session.Stroke(DabRun(8, 10, 3, 1, 6));
    return CopyOf(*session.Canvas);
  };
  EXPECT_TRUE(SamePixels(*paint(5), *paint(5)));
  EXPECT_FALSE(SamePixels(*paint(5), *paint(6)));
}

}  // namespace
