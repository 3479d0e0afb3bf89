// The paper texture and the motif tiling over the canvas are built tile by
// tile where dabs read them. Whatever order the tiles are built in, the
// pixels must be those of the whole-canvas build, which these tests keep as
// the reference; and a change of texture, motif, settings or canvas size
// must reach the tiles already built.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "brushes/brush_set.h"
#include "brushes/effect_nibs.h"
#include "brushes/lazy_canvas_picture.h"
#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "brushes/pen_nibs.h"
#include "painter_fixture.h"
#include "platform/streams.h"
#include "platform/system.h"

using namespace brush_test;

namespace {

constexpr int32_t TileW = TLazyCanvasPicture::TileWidth, TileH = TLazyCanvasPicture::TileHeight;

std::string TempPath(const std::string& name) {
  return (std::filesystem::path(testing::TempDir()) / ("lazy_" + name)).string();
}

// A W x H picture of varied colours and alphas (some transparent), saved in
// the program's BMP form under Name.
std::string WriteVaried(int32_t w, int32_t h, uint8_t seed, const std::string& name) {
  TPixels p(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      *p.PixelAt(x, y) = TBGRA{uint8_t(x * 37 + seed), uint8_t(y * 53 + seed), uint8_t((x ^ y) * 29),
                               uint8_t((x + y) % 3 == 0 ? 0 : 90 + (x * 11 + y * 7 + seed) % 166)};
  const std::string path = TempPath(name);
  TFileStream stream(path, fmCreate);
  p.SaveToStream(stream);
  return path;
}

// The whole-canvas builds as they were made before they went lazy.
std::unique_ptr<TPixels> WholePaper(int32_t w, int32_t h) {
  const TPixels* texture = Editor->Bump->GetPicture();
  auto p = std::make_unique<TPixels>(w, h);
  p->CopyTiled((w - texture->Width) / 2, (h - texture->Height) / 2, texture);
  return p;
}

std::unique_ptr<TPixels> WholeTiling(int32_t w, int32_t h) {
  auto p = std::make_unique<TPixels>(w, h);
  p->Clear();
  Editor->Motif->DrawTiling(w / 2, h / 2, p.get());
  return p;
}

// Rectangles crossing tile borders and the canvas edges, in no tidy order.
std::vector<TRect> ScatteredRects(int32_t w, int32_t h) {
  return {{TileW - 3, TileH - 2, TileW + 4, TileH + 1},
          {-5, -7, 6, 3},
          {w - 4, h - 9, w + 10, h + 2},
          {TileW + 100, 5, TileW + 101, 6},
          {10, h - 1, w - 10, h},
          {-20, -20, -1, -1}};
}

// ---- The tile store itself ----

TEST(LazyCanvasPictureTest, BuildsEachTileMeetingARectangleOnceAndOnlyThose) {
  TLazyCanvasPicture lazy;
  std::vector<TRect> clips;
  const int32_t w = 2 * TileW + 10, h = TileH + 5;
  lazy.Start(w, h, [&](TPixels& picture) {
    clips.push_back(picture.ClipRect);
    picture.Fill(MakeRGBA(1, 2, 3, 4));
  });
  ASSERT_NE(lazy.Get(), nullptr);
  EXPECT_FALSE(lazy.IsBuiltAt(0, 0));

  // Three tiles of the top row in one run, clipped at the right edge.
  lazy.Prepare(TRect{TileW - 1, 0, w + 50, 1});
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_TRUE(SameRect(clips[0], TRect{0, 0, w, TileH}));
  // Asked again, or for a part of what is built: nothing more.
  lazy.Prepare(TRect{3, 3, 9, TileH});
  EXPECT_EQ(clips.size(), 1u);
  // The bottom row, clipped at the bottom edge; the middle tile is not asked for.
  lazy.Prepare(TRect{0, h - 1, 1, h});
  lazy.Prepare(TRect{w - 1, h - 1, w, h + 8});
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_TRUE(SameRect(clips[1], TRect{0, TileH, TileW, h}));
  EXPECT_TRUE(SameRect(clips[2], TRect{2 * TileW, TileH, w, h}));
  EXPECT_FALSE(lazy.IsBuiltAt(TileW, TileH));
  EXPECT_EQ(*lazy.Get()->PixelAt(TileW, TileH), TBGRA{});  // unbuilt: still transparent
  EXPECT_EQ(*lazy.Get()->PixelAt(w - 1, h - 1), (TBGRA{3, 2, 1, 4}));
  EXPECT_TRUE(SameRect(lazy.Get()->ClipRect, lazy.Get()->Bounds));  // the builder's clip is undone

  lazy.Prepare(TRect{-9, -9, -1, -1});  // outside: nothing
  EXPECT_EQ(clips.size(), 3u);

  // An adopted picture counts as built everywhere.
  lazy.Adopt(Filled(4, 4, TBGRA{5, 5, 5, 5}));
  EXPECT_TRUE(lazy.IsBuiltAt(3, 3));
  EXPECT_EQ(lazy.Prepare(TRect{0, 0, 4, 4})->PixelAt(0, 0)->A, 5);
  lazy.Reset();
  EXPECT_EQ(lazy.Prepare(TRect{0, 0, 4, 4}), nullptr);
}

TEST(LazyCanvasPictureTest, ABuilderThatRaisesLeavesItsTilesUnbuiltAndClear) {
  TLazyCanvasPicture lazy;
  bool raise = true;
  lazy.Start(TileW, TileH, [&](TPixels& picture) {
    picture.Fill(MakeRGBA(9, 9, 9, 9));
    if (raise) throw std::runtime_error("build");
  });
  EXPECT_THROW(lazy.Prepare(TRect{0, 0, 1, 1}), std::runtime_error);
  EXPECT_FALSE(lazy.IsBuiltAt(0, 0));
  EXPECT_EQ(*lazy.Get()->PixelAt(5, 5), TBGRA{});
  raise = false;
  EXPECT_EQ(lazy.Prepare(TRect{0, 0, 1, 1})->PixelAt(5, 5)->A, 9);
}

// ---- The texture and the motif built by parts ----

class CanvasTilingPartsTest : public EditorTest {
 protected:
  void TearDown() override {
    Editor->EndSession();
    for (const std::string& path : Files) std::filesystem::remove(path);
    EditorTest::TearDown();
  }
  // Builds Get's picture over the scattered rectangles, then everywhere, and
  // compares every pixel with Whole; the first parts must not have built all.
  void ExpectPartsMakeTheWhole(const std::function<TPixels*(const TRect&)>& get,
                               const std::function<TLazyCanvasPicture&()>& lazy, const TPixels& whole,
                               const std::string& label) {
    for (const TRect& r : ScatteredRects(whole.Width, whole.Height)) get(r);
    EXPECT_FALSE(lazy().IsBuiltAt(TileW + 1, 3 * TileH + 1)) << label;
    const TPixels* parts = get(whole.Bounds);
    ASSERT_NE(parts, nullptr) << label;
    EXPECT_TRUE(SameRect(ChangedRect(*parts, whole), TRect{})) << label;
  }
  std::vector<std::string> Files;
};

TEST_F(CanvasTilingPartsTest, ThePaperTextureByPartsIsTheWholeTiling) {
  const struct {
    int32_t TextureW, TextureH, CanvasW, CanvasH;
  } cases[] = {{37, 23, 2 * TileW + 13, 7 * TileH + 1}, {700, 3, 3 * TileW - 1, 5 * TileH + 4}};
  for (const auto& c : cases) {
    Files.push_back(WriteVaried(c.TextureW, c.TextureH, 7, "paper.bmp"));
    Editor->Bump->SetFileName("");
    Editor->Bump->SetFileName(Files.back());
    TPixels canvas(c.CanvasW, c.CanvasH);
    Editor->BeginSession(&canvas, &canvas, TRGBA{}, nullptr);
    ExpectPartsMakeTheWhole([](const TRect& r) { return Editor->Bump->GetCanvasPicture(r); },
                            []() -> TLazyCanvasPicture& { return Editor->Bump->CanvasPicture; },
                            *WholePaper(c.CanvasW, c.CanvasH), std::to_string(c.TextureW));
    Editor->EndSession();
  }
}

TEST_F(CanvasTilingPartsTest, TheMotifByPartsIsTheWholeTilingWhateverItsSettings) {
  Files.push_back(WriteVaried(7, 5, 3, "motif.bmp"));
  Files.push_back(WriteVaried(41, 30, 11, "big_motif.bmp"));
  // Strong shears make the tiles meeting a small rectangle reach far along the rows.
  const struct {
    const char* Label;
    size_t File;
    int32_t SpaceH, SpaceV;
    bool SpacePercent;
    int32_t OffsetH, OffsetV;
    bool OffsetPercent;
    bool Flip, Rotate, Colorize;
  } cases[] = {
      {"plain", 0, 0, 0, false, 0, 0, false, false, false, false},
      {"spaced", 0, 3, 2, false, 0, 0, false, false, false, false},
      {"spaced by percent", 1, 50, 120, true, 0, 0, false, false, false, false},
      {"sheared across", 0, 1, 0, false, 190, 0, true, false, false, false},
      {"sheared back", 1, 0, 4, false, -150, 0, true, false, false, false},
      {"sheared down", 0, 0, 0, false, 0, 13, false, false, false, false},
      {"sheared up by percent", 1, 2, 0, false, 0, -199, true, false, false, false},
      {"flipped and turned", 0, 1, 1, false, 0, 0, false, true, true, false},
      {"turned and sheared", 1, 0, 0, false, 37, 0, false, false, true, false},
      {"colourised", 0, 0, 0, false, 0, 0, false, false, false, true},
  };
  const int32_t w = 2 * TileW + 7, h = 6 * TileH + 3;
  TPixels canvas(w, h);
  Editor->SetColor(MakeRGBA(200, 40, 90, 255));
  for (const auto& c : cases) {
    TEditorMotif& motif = *Editor->Motif;
    motif.SetFileName(Files[c.File]);
    motif.SetSpace(c.SpaceH, c.SpacePercent, c.SpaceV, c.SpacePercent);
    motif.SetOffset(0, false, 0, false);
    motif.SetOffset(c.OffsetH, c.OffsetPercent, c.OffsetV, c.OffsetPercent);
    motif.Items[0][1]->SetTransform(c.Flip, false, c.Rotate);
    motif.Items[1][0]->SetTransform(false, c.Flip, false);
    motif.Items[1][1]->SetTransform(c.Flip, c.Flip, c.Rotate);
    motif.SetIsColorize(c.Colorize);
    Editor->BeginSession(&canvas, &canvas, TRGBA{}, nullptr);
    ExpectPartsMakeTheWhole([](const TRect& r) { return Editor->Motif->GetCanvasTiling(r); },
                            []() -> TLazyCanvasPicture& { return Editor->Motif->CanvasTiling; },
                            *WholeTiling(w, h), c.Label);
    Editor->EndSession();
  }
}

// ---- Every brush over a texture and a motif ----

enum class TUnder { PaperTexture, Motif, BothMirrored };

struct TTexturedCase {
  TBrushKind Brush;
  TUnder Under;
};

// Printed field by field: the bytes gtest prints by default include the
// padding after Brush, which nothing writes.
void PrintTo(const TTexturedCase& c, std::ostream* os) {
  *os << BrushSettingsName(c.Brush) << "/" << int(c.Under);
}

class TexturedStrokeTest : public BrushSetTest, public testing::WithParamInterface<TTexturedCase> {
 protected:
  void TearDown() override {
    std::filesystem::remove(PaperFile);
    std::filesystem::remove(MotifFile);
    BrushSetTest::TearDown();
  }
  std::string PaperFile = WriteVaried(29, 17, 5, "stroke_paper.bmp");
  std::string MotifFile = WriteVaried(9, 6, 1, "stroke_motif.bmp");
};

// The canvas spans several tiles; the stroke runs over tile borders and off
// the top and left edges, and an area fill crosses a tile corner.
constexpr int32_t StrokeW = 2 * TileW + 11, StrokeH = 5 * TileH + 3;

// One stroke and one area fill on a fresh session over Picture; the canvas afterwards.
std::unique_ptr<TPixels> PaintTexturedStroke(const TPixels& picture) {
  auto canvas = CopyOf(picture), original = CopyOf(picture);
  RandSeed = 424242;
  Editor->BeginSession(canvas.get(), original.get(), TRGBA{}, nullptr);
  TPainter* painter = Editor->Painter;
  painter->BeginStroke();
  for (int32_t i = 0; i <= 30; ++i) {
    const double x = -3.4 + i * 35.1, y = -1.5 + 25.0 * std::fabs(std::sin(i / 5.0)) + i * 0.5;
    painter->Dab(int32_t(std::lround(x * 65536)), int32_t(std::lround(y * 65536)), 60 + (i * 17) % 180);
  }
  painter->EndStroke();
  TPixels mask(StrokeW, StrokeH);
  mask.Clear();
  const TRect area{TileW - 9, TileH - 6, TileW + 12, TileH + 7};
  mask.FillAlpha(area, 200);
  painter->BeginStroke();
  painter->PaintShape(TileW << 16, TileH << 16, 150, 0, 0, &mask, area);
  painter->EndStroke();
  Editor->EndSession();
  return canvas;
}

TEST_P(TexturedStrokeTest, PaintsTheBytesOfTheWholeCanvasBuild) {
  const TTexturedCase c = GetParam();
  const bool paper = c.Under != TUnder::Motif, motif = c.Under != TUnder::PaperTexture;
  const auto picture = PatternPicture(StrokeW, StrokeH);
  // Each painting starts from a fresh editor and brush set: nibs and
  // painters carry paint from one stroke to the next.
  auto paint = [&](bool whole) {
    BrushSetTest::TearDown();
    BrushSetTest::SetUp();
    SelectBrush(c.Brush);
    if (IsEffectBrush(c.Brush)) {
      TPenNib* nib = static_cast<TEffectNibs*>(GetBrush(c.Brush).NibSet)->GetNib(nkRound);
      nib->SetSize(9);
      Editor->SetNib(nib);
    }
    Editor->SetColor(MakeRGBA(40, 90, 200, 220));
    if (c.Under == TUnder::BothMirrored) {
      Editor->SetIsSymmetry(true);
      Editor->Symmetry->SetIsHorz(true);
      Editor->Symmetry->SetIsVert(true);
    }
    if (paper) Editor->Bump->SetFileName(PaperFile);
    if (motif) Editor->Motif->SetFileName(MotifFile);
    if (whole && paper) {
      auto built = WholePaper(StrokeW, StrokeH);
      Editor->Bump->CanvasPicture.Adopt(std::move(built));
      Editor->Bump->IsCanvasPictureValid = true;
    }
    if (whole && motif) {
      auto built = WholeTiling(StrokeW, StrokeH);
      Editor->Motif->CanvasTiling.Adopt(std::move(built));
      Editor->Motif->IsTilingValid = true;
    }
    return PaintTexturedStroke(*picture);
  };
  const auto lazily = paint(false);
  const auto wholly = paint(true);
  EXPECT_FALSE(SamePixels(*lazily, *picture)) << "painted nothing";
  EXPECT_TRUE(SameRect(ChangedRect(*lazily, *wholly), TRect{}));
}

std::vector<TTexturedCase> TexturedCases() {
  std::vector<TTexturedCase> cases;
  for (int32_t i = 0; i < BrushKindCount; ++i)
    for (TUnder under : {TUnder::PaperTexture, TUnder::Motif, TUnder::BothMirrored})
      cases.push_back(TTexturedCase{TBrushKind(i), under});
  return cases;
}

std::string TexturedCaseName(const testing::TestParamInfo<TTexturedCase>& info) {
  static const char* const unders[] = {"Paper", "Motif", "BothMirrored"};
  return std::string(BrushSettingsName(info.param.Brush)) + unders[int(info.param.Under)];
}

INSTANTIATE_TEST_SUITE_P(EveryBrush, TexturedStrokeTest, testing::ValuesIn(TexturedCases()),
                         TexturedCaseName);

// ---- Changes between strokes ----

class TextureChangesTest : public CanvasTilingPartsTest {};

// After the tiles under a first stroke are built, each change reaches them:
// the same rectangle then reads as the whole build with the new settings.
TEST_F(TextureChangesTest, AChangeBetweenStrokesReachesTheTilesAlreadyBuilt) {
  Files.push_back(WriteVaried(13, 11, 2, "first.bmp"));
  Files.push_back(WriteVaried(10, 7, 90, "second.bmp"));
  const struct {
    const char* Label;
    bool IsMotif;
    std::function<void()> Change;
  } cases[] = {
      {"another texture", false, [&] { Editor->Bump->SetFileName(Files[1]); }},
      {"texture kind", false, [] { Editor->Bump->SetKind(bmSoft); }},
      {"texture file rewritten", false,
       [&] {
         std::filesystem::copy_file(Files[1], Files[0], std::filesystem::copy_options::overwrite_existing);
         Editor->Bump->Reload();
       }},
      {"another motif", true, [&] { Editor->Motif->SetFileName(Files[1]); }},
      {"motif spacing", true, [] { Editor->Motif->SetSpace(4, false, 1, false); }},
      {"motif shear", true, [] { Editor->Motif->SetOffset(0, false, 40, true); }},
      {"motif item turned", true, [] { Editor->Motif->Items[1][1]->SetTransform(true, false, true); }},
      {"colour while colourising", true, [] { Editor->SetColor(MakeRGBA(0, 250, 10, 255)); }},
  };
  const int32_t w = 2 * TileW + 5, h = 4 * TileH + 3;
  const TRect stroke{TileW - 10, 5, TileW + 30, 2 * TileH + 4};
  for (const auto& c : cases) {
    Files[0] = WriteVaried(13, 11, 2, "first.bmp");
    Editor->Bump->SetKind(bmNormal);
    Editor->Bump->SetFileName(c.IsMotif ? "" : Files[0]);
    Editor->Motif->SetFileName(c.IsMotif ? Files[0] : "");
    Editor->Motif->SetSpace(0, false, 0, false);
    Editor->Motif->SetOffset(0, false, 0, false);
    Editor->Motif->Items[1][1]->SetTransform(false, false, false);
    Editor->Motif->SetIsColorize(true);
    Editor->SetColor(MakeRGBA(200, 0, 0, 255));
    TPixels canvas(w, h);
    auto get = [&](const TRect& r) {
      return c.IsMotif ? Editor->Motif->GetCanvasTiling(r) : Editor->Bump->GetCanvasPicture(r);
    };
    Editor->BeginSession(&canvas, &canvas, TRGBA{}, nullptr);
    const auto before = CopyOf(*get(stroke));
    Editor->EndSession();
    c.Change();
    Editor->BeginSession(&canvas, &canvas, TRGBA{}, nullptr);
    const TPixels* after = get(stroke);
    const auto whole = c.IsMotif ? WholeTiling(w, h) : WholePaper(w, h);
    TPixels expected(w, h), got(w, h);
    expected.Clear();
    got.Clear();
    expected.CopyFromWithin(0, 0, whole.get(), stroke);
    got.CopyFromWithin(0, 0, after, stroke);
    EXPECT_TRUE(SameRect(ChangedRect(got, expected), TRect{})) << c.Label;
    EXPECT_FALSE(SameRect(ChangedRect(*before, *after), TRect{})) << c.Label << " changed nothing";
    Editor->EndSession();
  }
}

TEST_F(TextureChangesTest, AnotherCanvasSizeStartsANewTiling) {
  Files.push_back(WriteVaried(13, 11, 2, "sized.bmp"));
  Editor->Bump->SetFileName(Files[0]);
  Editor->Motif->SetFileName(Files[0]);
  TPixels small(TileW + 1, TileH), large(2 * TileW + 33, TileH + 20);
  Editor->BeginSession(&small, &small, TRGBA{}, nullptr);
  Editor->Bump->GetCanvasPicture(small.Bounds);
  Editor->Motif->GetCanvasTiling(small.Bounds);
  Editor->EndSession();
  Editor->BeginSession(&large, &large, TRGBA{}, nullptr);
  const TPixels* paper = Editor->Bump->GetCanvasPicture(large.Bounds);
  const TPixels* tiling = Editor->Motif->GetCanvasTiling(large.Bounds);
  ASSERT_NE(paper, nullptr);
  ASSERT_NE(tiling, nullptr);
  EXPECT_TRUE(SamePixels(*paper, *WholePaper(large.Width, large.Height)));
  EXPECT_TRUE(SamePixels(*tiling, *WholeTiling(large.Width, large.Height)));
}

}  // namespace
