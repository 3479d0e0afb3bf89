// Strokes of the media that mix into an underlay (watercolour, colour tubs,
// quorin, oil pastel) at small, middle and large nib sizes, with and without
// a paper texture, fixed by a checksum of the painted canvas. The small
// stored strokes of every brush cover one size; these keep the large dabs,
// the long runs of the watercolour and the paper's grain fixed too, so that
// faster code paths must give the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/paper_texture.h"
#include "brushes/pen_nibs.h"
#include "painter_fixture.h"
#include "platform/streams.h"

using namespace brush_test;

namespace {

constexpr int32_t CanvasWidth = 160, CanvasHeight = 128;

// The pattern picture with a transparent band, so that paint runs into and
// stops at empty canvas.
std::unique_ptr<TPixels> WetPicture() {
  auto p = PatternPicture(CanvasWidth, CanvasHeight);
  for (int32_t y = 0; y < CanvasHeight; ++y)
    for (int32_t x = 70; x < 84; ++x) *p->PixelAt(x, y) = TBGRA{};
  return p;
}

// A 7 x 5 paper of uneven grain, written in the program's picture form.
std::string WritePaper() {
  TPixels paper(7, 5);
  for (int32_t y = 0; y < paper.Height; ++y)
    for (int32_t x = 0; x < paper.Width; ++x)
      *paper.PixelAt(x, y) = TBGRA{uint8_t(30 * x), uint8_t(40 * y), 90, uint8_t((x * 53 + y * 97) % 256)};
  const std::string path = (std::filesystem::path(testing::TempDir()) / "wet_strokes_paper.bmp").string();
  TFileStream stream(path, fmCreate);
  paper.SaveToStream(stream);
  return path;
}

uint64_t Checksum(const TPixels& p) {
  uint64_t h = 14695981039346656037ull;
  for (int32_t y = 0; y < p.Height; ++y) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(p.PixelAt(0, y));
    for (int32_t i = 0; i < p.Width * 4; ++i) h = (h ^ row[i]) * 1099511628211ull;
  }
  return h;
}

struct TWetCase {
  TBrushKind Kind;
  int32_t Size;
  bool Paper;
  uint64_t Expected;
};

class WetStrokeTest : public BrushSetTest {
 protected:
  // One stroke of 30 dabs across the picture, pressure rising and falling.
  uint64_t Stroke(const TWetCase& c, const std::string& paperPath) {
    Editor->SetColor(MakeRGBA(40, 90, 200, 200));
    SelectBrush(c.Kind);
    static_cast<TPenNib*>(GetBrush(c.Kind).Nib)->SetSize(c.Size);
    Editor->Bump->SetFileName(c.Paper ? paperPath : "");
    auto picture = WetPicture();
    TPixels canvas(CanvasWidth, CanvasHeight);
    canvas.CopyFrom(0, 0, picture.get());
    RandSeed = 77;
    Editor->BeginSession(&canvas, picture.get(), TRGBA{}, nullptr);
    TPainter* painter = Editor->Painter;
    painter->BeginStroke();
    for (int32_t i = 0; i < 30; ++i) {
      const double x = 10.3 + 4.7 * i, y = 64.4 + 30.0 * std::sin(i / 5.0);
      painter->Dab(int32_t(std::lround(x * 65536)), int32_t(std::lround(y * 65536)), 60 + (i * 37) % 190);
    }
    painter->EndStroke();
    Editor->EndSession();
    EXPECT_FALSE(SamePixels(canvas, *picture));
    return Checksum(canvas);
  }
};

TEST_F(WetStrokeTest, StrokesAtEverySizeKeepTheirPixels) {
  const std::string paper = WritePaper();
  const TWetCase cases[] = {
      {bkWaterColor, 5, false, 11884227543456014502u},  {bkWaterColor, 25, false, 14593786139382936905u},
      {bkWaterColor, 100, false, 5577883060011234106u}, {bkWaterColor, 25, true, 14067469606426096498u},
      {bkWaterColor, 100, true, 3419959902732170900u},  {bkColorTubs, 5, false, 7637793668238882721u},
      {bkColorTubs, 25, false, 17950065511747223700u},  {bkColorTubs, 100, false, 3457305876933820490u},
      {bkColorTubs, 25, true, 17344926761801138618u},   {bkQuorin, 5, false, 2285137969059959043u},
      {bkQuorin, 25, false, 1355651856548820267u},      {bkQuorin, 100, false, 16033912266887741746u},
      {bkQuorin, 25, true, 9310762111490126065u},       {bkOilPastel, 5, false, 6430392246574296559u},
      {bkOilPastel, 25, false, 11521857706550334147u},  {bkOilPastel, 100, false, 15532120392307719435u},
      {bkOilPastel, 25, true, 16516270887283277121u},
  };
  for (const TWetCase& c : cases)
    EXPECT_EQ(Stroke(c, paper), c.Expected)
        << BrushSettingsName(c.Kind) << " size " << c.Size << (c.Paper ? " on paper" : "");
  std::filesystem::remove(paper);
}

}  // namespace
