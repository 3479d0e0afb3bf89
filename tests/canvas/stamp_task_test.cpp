// The stamp tool: stamps along a scripted stroke at their spacing, the
// upright stamp copied pixel for pixel, turning with the stroke, phases picked
// by direction, erasing, symmetry, degenerate stamp documents and reloading
// the stamp file when it changes on disk.
#include "canvas/stamp_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "document/document_list.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/dir_monitor.h"
#include "foundation/texts/txt_consts.h"
#include "paint_test_fixture.h"
#include "platform/streams.h"
#include "platform/system.h"
#include "tests/support/hostile_animation.h"

using namespace paint_test;

namespace {

constexpr TBGRA Clear{};
constexpr TBGRA Red = TBGRA{0, 0, 255, 255};
constexpr TBGRA Blue = TBGRA{255, 0, 0, 255};

class StampTest : public ToolTest {
 protected:
  static constexpr int32_t W = 120, H = 60;

  void SetUp() override {
    ToolTest::SetUp();
    Frame->Picture->SetSize(W, H);
    Frame->Picture->Clear();
    Folder = std::filesystem::path(testing::TempDir()) /
             ("stamps_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    Stamp = Select<TStampTask>("Stamp");
    StartCount = History->Count();
  }
  void TearDown() override {
    ToolTest::TearDown();
    std::filesystem::remove_all(Folder);
  }

  // A W x H picture file of the program's own form.
  std::string WritePicture(const std::string& name, int32_t w, int32_t h,
                           const std::function<TBGRA(int32_t, int32_t)>& at) {
    TPixels p(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) *p.PixelAt(x, y) = at(x, y);
    const std::string file = (Folder / name).string();
    TFileStream stream(file, fmCreate);
    p.SaveToStream(stream);
    return file;
  }
  // A 20 x 20 stamp, transparent but for its centre pixel (10, 10).
  std::string WriteDotStamp() {
    return WritePicture("dot.dib", 20, 20,
                        [](int32_t x, int32_t y) { return x == 10 && y == 10 ? Red : Clear; });
  }

  void Sample(int32_t x, int32_t y, int32_t pressure, int32_t kind) {
    auto& s = Area->Samples;
    if (kind != pkPressure)
      for (size_t i = 0; i < 3; ++i) s[i] = s[i + 1];
    s[3] = TPenSample{x, y, x * 65536 + 0x8000, y * 65536 + 0x8000, pressure};
  }
  void Down(int32_t x, int32_t y, int32_t pressure = 128) {
    Sample(x, y, pressure, pkStroke);
    Area->Samples.fill(Area->Samples[3]);
    Stamp->PenDown();
    Stamp->PenMove(pkStroke);
  }
  void Move(int32_t x, int32_t y, int32_t pressure = 128) {
    Sample(x, y, pressure, pkMoved);
    Stamp->PenMove(pkMoved);
  }
  void Up() {
    Stamp->PenUp();
    Stamp->PenMove(pkStroke);
  }
  // A straight stroke in steps of Step pixels.
  void Stroke(TPoint from, TPoint to, int32_t step, int32_t pressure = 128) {
    Down(from.X, from.Y, pressure);
    const int32_t n = std::max(std::abs(to.X - from.X), std::abs(to.Y - from.Y)) / step;
    for (int32_t i = 1; i <= n; ++i)
      Move(from.X + (to.X - from.X) * i / n, from.Y + (to.Y - from.Y) * i / n, pressure);
    Up();
  }
  // Every pixel of the frame that is not transparent.
  std::vector<TPoint> Marked() const {
    std::vector<TPoint> result;
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x)
        if (Frame->Picture->PixelAt(x, y)->A != 0) result.push_back({x, y});
    return result;
  }

