#include "document/generate_transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "document/crop_reverse.h"
#include "document_fixture.h"
#include "platform/exceptions.h"
#include "raster/allocation_budget.h"

using namespace document_test;

namespace {

using GenerateTransformTest = DocumentTest;

// A frame with a transparent W x H picture, one opaque pixel of Color at (X, Y).
std::unique_ptr<TFrame> FrameWithPixel(int32_t w, int32_t h, int32_t x, int32_t y, TBGRA color) {
  auto frame = std::make_unique<TFrame>();
  frame->Picture->SetSize(w, h);
  frame->Picture->Clear();
  if (x >= 0) *frame->Picture->PixelAt(x, y) = color;
  frame->Delay = 55;
  return frame;
}

TSize SizeOf(TFrame* f) {
  TSize s{f->Picture->Width, f->Picture->Height};
  delete f;
  return s;
}

TEST_F(GenerateTransformTest, GeneratedSizesGrowStepByStep) {
  auto source = FrameWithPixel(100, 50, -1, 0, {});
  TGenerateOptions o;
  o.Count = 4;
  o.Width = o.Height = 200;
  const TSize expected[4] = {{125, 62}, {150, 75}, {175, 87}, {200, 100}};
  for (int32_t j = 1; j <= 4; ++j) EXPECT_EQ(SizeOf(GenerateStep(source.get(), j, o)), expected[j - 1]) << j;
  // In pixels: from 100 to 20 in 2 steps.
  o.Count = 2;
  o.IsWidthPercent = o.IsHeightPercent = false;
  o.Width = 20;
  o.Height = 10;
  EXPECT_EQ(SizeOf(GenerateStep(source.get(), 1, o)), (TSize{60, 30}));
  // Proportional: the box 200 x 10 holds 20 x 10.
  o.Width = 200;
  o.IsProportional = true;
  EXPECT_EQ(SizeOf(GenerateStep(source.get(), 2, o)), (TSize{20, 10}));
}

TEST_F(GenerateTransformTest, RotationsAndFlipsPlaceTheCorners) {
  const TBGRA red{0, 0, 255, 255};
  auto source = FrameWithPixel(100, 50, 0, 0, red);
  source->HotSpot = TPoint{0, 0};
  TTransformOptions o;
  o.IsAntialiasing = false;
  struct Case {
    double Angle;
    bool FlipH, FlipV;
    TSize Size;
    TPoint Corner;  // where the source's top-left pixel lands
  };
  const Case cases[] = {
      {90, false, false, {50, 100}, {49, 0}},  // clockwise: top-left to top-right
      {0, true, false, {100, 50}, {99, 0}},     {0, false, true, {100, 50}, {0, 49}},
      {180, false, false, {100, 50}, {99, 49}}, {-90, false, false, {50, 100}, {0, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Angle + (c.FlipH ? 1000 : 0) + (c.FlipV ? 2000 : 0));
    o.Angle = c.Angle;
    o.FlipHorizontal = c.FlipH;
    o.FlipVertical = c.FlipV;
    std::unique_ptr<TFrame> t(TransformFrame(source.get(), o));
    ASSERT_EQ((TSize{t->Picture->Width, t->Picture->Height}), c.Size);
    EXPECT_EQ(*t->Picture->PixelAt(c.Corner.X, c.Corner.Y), red);
    EXPECT_EQ(t->HotSpot, c.Corner);  // the hot spot stays on that pixel
    EXPECT_EQ(double(t->Delay), 55);
  }
  // Generate with Angle 90 in 2 steps: 45 degrees first (a square of about
  // 150 / sqrt 2), then 90.
  TGenerateOptions g;
  g.Count = 2;
  g.Angle = 90;
  TSize half = SizeOf(GenerateStep(source.get(), 1, g));
  EXPECT_NEAR(half.cx, 107, 1);
  EXPECT_NEAR(half.cy, 107, 1);
  EXPECT_EQ(SizeOf(GenerateStep(source.get(), 2, g)), (TSize{50, 100}));
  // A progressive flip halfway squashes the picture flat.
  g.Angle = 0;
  g.FlipHorizontal = true;
  EXPECT_LE(SizeOf(GenerateStep(source.get(), 1, g)).cx, 2);
}

TEST_F(GenerateTransformTest, EmptyTargetsAndEmptySourcesGiveOnePixel) {
  auto source = FrameWithPixel(100, 50, 1, 1, TBGRA{1, 2, 3, 255});
  TTransformOptions o;
  o.Width = o.Height = 0;
  EXPECT_EQ(SizeOf(TransformFrame(source.get(), o)), (TSize{1, 1}));
  // A 0 x 0 frame: no division by zero, a transparent 1 x 1 picture.
  TFrame empty;
  empty.HotSpot = TPoint{3, 4};
  o.Width = o.Height = 100;
  o.Angle = 30;
  // (A turned empty quad may cover the pixels on both sides of 0.)
  std::unique_ptr<TFrame> t(TransformFrame(&empty, o));
  EXPECT_LE(t->Picture->Width, 2);
  EXPECT_LE(t->Picture->Height, 2);
  EXPECT_EQ(t->Picture->MaxAlpha(), 0);
  TGenerateOptions g;
  g.Count = 3;
  g.Angle = 45;
  g.FlipVertical = true;
  for (int32_t j = 1; j <= 3; ++j) {
    const TSize size = SizeOf(GenerateStep(&empty, j, g));
    EXPECT_TRUE(size.cx >= 1 && size.cx <= 2 && size.cy >= 1 && size.cy <= 2) << j;
  }
  g = TGenerateOptions{};
  g.Count = 0;  // treated as one step
  EXPECT_EQ(SizeOf(GenerateStep(source.get(), 1, g)).cx, 100);
}

TEST_F(GenerateTransformTest, GenerateInsertsAtEachLevelAsOneUndoStep) {
  const std::string before = DescribeImage(Image);
  // Frames level: frames 0..1 of phase 0, 2 steps: 4 new frames after them.
  TGenerateOptions o;
  static_cast<TImagesSelection&>(o) = TImagesSelection{0, 1, false, 0, 1, false, 0, 2};
  o.Count = 2;
  o.Width = o.Height = 50;
  List->Generate(o);
  TPhase* p0 = Phase(0);
  ASSERT_EQ(p0->GetFrameCount(), 7);
  EXPECT_EQ(p0->FrameSelection, (TRangeSelection{2, 4, 5}));
  EXPECT_EQ(p0->GetFrame(2)->Picture->Width, 4);  // step 1 of frame 0 (6 x 4 at 75 %)
  EXPECT_EQ(p0->GetFrame(3)->Picture->Width, 5);  // step 1 of frame 1 (7 x 4)
  EXPECT_EQ(p0->GetFrame(4)->Picture->Width, 3);  // step 2 of frame 0
  History()->Undo();
  EXPECT_EQ(DescribeImage(Image), before);
  // Documents level: the new phases follow the last phase.
  o.AllPhases = true;
  o.Count = 1;
  List->Generate(o);
  ASSERT_EQ(Image->GetPhaseCount(), 6);
  EXPECT_EQ(Image->PhaseSelection, (TRangeSelection{3, 3, 5}));
  EXPECT_EQ(Image->GetPhase(3)->GetFrameCount(), 3);
  EXPECT_EQ(Image->GetPhase(5)->GetFrameCount(), 1);
  History()->Undo();
  EXPECT_EQ(DescribeImage(Image), before);
  // Phases level, circular: phases 2 and 0 give new phases inserted after the range's end (slot 1).
  o.AllPhases = false;
  o.PhaseFirst = 2;
  o.PhaseCount = 2;
  List->Generate(o);
  ASSERT_EQ(Image->GetPhaseCount(), 5);
  EXPECT_EQ(Image->PhaseSelection, (TRangeSelection{1, 2, 2}));
  EXPECT_EQ(Image->GetPhase(1)->GetFrameCount(), 1);
  EXPECT_EQ(Image->GetPhase(2)->GetFrameCount(), 3);
}

TEST_F(GenerateTransformTest, TransformAndMinimizeReplaceFramesUndoably) {
  const std::vector<TFrame*> before = BorrowedSlots(Phase(1)->Frames);
  TTransformOptions o;
  static_cast<TImagesSelection&>(o) = TImagesSelection{0, 1, false, 1, 1, false, 0, 2};
  o.Angle = 90;
  TFrame* old = Frame(1, 0);
  List->Transform(o);
  EXPECT_NE(Frame(1, 0), old);
  EXPECT_EQ(Frame(1, 0)->Picture->Width, 5);  // 6 x 5 turned
  EXPECT_EQ(Frame(1, 0)->Picture->Height, 6);
  EXPECT_EQ(Phase(1)->FrameSelection, (TRangeSelection{0, 2, 1}));
  History()->Undo();
  EXPECT_EQ(BorrowedSlots(Phase(1)->Frames), before);
  History()->Redo();
  EXPECT_EQ(Frame(1, 1)->Picture->Height, 7);
  History()->Undo();

  // Crop to content: a single visible pixel at (10, 20).
  Frame(2, 0)->Setup(FrameWithPixel(30, 40, 10, 20, TBGRA{9, 8, 7, 200})->Picture.get(), 0x123456,
                     TPoint{15, 25}, nullptr);
  std::unique_ptr<TFrame> cropped(MinimizeFrame(Frame(2, 0)));
  ASSERT_TRUE(cropped);
  EXPECT_EQ((TSize{cropped->Picture->Width, cropped->Picture->Height}), (TSize{1, 1}));
  EXPECT_EQ(*cropped->Picture->PixelAt(0, 0), (TBGRA{9, 8, 7, 200}));
  EXPECT_EQ(cropped->HotSpot, (TPoint{5, 5}));
  EXPECT_EQ(cropped->PaperColor, 0x123456);
  // A fully transparent frame stays as it was, at every level.
  Frame(0, 1)->ClearPicture();
  EXPECT_EQ(MinimizeFrame(Frame(0, 1)), nullptr);
  TFrame* kept = Frame(0, 1);
  List->Minimize(TImagesSelection{0, 1, false, 0, 1, false, 0, 3});
  EXPECT_EQ(Frame(0, 1), kept);
  List->Minimize(TImagesSelection{0, 1, true, 0, 0, true, 0, 0});
  EXPECT_EQ(Frame(0, 1)->Picture->Width, 7);
  EXPECT_EQ(Frame(2, 0)->Picture->Width, 1);
}

// New frames that could not all be held at once (every side typed at its
// largest over many frames) are refused before the first is made, with a
// message, and the document stays as it was. The budget stands in for the
// memory running out: a command that went ahead would meet it at its first
// large frame instead of refusing.
TEST_F(GenerateTransformTest, FramesTooLargeTogetherAreRefusedBeforeAnyIsMade) {
  auto* phase = Phase(2);
  for (int32_t f = 0; f < 1500; ++f) {
    auto frame = std::make_unique<TFrame>();
    frame->Picture->SetSizeCleared(1, 1);
    phase->InsertFrame(phase->GetFrameCount(), std::move(frame));
  }
  History()->ClearUndo();
  const std::string before = DescribeImage(Image);
  const TImagesSelection everything{0, 1, true, 0, 0, true, 0, 0};
  TGenerateOptions generate;
  static_cast<TImagesSelection&>(generate) = everything;
  generate.Count = 1024;
  TTransformOptions transform;
  static_cast<TImagesSelection&>(transform) = everything;
  for (auto* o : {&generate.Width, &generate.Height, &transform.Width, &transform.Height}) *o = 16384;
  generate.IsWidthPercent = generate.IsHeightPercent = false;
  transform.IsWidthPercent = transform.IsHeightPercent = false;
  const struct {
    const char* Name;
    std::function<void()> Run;
  } cases[] = {{"generate", [&] { List->Generate(generate); }},
               {"transform", [&] { List->Transform(transform); }}};
  for (const auto& c : cases) {
    TAllocationBudget budget(int64_t(64) << 20);
    try {
      c.Run();
      ADD_FAILURE() << c.Name << ": no refusal";
    } catch (const EOutOfMemory& e) {
      EXPECT_NE(std::string(e.what()).find(" MB of memory"), std::string::npos) << c.Name << ": " << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.Name << ": refused only on the way: " << e.what();
    }
    EXPECT_EQ(DescribeImage(Image), before) << c.Name;
    EXPECT_FALSE(History()->CanUndo()) << c.Name;
  }
  // What fits still goes ahead: the same sizes on one small frame.
  TTransformOptions one = transform;
  static_cast<TImagesSelection&>(one) = TImagesSelection{0, 1, false, 0, 1, false, 0, 1};
  one.Width = one.Height = 300;
  List->Transform(one);
  EXPECT_EQ(Frame(0, 0)->Picture->Width, 300);
}

TEST_F(GenerateTransformTest, MinimizeKeepsThePaperPictureInPlace) {
  auto frame = FrameWithPixel(8, 6, 3, 2, TBGRA{1, 1, 1, 255});
  *frame->Picture->PixelAt(5, 4) = TBGRA{2, 2, 2, 255};
  std::unique_ptr<TPixels> paper(MakePicture(8, 6, 4));
  frame->Setup(frame->Picture.get(), 0, TPoint{}, paper.get());
  std::unique_ptr<TFrame> cropped(MinimizeFrame(frame.get()));
  ASSERT_TRUE(cropped && cropped->PaperPicture);
  EXPECT_EQ(cropped->PaperPicture->Width, 3);
  EXPECT_EQ(cropped->PaperPicture->Height, 3);
  EXPECT_EQ(*cropped->PaperPicture->PixelAt(0, 0), *paper->PixelAt(3, 2));
  EXPECT_EQ(*cropped->PaperPicture->PixelAt(2, 2), *paper->PixelAt(5, 4));
}

TEST_F(GenerateTransformTest, ReverseAtEachLevel) {
  // A heading image of 6 phases, one frame each: the range 5, 0, 1 exchanges 5 and 1.
  while (Image->GetPhaseCount() > 0) Image->DeletePhases(0, Image->GetPhaseCount());
  for (int32_t i = 0; i < 6; ++i) Image->InsertNewPhase(i, true, nfBlank);
  Image->SetIsHeading(true);
  const std::vector<TPhase*> p = BorrowedSlots(Image->Phases);
  List->Reverse(TImagesSelection{0, 1, false, 5, 3, true, 0, 0});
  EXPECT_EQ(BorrowedSlots(Image->Phases), (std::vector<TPhase*>{p[0], p[5], p[2], p[3], p[4], p[1]}));
  EXPECT_EQ(Image->PhaseSelection, (TRangeSelection{5, 3, 1}));
  History()->Undo();
  EXPECT_EQ(BorrowedSlots(Image->Phases), p);
  // Documents level: all phases reversed.
  List->Reverse(TImagesSelection{0, 1, true, 0, 0, true, 0, 0});
  EXPECT_EQ(BorrowedSlots(Image->Phases), (std::vector<TPhase*>{p[5], p[4], p[3], p[2], p[1], p[0]}));
}

TEST_F(GenerateTransformTest, ReverseFrames) {
  const std::vector<TFrame*> f = BorrowedSlots(Phase(0)->Frames);
  List->Reverse(TImagesSelection{0, 1, false, 0, 1, false, 1, 2});
  EXPECT_EQ(BorrowedSlots(Phase(0)->Frames), (std::vector<TFrame*>{f[0], f[2], f[1]}));
  EXPECT_EQ(Phase(0)->FrameSelection, (TRangeSelection{1, 2, 2}));
  History()->Undo();
  EXPECT_EQ(BorrowedSlots(Phase(0)->Frames), f);
  // Phases level chosen by AllFrames: the phase's frames reversed and all selected.
  List->Reverse(TImagesSelection{0, 1, false, 0, 1, true, 0, 0});
  EXPECT_EQ(BorrowedSlots(Phase(0)->Frames), (std::vector<TFrame*>{f[2], f[1], f[0]}));
  EXPECT_EQ(Phase(0)->FrameSelection, (TRangeSelection{0, 3, 2}));
}

}  // namespace
