// The canvas drawing of the picture tools: channel tables, onion-skin
// neighbours, the composed buffers, margins, grid, marks, symmetry axes and
// the navigator's thumbnail.
#include <gtest/gtest.h>

#include <cstring>

#include "area_fixture.h"
#include "canvas/canvas_rendering.h"
#include "document/document_changes.h"
#include "raster/picture_tables.h"

using namespace area_test;

namespace {

// An image of phases with the given frame counts.
std::unique_ptr<TImage> MakeImage(const std::vector<int32_t>& counts, bool heading, bool loop) {
  auto image = std::make_unique<TImage>();
  for (size_t p = 0; p < counts.size(); ++p) {
    image->InsertNewPhase(int32_t(p), false, nfBlank);
    TPhase* phase = image->GetPhase(int32_t(p));
    for (int32_t f = 0; f < counts[p]; ++f) phase->InsertNewFrame(f, nfBlank);
  }
  image->IsHeading = heading;
  image->IsLoop = loop;
  return image;
}

TFramePosition Pos(int32_t phase, int32_t frame) { return {phase, frame, true}; }
const TFramePosition None{};

TBGRA Px(const TPixels* p, int32_t x, int32_t y) { return *p->PixelAt(x, y); }
TBGRA Grey(uint8_t v) { return TBGRA{v, v, v, 255}; }
TBGRA Mapped(TBGRA c, const TChannelTable& t) { return TBGRA{t[c.B], t[c.G], t[c.R], c.A}; }

}  // namespace

TEST(CanvasTables, DarkenAndLightenStayOnTheirSide) {
  for (int32_t i = 0; i < 256; ++i) {
    EXPECT_LE(GridDarkenTable()[size_t(i)], i);
    EXPECT_LE(AxisDarkenTable()[size_t(i)], GridDarkenTable()[size_t(i)]);
    EXPECT_LE(MarkDarkenTable()[size_t(i)], i);
    EXPECT_GE(GridLightenTable()[size_t(i)], i);
    EXPECT_GE(AxisLightenTable()[size_t(i)], GridLightenTable()[size_t(i)]);
    EXPECT_GE(MarkLightenTable()[size_t(i)], i);
  }
  // Spot values of the curves.
  EXPECT_EQ(GridDarkenTable()[255], 223);
  EXPECT_EQ(GridDarkenTable()[0], 0);
  EXPECT_EQ(GridLightenTable()[0], 85);
  EXPECT_EQ(GridLightenTable()[255], 255);
  EXPECT_EQ(AxisDarkenTable()[255], 207);
  EXPECT_EQ(MarkDarkenTable()[255], 95);
  EXPECT_EQ(MarkDarkenTable()[40], 0);
  EXPECT_EQ(MarkLightenTable()[0], 159);
  EXPECT_EQ(MarkLightenTable()[200], 255);
}

TEST(CanvasTables, PaperBrightness) {
  struct Case {
    TColor Paper;
    bool Light;
  };
  const Case cases[] = {
      {0xFFFFFF, true}, {0x000000, false}, {0x808080, false}, {0x00FFFF, true}, {0x800000, false}};
  for (const Case& c : cases) EXPECT_EQ(IsLightPaper(c.Paper), c.Light) << std::hex << c.Paper;
  EXPECT_EQ(PaperBrightness(0xFFFFFF), SqrtTable[9 * 3 * 255 * 255 / 29]);
}