  std::filesystem::path Folder;
  TStampTask* Stamp = nullptr;
  int32_t StartCount = 0;
};

std::vector<TPoint> Row(int32_t y, std::initializer_list<int32_t> xs) {
  std::vector<TPoint> result;
  for (int32_t x : xs) result.push_back({x, y});
  return result;
}

TEST_F(StampTest, StampsLieAtTheirSpacingAlongTheStroke) {
  Stamp->SetStamp(WriteDotStamp(), 1.0);
  // 100 % of a 20 x 20 stamp: one at the start and then every 20 pixels.
  Stroke({10, 20}, {100, 20}, 6);
  EXPECT_EQ(Marked(), Row(20, {10, 30, 50, 70, 90}));
  ASSERT_EQ(History->Count(), StartCount + 1);  // one undoable step, the placeholder gone
  EXPECT_NE(History->Items(History->Current())->Name, txtUndoStamping);

  // In pixels, a spacing of 25 along a stroke going down (upright as well).
  Frame->Picture->Clear();
  Area->Pixels->Clear();
  Stamp->SetSpacing(25, false);
  Stroke({60, 2}, {60, 58}, 4);
  std::vector<TPoint> column = {{60, 2}, {60, 27}, {60, 52}};
  EXPECT_EQ(Marked(), column);
}

TEST_F(StampTest, PlaceholderCarriesTheStampCaptionWhileStroking) {
  Stamp->SetStamp(WriteDotStamp(), 1.0);
  Down(10, 10);
  ASSERT_EQ(History->Count(), StartCount + 1);
  EXPECT_EQ(History->Items(History->Current())->Name, txtUndoStamping);
  History->Undo();  // undo during the stroke cancels it
  EXPECT_FALSE(Stamp->IsBusy);
  EXPECT_EQ(History->Count(), StartCount);
}

TEST_F(StampTest, ClickPlacesOneUprightStampIdenticalToItsSource) {
  // An odd-sized stamp with every pixel different, one of them half transparent.
  auto at = [](int32_t x, int32_t y) {
    return TBGRA{uint8_t(30 * x), uint8_t(40 * y), uint8_t(200 - 9 * x),
                 uint8_t(x == 2 && y == 1 ? 128 : 255)};
  };
  Stamp->SetStamp(WritePicture("picture.dib", 7, 5, at), 1.0);
  Down(20, 30);
  Move(25, 30);  // less than 16 pixels: nothing yet
  EXPECT_TRUE(Marked().empty());
  Up();
  // The hot spot (3, 2) lies on the pressed pixel.
  const std::vector<TPoint> marked = Marked();
  ASSERT_EQ(marked.size(), 35u);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x)
      EXPECT_EQ(*Frame->Picture->PixelAt(17 + x, 28 + y), at(x, y)) << x << ", " << y;
}

TEST_F(StampTest, TurnedStrokeTurnsTheStamp) {
  // A 10 x 4 bar; the stroke's reference direction is right.
  Stamp->SetStamp(WritePicture("bar.dib", 10, 4, [](int32_t, int32_t) { return Red; }), 1.0);
  Down(60, 30);
  Stamp->Angle = 3.14159265358979323846 / 2;
  TRect upright, turned;
  Stamp->ChooseFrame(false, 0);
  Stamp->CommitFrame();
  Stamp->PlaceStamp(30 << 16, 30 << 16, upright, Stamp->Angle, 128);
  EXPECT_EQ(upright, MakeBounds(25, 28, 10, 4));
  // Going down: a quarter turn clockwise, the bar stands upright.
  Stamp->PlaceStamp(90 << 16, 30 << 16, turned, 3.14159265358979323846, 128);
  EXPECT_EQ(turned, MakeBounds(88, 25, 4, 10));
  EXPECT_EQ(*Area->Pixels->PixelAt(89, 26), Red);
  EXPECT_EQ(*Area->Pixels->PixelAt(90, 33), Red);
  EXPECT_EQ(Area->Pixels->PixelAt(86, 30)->A, 0);  // where the upright bar would reach
  Stamp->CancelOperation();
}

// A heading image of four phases, one frame each, in four colours; the first
// phase points at ZeroAngle.
std::string WriteHeadingDocument(const std::filesystem::path& folder, const std::string& name,
                                 double zeroAngle) {
  TImages doc(false);
  doc.NewImage(0, true, true, nfBlank);
  TImage* image = doc.GetImage(0);
  for (int32_t p = 1; p < 4; ++p) image->InsertNewPhase(p, true, nfBlank);
  image->SetIsHeading(true);
  image->SetZeroAngle(zeroAngle);
  const TBGRA colors[4] = {Red, TBGRA{0, 255, 0, 255}, Blue, TBGRA{0, 255, 255, 255}};
  for (int32_t p = 0; p < 4; ++p) {
    TFrame* frame = image->GetPhase(p)->GetFrame(0);
    frame->Picture->SetSize(6, 6);
    frame->Picture->Fill(PixelToRGBA(colors[p]));
    frame->HotSpot = TPoint{3, 3};
  }
  const std::string file = (folder / name).string();
  doc.SaveToFile(file, false);
  return file;
}

