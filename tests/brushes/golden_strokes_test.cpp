// One fixed stroke of every brush of the set, with its own nib, compared
// with a stored picture. The stored pictures are raw rows of blue, green,
// red, alpha bytes, top row first, in tests/brushes/data/golden/<name>.raw;
// run with PICTAVO_UPDATE_GOLDENS=1 to write them anew after an intended
// change, and look at the difference before keeping it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/effect_nibs.h"
#include "brushes/painter.h"
#include "brushes/pen_nibs.h"
#include "painter_fixture.h"
#include "tests/support/stored_pictures.h"
#include "tests/support/test_folders.h"

using namespace brush_test;

namespace {

constexpr int32_t GoldenWidth = 48, GoldenHeight = 32;

// An opaque pattern with a transparent margin and a transparent hole, so
// that erasing, recolouring and edge tracing have something to show.
std::unique_ptr<TPixels> GoldenPicture() {
  auto p = PatternPicture(GoldenWidth, GoldenHeight);
  for (int32_t y = 0; y < GoldenHeight; ++y)
    for (int32_t x = 0; x < GoldenWidth; ++x) {
      const bool margin = x < 3 || y < 3 || x >= GoldenWidth - 3 || y >= GoldenHeight - 3;
      const bool hole = x >= 20 && x < 27 && y >= 12 && y < 19;
      if (margin || hole) *p->PixelAt(x, y) = TBGRA{};
    }
  return p;
}

std::string GoldenPath(const std::string& name) {
  return std::string(TestSourceDir()) + "/tests/brushes/data/golden/" + name + ".raw";
}

class GoldenStrokeTest : public BrushSetTest, public testing::WithParamInterface<TBrushKind> {};

TEST_P(GoldenStrokeTest, StrokeMatchesTheStoredPicture) {
  const TBrushKind kind = GetParam();
  const std::string name = BrushSettingsName(kind);
  const TBrushEntry& brush = GetBrush(kind);
  ASSERT_NE(brush.Painter, nullptr);

  Editor->SetColor(MakeRGBA(40, 90, 200, 220));
  SelectBrush(kind);
  if (IsEffectBrush(kind)) {
    auto* nibs = static_cast<TEffectNibs*>(brush.NibSet);
    ASSERT_NE(nibs, nullptr);
    TPenNib* nib = nibs->GetNib(nkRound);
    nib->SetSize(7);
    Editor->SetNib(nib);
  }
  ASSERT_NE(Editor->Nib, Editor->DefaultNib.get());

  auto picture = GoldenPicture();
  TPixels canvas(GoldenWidth, GoldenHeight);
  canvas.CopyFrom(0, 0, picture.get());
  RandSeed = 20240611;
  Editor->BeginSession(&canvas, picture.get(), TRGBA{}, nullptr);
  TPainter* painter = Editor->Painter;
  painter->BeginStroke();
  // A wave across the picture at sub-pixel positions, pressure rising and falling.
  for (int32_t i = 0; i <= 40; ++i) {
    const double x = 4.3 + i, y = 15.6 + 8.0 * std::sin(i / 6.0);
    const int32_t pressure = 80 + (i * 13) % 120;
    painter->Dab(int32_t(std::lround(x * 65536)), int32_t(std::lround(y * 65536)), pressure);
  }
  const TRect strokeRect = painter->StrokeRect;
  painter->EndStroke();
  Editor->EndSession();

  EXPECT_TRUE(IsRectInRect(canvas.Bounds, strokeRect));
  EXPECT_TRUE(ChangesInside(canvas, *picture, strokeRect));
  EXPECT_FALSE(SamePixels(canvas, *picture)) << name << " painted nothing";

  test_support::ExpectStoredPicture(canvas, GoldenPath(name), name);
}

std::vector<TBrushKind> AllBrushes() {
  std::vector<TBrushKind> kinds;
  for (int32_t i = 0; i < BrushKindCount; ++i) kinds.push_back(TBrushKind(i));
  return kinds;
}

INSTANTIATE_TEST_SUITE_P(EveryBrush, GoldenStrokeTest, testing::ValuesIn(AllBrushes()),
                         [](const testing::TestParamInfo<TBrushKind>& info) {
                           return std::string(BrushSettingsName(info.param));
                         });

}  // namespace