TEST(OnionSteps, BackAndForward) {
  struct Case {
    std::vector<int32_t> Counts;
    bool Heading, Loop;
    TFramePosition From, Back, Forward;
  };
  const Case cases[] = {
      {{1}, false, true, Pos(0, 0), None, None},
      {{2}, false, true, Pos(0, 0), Pos(0, 1), Pos(0, 1)},
      {{2}, false, false, Pos(0, 0), None, Pos(0, 1)},
      {{2}, false, false, Pos(0, 1), Pos(0, 0), None},
      {{1, 1, 1}, true, false, Pos(0, 0), Pos(2, 0), Pos(1, 0)},
      {{1, 1, 1}, true, false, Pos(2, 0), Pos(1, 0), Pos(0, 0)},
      {{1, 1, 1}, false, true, Pos(0, 0), None, Pos(1, 0)},
      {{1, 1, 1}, false, true, Pos(2, 0), Pos(1, 0), None},
      {{3, 1}, false, true, Pos(1, 0), Pos(0, 2), None},
      // Stepping back into an empty phase gives its frame -1, from which the
      // next step back goes on to the phase before; stepping forward into one
      // gives no frame.
      {{0, 1}, false, true, Pos(1, 0), Pos(0, -1), None},
      {{1, 0}, true, true, Pos(0, 0), Pos(1, -1), None},
      {{0, 1, 0}, true, true, Pos(1, 0), Pos(0, -1), None},
      {{1, 0, 1}, false, true, Pos(1, -1), Pos(0, 0), Pos(2, 0)},
  };
  for (const Case& c : cases) {
    auto image = MakeImage(c.Counts, c.Heading, c.Loop);
    EXPECT_EQ(StepBack(image.get(), c.From), c.Back) << c.Counts.size() << " phases, from " << c.From.Phase;
    EXPECT_EQ(StepForward(image.get(), c.From), c.Forward)
        << c.Counts.size() << " phases, from " << c.From.Phase;
  }
  EXPECT_EQ(StepBack(nullptr, Pos(0, 0)), None);
}

TEST(OnionSteps, FramesToDraw) {
  struct Case {
    std::vector<int32_t> Counts;
    bool Heading;
    TFramePosition Current;
    uint8_t Skins;
    std::vector<TFramePosition> Frames;
    std::vector<uint8_t> Opacities;
  };
  const Case cases[] = {
      {{1}, false, Pos(0, 0), osPrev | osNext, {}, {}},
      {{2}, false, Pos(0, 0), osPrev | osNext, {Pos(0, 1)}, {48}},
      {{3}, false, Pos(0, 0), osPrevTwo | osPrev | osNext, {Pos(0, 2), Pos(0, 1)}, {48, 64}},
      {{4}, false, Pos(0, 0), osPrevTwo, {Pos(0, 2)}, {32}},
      {{5}, false, Pos(0, 2), osPrevTwo | osPrev | osNext, {Pos(0, 0), Pos(0, 1), Pos(0, 3)}, {32, 48, 64}},
      {{1, 1}, true, Pos(0, 0), osPrev, {Pos(1, 0)}, {48}},
      {{1, 1}, false, Pos(0, 0), osPrev, {}, {}},
      {{0, 1}, true, Pos(1, 0), osPrevTwo | osPrev, {}, {}},
      // An empty phase between: nothing for Prev, PrevTwo from the phase before it.
      {{1, 0, 1}, false, Pos(2, 0), osPrevTwo | osPrev, {Pos(0, 0)}, {32}},
      {{1, 0, 1}, false, Pos(2, 0), osPrevTwo, {Pos(0, 0)}, {32}},
  };
  for (const Case& c : cases) {
    auto image = MakeImage(c.Counts, c.Heading, true);
    const TOnionFrames got = GetOnionFrames(image.get(), c.Current, c.Skins);
    ASSERT_EQ(got.Count, int32_t(c.Frames.size()))
        << c.Counts.size() << " phases, " << c.Counts[0] << " frames first, skins " << int(c.Skins);
    for (int32_t i = 0; i < got.Count; ++i) {
      const TFramePosition p = c.Frames[size_t(i)];
      EXPECT_EQ(got.Frames[size_t(i)], image->GetPhase(p.Phase)->GetFrame(p.Frame));
      EXPECT_EQ(got.Opacities[size_t(i)], c.Opacities[size_t(i)]);
    }
  }
}