TEST_F(StampTest, HeadingDocumentPicksThePhaseOfTheDirection) {
  const struct {
    double ZeroAngle;
    TPoint From, To;
    TBGRA Color;
  } cases[] = {
      {0, {10, 30}, {60, 30}, TBGRA{0, 255, 0, 255}},     // right: a quarter turn, phase 1
      {0, {60, 5}, {60, 55}, Blue},                       // down: phase 2
      {90, {10, 30}, {60, 30}, Red},                      // right is the zero angle: phase 0
      {0, {100, 30}, {40, 30}, TBGRA{0, 255, 255, 255}},  // left: phase 3
  };
  int32_t n = 0;
  for (const auto& c : cases) {
    Frame->Picture->Clear();
    Area->Pixels->Clear();
    Stamp->SetStamp(WriteHeadingDocument(Folder, "heading" + std::to_string(++n) + ".pvx", c.ZeroAngle), 1.0);
    Stroke(c.From, c.To, 5);
    const std::vector<TPoint> marked = Marked();
    ASSERT_FALSE(marked.empty());
    // Every stamp in the phase's colour, never turned: whole 6 x 6 squares.
    for (const TPoint& p : marked) ASSERT_EQ(*Frame->Picture->PixelAt(p.X, p.Y), c.Color) << c.ZeroAngle;
    EXPECT_EQ(marked.size() % 6, 0u);
  }
}

TEST_F(StampTest, RightButtonErasesTheStampShape) {
  Frame->Picture->Fill(MakeRGBA(0, 0, 255, 255));
  Area->Pixels->Fill(MakeRGBA(0, 0, 255, 255));
  Stamp->SetStamp(WritePicture("square.dib", 4, 4, [](int32_t, int32_t) { return Red; }), 1.0);
  Down(20, 20, -128);
  Up();
  for (int32_t y = 16; y < 24; ++y)
    for (int32_t x = 16; x < 24; ++x) {
      const bool under = x >= 18 && x < 22 && y >= 18 && y < 22;
      EXPECT_EQ(Frame->Picture->PixelAt(x, y)->A, under ? 0 : 255) << x << ", " << y;
    }
}

TEST_F(StampTest, RandomSpacingStaysWithinOnePixelAndTwiceTheSpacing) {
  RandSeed = 12345;
  Stamp->SetStamp(WriteDotStamp(), 1.0);
  Stamp->SetRandomSpacing(true);
  Stamp->SetSpacing(10, false);
  Stroke({2, 30}, {118, 30}, 3);
  const std::vector<TPoint> marked = Marked();
  ASSERT_GE(marked.size(), 5u);
  std::set<int32_t> gaps;
  for (size_t i = 1; i < marked.size(); ++i) {
    const int32_t gap = marked[i].X - marked[i - 1].X;
    EXPECT_GE(gap, 1);
    EXPECT_LE(gap, 20);
    gaps.insert(gap);
  }
  EXPECT_GT(gaps.size(), 2u);
}

TEST_F(StampTest, SymmetryRepeatsTheStampMirrored) {
  // An L of three pixels in a 4 x 4 stamp, hot spot (2, 2).
  auto at = [](int32_t x, int32_t y) { return (x == 0 && y <= 1) || (x == 1 && y == 0) ? Red : Clear; };
  Stamp->SetStamp(WritePicture("l.dib", 4, 4, at), 1.0);
  Editor->SetIsSymmetry(true);
  Editor->Symmetry->SetIsVert(false);  // only the top-to-bottom mirror
  Down(20, 10);
  Up();
  // The stamp at (18, 8); the axis at 2 * 0.5 * 59 = 59: its mirror at 59 - 11 = 48.
  std::vector<TPoint> expected = {{18, 8}, {19, 8}, {18, 9}, {18, 50}, {18, 51}, {19, 51}};
  EXPECT_EQ(Marked(), expected);
}

TEST_F(StampTest, DegenerateDocumentsStampWhatTheyHave) {
  TImages doc(false);
  doc.NewImage(0, false, false, nfBlank);  // a heading image without phases
  doc.GetImage(0)->SetIsHeading(true);
  doc.NewImage(1, true, true, nfBlank);  // a frame with an empty picture, then a real one
  TPhase* phase = doc.GetImage(1)->GetPhase(0);
  phase->GetFrame(0)->Picture->SetSize(0, 0);
  phase->InsertNewFrame(1, nfBlank);
  phase->GetFrame(1)->Picture->SetSize(2, 2);
  phase->GetFrame(1)->Picture->Fill(MakeRGBA(255, 0, 0, 255));
  phase->GetFrame(1)->HotSpot = TPoint{1, 1};
  const std::string file = (Folder / "odd.pvx").string();
  doc.SaveToFile(file, false);
  Stamp->SetStamp(file, 1.0);
  EXPECT_FALSE(Stamp->IsStampEmpty);
  Down(30, 30);
  Up();
  std::vector<TPoint> expected = {{29, 29}, {30, 29}, {29, 30}, {30, 30}};
  EXPECT_EQ(Marked(), expected);

  // Nothing but empty pictures: nothing to stamp, and nothing breaks.
  phase->DeleteFrames(1, 1);
  doc.SaveToFile(file, false);
  Stamp->Reload(nullptr);
  Frame->Picture->Clear();
  Area->Pixels->Clear();
  Stroke({10, 10}, {80, 10}, 5);
  EXPECT_TRUE(Marked().empty());
}

TEST_F(StampTest, ChangedFileOnDiskIsLoadedAgain) {
  const std::string file = WritePicture("s.dib", 2, 2, [](int32_t, int32_t) { return Red; });
  Stamp->SetStamp(file, 1.0);
  ASSERT_NE(Stamp->FolderMonitor, nullptr);
  EXPECT_EQ(std::filesystem::path(Stamp->FolderMonitor->GetFolder()), Folder);
  EXPECT_TRUE(Stamp->FolderMonitor->GetWatchFiles());
  EXPECT_FALSE(Stamp->FolderMonitor->GetWatchFolders());
  TDirMonitor* monitor = Stamp->FolderMonitor.get();

  WritePicture("s.dib", 2, 2, [](int32_t, int32_t) { return Blue; });
  // The monitor's report, given by hand: the stamp is read again, and the
  // monitor that reports it stays.
  monitor->OnChange(monitor);
  EXPECT_EQ(Stamp->FolderMonitor.get(), monitor);
  Down(10, 10);
  Up();
  EXPECT_EQ(*Frame->Picture->PixelAt(10, 10), Blue);

  // While another tool is current, the change waits for the next activation.
  auto* other = Select<TStampTask>("Other");
  WritePicture("s.dib", 2, 2, [](int32_t, int32_t) { return Red; });
  monitor->OnChange(monitor);
  EXPECT_FALSE(Stamp->IsStampLoaded);
  Area->SetTask(Stamp);
  EXPECT_TRUE(Stamp->IsStampLoaded);
  Down(40, 10);
  Up();
  EXPECT_EQ(*Frame->Picture->PixelAt(40, 10), Red);
  (void)other;
}

// The colours of the stamps along row Y, one entry for each run of one colour.
std::vector<TBGRA> RunsAlongRow(const TPixels& picture, int32_t y) {
  std::vector<TBGRA> runs;
  for (int32_t x = 0; x < picture.Width; ++x) {
    const TBGRA p = *picture.PixelAt(x, y);
    if (p.A != 0 && (runs.empty() || !(runs.back() == p))) runs.push_back(p);
  }
  return runs;
}

// An animation, an animated cursor and an icon of several pictures play all
// their pictures along the stroke, one stamp each, in turn.
TEST_F(StampTest, AnimatedFilesStampTheirFramesInTurn) {
  const TBGRA colors[3] = {Red, TBGRA{0, 255, 0, 255}, Blue};
  for (const char* name : {"anim.gif", "anim.ani", "icons.ico"}) {
    SCOPED_TRACE(name);
    TImages doc(false);
    doc.NewImage(0, true, true, nfBlank);
    TPhase* phase = doc.GetImage(0)->GetPhase(0);
    for (int32_t f = 0; f < 3; ++f) {
      if (f > 0) phase->InsertNewFrame(f, nfBlank);
      TFrame* frame = phase->GetFrame(f);
      frame->Picture->SetSize(6, 6);
      frame->Picture->Fill(PixelToRGBA(colors[f]));
      frame->HotSpot = TPoint{3, 3};
    }
    doc.GetImage(0)->SetPhaseSelection(TRangeSelection{0, 1, 0});
    phase->SetFrameSelection(TRangeSelection{0, 3, 0});
    const std::string file = (Folder / name).string();
    doc.SaveToFile(file, false);
    Frame->Picture->Clear();
    Area->Pixels->Clear();
    Stamp->SetStamp(file, 1.0);
    Stroke({10, 30}, {100, 30}, 3);
    const std::vector<TBGRA> runs = RunsAlongRow(*Frame->Picture, 30);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(std::vector<TBGRA>(runs.begin(), runs.begin() + 4),
              (std::vector<TBGRA>{colors[0], colors[1], colors[2], colors[0]}));
  }
}

// A small file whose frames would take more memory than a file of its size
// may is refused at once, with the reason, and leaves no stamp.
TEST_F(StampTest, AnAnimationTooLargeForItsFileIsRefusedAtOnce) {
  const std::string file = test_support::WriteManyFramesOnAHugeScreen((Folder / "huge.gif").string());
  const auto start = std::chrono::steady_clock::now();
  std::string message;
  try {
    Stamp->SetStamp(file, 1.0);
  } catch (const Exception& e) {
    message = e.Message;
  }
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
  EXPECT_NE(message.find("MB of memory"), std::string::npos) << message;
  EXPECT_TRUE(Stamp->IsStampEmpty);
  Stroke({10, 30}, {100, 30}, 3);
  EXPECT_TRUE(Marked().empty());
}

}  // namespace