TEST_F(AreaTest, BackgroundHasPaperAndOnionSkinAtTheHotSpot) {
  TFrame* f0 = NewFrame(6, 4, TBGRA{}, 0xFFFFFF);  // transparent picture on white
  f0->HotSpot = {1, 1};
  Images->CurrentPhase->InsertNewFrame(1, nfBlank);
  TFrame* f1 = Images->CurrentPhase->GetFrame(1);
  f1->Picture->SetSize(2, 2);
  f1->Picture->Fill(MakeRGBA(255, 0, 0, 255));
  f1->HotSpot = {0, 0};
  Images->SetFrameSelection({0, 1, 0});
  ASSERT_EQ(Images->CurrentFrame, f0);
  Area->SetOnionSkins(osPrev);
  Area->SetTask(Make<TRenderTask>());
  const TPixels* bg = Area->BackgroundPixels.get();
  // The onion frame lies at (1, 1)..(3, 3): white moved toward red by 48.
  const TBGRA tinted = Px(bg, 1, 1);
  EXPECT_EQ(tinted.R, 255);
  EXPECT_NEAR(tinted.G, 255 - 48, 1);
  EXPECT_EQ(tinted.A, 255);
  EXPECT_EQ(Px(bg, 2, 2), tinted);
  EXPECT_EQ(Px(bg, 0, 0), Grey(255));
  EXPECT_EQ(Px(bg, 3, 1), Grey(255));
  // The display shows the background where the working picture is clear.
  EXPECT_EQ(Px(Area->DisplayPixels.get(), 1, 1), tinted);
  // A partial recomposition keeps everything outside its rectangle.
  Area->Pixels->FillRect({4, 0, 6, 4}, MakeRGBA(0, 0, 255, 255));
  Area->RefreshRect({5, 0, 6, 4});
  EXPECT_EQ(Px(Area->DisplayPixels.get(), 5, 0), (TBGRA{255, 0, 0, 255}));
  EXPECT_EQ(Px(Area->DisplayPixels.get(), 4, 0), Grey(255));
  EXPECT_EQ(Area->DisplayPixels->ClipRect, Area->DisplayPixels->Bounds);
}

TEST_F(AreaTest, GridAndMarksByZoom) {
  // Opaque grey picture with one transparent pixel at (3, 2), on white paper.
  TFrame* f = NewFrame(10, 8, Grey(100));
  *f->Picture->PixelAt(3, 2) = TBGRA{};
  TRenderTask* t = Make<TRenderTask>();
  Area->SetTask(t);
  struct Case {
    int32_t Zoom;
    bool Marks;
  };
  const Case cases[] = {{300, false}, {400, true}, {1200, true}};
  for (const Case& c : cases) {
    Area->SetZoom(c.Zoom, true, true);
    const auto buffer = PaintAll();
    const TRect& ir = Area->ImageRect;
    const int32_t z = c.Zoom / 100;
    // Inside a block and on its top-left corner line.
    const TBGRA inside = Px(buffer.get(), ir.Left + 5 * z + 1, ir.Top + 5 * z + 1);
    const TBGRA line = Px(buffer.get(), ir.Left + 5 * z, ir.Top + 5 * z + 1);
    EXPECT_EQ(inside, Grey(100)) << c.Zoom;
    EXPECT_EQ(line, c.Marks ? Mapped(Grey(100), GridDarkenTable()) : Grey(100)) << c.Zoom;
    // The transparent pixel's mark at the block centre (white paper shows).
    const int32_t cx = ir.Left + 3 * z + z / 2, cy = ir.Top + 2 * z + z / 2;
    const TBGRA mark = Mapped(Grey(255), MarkDarkenTable());
    EXPECT_EQ(Px(buffer.get(), cx, cy), c.Marks ? mark : Grey(255)) << c.Zoom;
    EXPECT_EQ(Px(buffer.get(), cx + 1, cy + 1) == mark, c.Zoom >= 1200) << c.Zoom;
    EXPECT_EQ(Px(buffer.get(), cx - 1, cy), Grey(255)) << c.Zoom;
  }
  // Marks off, grid on: only the lines.
  Area->SetZoom(400, true, false);
  const auto buffer = PaintAll();
  const TRect& ir = Area->ImageRect;
  EXPECT_EQ(Px(buffer.get(), ir.Left + 14, ir.Top + 10), Grey(255));
  EXPECT_EQ(Px(buffer.get(), ir.Left + 12, ir.Top + 10), Mapped(Grey(255), GridDarkenTable()));
}

TEST_F(AreaTest, GridLinesFollowThePaper) {
  struct Case {
    TColor Paper;
    const TChannelTable& Table;
    uint8_t Value;
  };
  const Case cases[] = {{0xFFFFFF, GridDarkenTable(), 255},
                        {0x000000, GridLightenTable(), 0},
                        {0x808080, GridLightenTable(), 128}};
  for (const Case& c : cases) {
    NewFrame(8, 8, TBGRA{}, c.Paper);
    TRenderTask* t = Make<TRenderTask>();
    Area->SetTask(t);
    Area->SetZoom(800, true, false);
    const auto buffer = PaintAll();
    const TRect& ir = Area->ImageRect;
    EXPECT_EQ(Px(buffer.get(), ir.Left + 8, ir.Top + 3), Mapped(Grey(c.Value), c.Table))
        << std::hex << c.Paper;
    EXPECT_EQ(Px(buffer.get(), ir.Left + 9, ir.Top + 3), Grey(c.Value)) << std::hex << c.Paper;
    Area->SetTask(nullptr);
  }
}

TEST_F(AreaTest, MarginBorderAndShadow) {
  NewFrame(10, 8, Grey(100));
  Area->SetTask(Make<TRenderTask>());
  const auto buffer = PaintAll();
  const TRect& ir = Area->ImageRect;
  TBGRA face = RGBAToPixel(SystemScheme.Face);
  face.A = 255;
  const TBGRA black{0, 0, 0, 255};
  EXPECT_EQ(Px(buffer.get(), ir.Left - 1, ir.Top + 2), black);
  EXPECT_EQ(Px(buffer.get(), ir.Right, ir.Bottom), black);
  EXPECT_EQ(Px(buffer.get(), ir.Left, ir.Top - 1), black);
  EXPECT_EQ(Px(buffer.get(), ir.Left - 2, ir.Top), face);
  EXPECT_EQ(Px(buffer.get(), 0, 0), face);
  // The shadow runs four pixels right of and below the border, fading out.
  EXPECT_NE(Px(buffer.get(), ir.Right + 1, ir.Top + 4), face);
  EXPECT_NE(Px(buffer.get(), ir.Left + 5, ir.Bottom + 1), face);
  EXPECT_EQ(Px(buffer.get(), ir.Right + 1, ir.Top - 1), face);
  EXPECT_EQ(Px(buffer.get(), ir.Right + 5, ir.Top + 4), face);
  EXPECT_EQ(Px(buffer.get(), ir.Left + 5, ir.Bottom + 5), face);
  // A repaint inside the picture leaves the margins alone.
  auto part = std::make_unique<TPixels>(Area->ClientWidth(), Area->ClientHeight());
  part->Fill(MakeRGBA(1, 2, 3, 4));
  part->SetClipRect({ir.Left + 2, ir.Top + 2, ir.Left + 6, ir.Top + 6});
  Area->PaintClient(part.get());
  EXPECT_EQ(Px(part.get(), ir.Left + 3, ir.Top + 3), Grey(100));
  EXPECT_EQ(Px(part.get(), ir.Left - 1, ir.Top - 1), RGBAToPixel(MakeRGBA(1, 2, 3, 4)));
}

TEST_F(AreaTest, NothingToShowFillsTheFaceAndWaitsForTheUpdate) {
  Area->SetTask(Make<TRenderTask>());
  auto buffer = PaintAll();
  TBGRA face = RGBAToPixel(SystemScheme.Face);
  face.A = 255;
  EXPECT_EQ(Px(buffer.get(), 100, 100), face);
  NewFrame(4, 4, Grey(10));
  Images->Changes->BeginUpdate();
  buffer = PaintAll();
  EXPECT_EQ(Px(buffer.get(), 100, 100), face);
  EXPECT_TRUE(Area->NeedsRepaint);
  Images->Changes->EndUpdate();
  EXPECT_FALSE(Area->NeedsRepaint);
}

// A long load keeps the documents changing while its progress dialog lets
// the screen repaint: the area shows the picture it showed last, grid shade
// of its paper included, and paints afresh when the change is over.
TEST_F(AreaTest, WhileTheDocumentsChangeThePictureShownLastStays) {
  NewFrame(8, 8, Grey(40), 0x000000);
  Area->SetTask(Make<TRenderTask>());
  Area->SetZoom(800, true, false);
  const auto before = PaintAll();
  Images->Changes->BeginUpdate();
  Images->DeleteImages(0, 1);  // the load replacing it has not announced anything yet
  const auto during = PaintAll();
  EXPECT_TRUE(Area->NeedsRepaint);
  const TRect& ir = Area->ImageRect;
  EXPECT_EQ(Px(during.get(), ir.Left + 9, ir.Top + 3), Grey(40));
  EXPECT_EQ(Px(during.get(), ir.Left + 8, ir.Top + 3), Mapped(Grey(40), GridLightenTable()));
  for (int32_t y = 0; y < before->Height; ++y)
    ASSERT_EQ(std::memcmp(during->PixelAt(0, y), before->PixelAt(0, y), size_t(before->Width) * 4), 0) << y;
  Images->Changes->EndUpdate();
  EXPECT_FALSE(Area->NeedsRepaint);
}

TEST_F(AreaTest, SymmetryAxesLieWhereThePaintingMirrors) {
  // 33 x 10, clear on white. The strokes mirror pixel i to AxisPix - i, with
  // AxisPix = 2 * fraction * (size - 1): the line shows the centre of that.
  NewFrame(33, 10, TBGRA{}, 0xFFFFFF);
  Area->SetTask(Make<TRenderTask>());
  Editor->IsSymmetry = true;
  struct Case {
    bool Vert;
    double Axis;
    int32_t Zoom, Offset, Width;
  };
  const Case cases[] = {
      {true, 0.5, 100, 16, 1},   {true, 0.5, 400, 66, 1},   // the middle of column 16
      {true, 0.25, 400, 34, 1},                             // the middle of column 8
      {true, 0.5, 1200, 198, 2}, {false, 0.5, 400, 20, 1},  // between rows 4 and 5
  };
  const TBGRA line = Mapped(Grey(255), AxisDarkenTable());
  for (const Case& c : cases) {
    Editor->Symmetry->IsVert = c.Vert;
    Editor->Symmetry->IsHorz = !c.Vert;
    Editor->Symmetry->AxisX = Editor->Symmetry->AxisY = c.Axis;
    Area->SetZoom(c.Zoom, false, false);
    const auto buffer = PaintAll();
    const TRect& ir = Area->ImageRect;
    // Along the line and just beside it on both sides.
    auto at = [&](int32_t d) {
      return c.Vert ? Px(buffer.get(), ir.Left + c.Offset + d, ir.Top + 3)
                    : Px(buffer.get(), ir.Left + 3, ir.Top + c.Offset + d);
    };
    for (int32_t d = 0; d < c.Width; ++d) EXPECT_EQ(at(d), line) << c.Zoom << " " << c.Axis;
    EXPECT_EQ(at(-1), Grey(255)) << c.Zoom << " " << c.Axis;
    EXPECT_EQ(at(c.Width), Grey(255)) << c.Zoom << " " << c.Axis;
  }
  Editor->IsSymmetry = false;
  Area->SetZoom(400, false, false);
  const auto buffer = PaintAll();
  EXPECT_EQ(Px(buffer.get(), Area->ImageRect.Left + 3, Area->ImageRect.Top + 20), Grey(255));
}

TEST_F(AreaTest, ThumbnailShowsPaperAndPicture) {
  // Left half opaque blue, right half transparent, on green paper.
  TFrame* f = NewFrame(4, 4, TBGRA{}, 0x00FF00);
  f->Picture->FillRect({0, 0, 2, 4}, MakeRGBA(0, 0, 255, 255));
  Area->SetTask(Make<TRenderTask>());
  TPixels thumb(60, 40);
  thumb.Fill(MakeRGBA(9, 9, 9, 9));
  Area->PaintThumbnail(&thumb, {10, 10, 50, 30});
  EXPECT_EQ(Px(&thumb, 5, 5), TBGRA{});
  EXPECT_EQ(Px(&thumb, 55, 35), TBGRA{});
  EXPECT_EQ(Px(&thumb, 45, 20), (TBGRA{0, 255, 0, 255}));
  EXPECT_EQ(Px(&thumb, 20, 20), (TBGRA{255, 0, 0, 255}));
  // Without a current frame everything is cleared.
  Images->DeleteImages(0, Images->GetImageCount());
  thumb.Fill(MakeRGBA(9, 9, 9, 9));
  Area->PaintThumbnail(&thumb, {10, 10, 50, 30});
  EXPECT_EQ(Px(&thumb, 20, 20), TBGRA{});
}
