// The preview: frames played at their own delays forward, backward and looped
// as the timer is driven by hand; ticks dropped until the program is idle; the
// frames chosen from the selection; the sprite thrown, wrapped and turned with
// heading phases; the background and the document update on screen.
#include "canvas/preview_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "document/document_changes.h"
#include "document/phases.h"
#include "foundation/mm_timer.h"
#include "tests/canvas/area_fixture.h"

using namespace area_test;

namespace {

class PreviewTest : public AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    Preview = Make<TPreviewTask>("Preview");
  }

  // One image of one phase with a frame per delay, each W x H of its own colour,
  // hot spot in the middle; the first frame current.
  TImage* NewAnimation(const std::vector<double>& delays, int32_t w = 8, int32_t h = 6) {
    Images->NewImage(Images->GetImageCount(), true, true, nfBlank);
    TImage* image = Images->CurrentImage;
    TPhase* phase = image->GetPhase(0);
    for (size_t i = 1; i < delays.size(); ++i) phase->InsertNewFrame(int32_t(i), nfBlank);
    for (size_t i = 0; i < delays.size(); ++i) {
      TFrame* f = phase->GetFrame(int32_t(i));
      f->Picture->SetSize(w, h);
      f->Picture->Fill(MakeRGBA(uint8_t(20 * i), 100, 200, 255));
      f->HotSpot = TPoint{w / 2, h / 2};
      f->Delay = delays[i];
    }
    Images->SetFrameSelection(TRangeSelection{0, 1, 0});
    return image;
  }
  // Delivers one timer tick and then lets the program be idle.
  void Tick() {
    Preview->TimerTick(Preview->Timer.get(), 1);
    Preview->AcceptTick();
  }
  // Drives the timer: for each step the shown frame and how long it was
  // shown (the timer's interval while it showed).
  std::vector<std::pair<int32_t, int32_t>> Play(int32_t steps) {
    std::vector<std::pair<int32_t, int32_t>> shown;
    for (int32_t i = 0; i < steps; ++i) {
      EXPECT_TRUE(Preview->Timer->GetEnabled());
      shown.push_back({Preview->FrameIndex, Preview->Timer->GetInterval()});
      Tick();
    }
    return shown;
  }
  // A press, moves and a release on the area with Shift state Shift.
  void DragSprite(TPoint from, TPoint to, TShiftState shift) {
    Area->Samples[3].ScreenX = from.X;
    Area->Samples[3].ScreenY = from.Y;
    Preview->MouseDown(mbLeft, shift, from.X, from.Y);
    Preview->MouseMove(shift, (from.X + to.X) / 2, (from.Y + to.Y) / 2);
    Preview->MouseMove(shift, to.X, to.Y);
    Preview->MouseUp(mbLeft, shift, to.X, to.Y);
  }

  TPreviewTask* Preview = nullptr;
};

const std::vector<double> TenDelays = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

TEST_F(PreviewTest, FramesPlayForTheirDelaysForwardBackwardAndLooped) {
  NewAnimation(TenDelays);
  Area->SetTask(Preview);
  ASSERT_EQ(Preview->Frames.size(), 10u);
  EXPECT_EQ(Preview->PlayMode, pmForward);  // the last direction, forward at first

  // Forward, looping: every frame once per cycle, each for its own delay.
  std::vector<std::pair<int32_t, int32_t>> expected;
  for (int32_t cycle = 0; cycle < 2; ++cycle)
    for (int32_t i = 0; i < 10; ++i) expected.push_back({i, 10 * (i + 1)});
  EXPECT_EQ(Play(20), expected);

  // Backward from frame 0: the last frame next.
  Preview->SetPlayMode(pmBackward);
  expected.clear();
  expected.push_back({0, 10});
  for (int32_t i = 9; i >= 0; --i) expected.push_back({i, 10 * (i + 1)});
  EXPECT_EQ(Play(11), expected);
}

TEST_F(PreviewTest, WithoutLoopingPlaybackStopsAtTheEndAndRestarts) {
  TImage* image = NewAnimation(TenDelays);
  image->SetIsLoop(false);
  Area->SetTask(Preview);
  ASSERT_FALSE(Preview->IsLoop);
  for (int32_t i = 0; i < 12; ++i) Tick();
  EXPECT_EQ(Preview->FrameIndex, 9);  // the last frame stays
  EXPECT_EQ(Preview->PlayMode, pmStop);
  EXPECT_FALSE(Preview->Timer->GetEnabled());
  Preview->SetPlayMode(pmForward);  // forward again starts at the first frame
  EXPECT_EQ(Preview->FrameIndex, 0);
  Preview->SetPlayMode(pmBackward);  // backward from the first frame starts at the last
  EXPECT_EQ(Preview->FrameIndex, 9);
  for (int32_t i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(Preview->PlayMode, pmStop);
  EXPECT_EQ(Preview->FrameIndex, 0);

  // Looping switched on again resumes in the last direction.
  image->SetIsLoop(true);
  EXPECT_EQ(Preview->PlayMode, pmBackward);
}

TEST_F(PreviewTest, TicksAreDroppedUntilTheProgramIsIdle) {
  NewAnimation(TenDelays);
  Area->SetTask(Preview);
  Preview->TimerTick(Preview->Timer.get(), 1);
  Preview->TimerTick(Preview->Timer.get(), 3);
  Preview->TimerTick(Preview->Timer.get(), 1);
  EXPECT_EQ(Preview->FrameIndex, 1);
  Preview->AcceptTick();
  Preview->TimerTick(Preview->Timer.get(), 1);
  EXPECT_EQ(Preview->FrameIndex, 2);
}

TEST_F(PreviewTest, DelaysBecomeWholeMillisecondsOfAtLeastOne) {
  NewAnimation({0, 83.6, 83.4, 1000});
  Area->SetTask(Preview);
  std::vector<std::pair<int32_t, int32_t>> expected = {{0, 1}, {1, 84}, {2, 83}, {3, 1000}};
  EXPECT_EQ(Play(4), expected);
}

TEST_F(PreviewTest, TheTimerItselfStepsTheFrames) {
  NewAnimation(TenDelays);
  Area->SetTask(Preview);
  // The frames shown while the real timer runs, the program idle in between.
  int32_t steps = 0, last = Preview->FrameIndex;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (steps < 5 && std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    Preview->AcceptTick();
    if (Preview->FrameIndex != last) {
      EXPECT_EQ(Preview->FrameIndex, (last + 1) % 10);
      last = Preview->FrameIndex;
      ++steps;
    }
  }
  EXPECT_EQ(steps, 5);
  Area->SetTask(nullptr);
  EXPECT_FALSE(Preview->Timer->GetEnabled());
}

TEST_F(PreviewTest, SelectionChoosesTheFrames) {
  NewAnimation({10, 10, 10});
  TImage* second = NewAnimation({10, 10});
  // Two images: every frame of both, looping whatever their flags say.
  second->SetIsLoop(false);
  Images->SetImageSelection(TRangeSelection{0, 2, 1});
  Area->SetTask(Preview);
  EXPECT_EQ(Preview->Frames.size(), 5u);
  EXPECT_TRUE(Preview->IsLoop);

  // One image with two frames selected: just those.
  Images->SetImageSelection(TRangeSelection{0, 1, 0});
  Images->SetFrameSelection(TRangeSelection{1, 2, 1});
  ASSERT_EQ(Preview->Frames.size(), 2u);
  EXPECT_EQ(Preview->Frames[0], Images->CurrentImage->GetPhase(0)->GetFrame(1));
}

TEST_F(PreviewTest, ThrownSpriteMovesWithEveryFrameAndWraps) {
  NewAnimation(std::vector<double>(4, 10), 10, 10);
  Area->SetTask(Preview);
  Preview->SetPlayMode(pmStop);
  const TPoint c{(Area->ImageRect.Left + Area->ImageRect.Right - 1) / 2,
                 (Area->ImageRect.Top + Area->ImageRect.Bottom - 1) / 2};
  // A plain drag moves the sprite and leaves it still.
  DragSprite({c.X + 20, c.Y}, {c.X + 30, c.Y}, TShiftState{ssLeft});
  EXPECT_EQ(Preview->Velocity, (TFloatPoint{0, 0}));
  const TFloatPoint dropped = Preview->Position;
  // A throw of under five pixels leaves it still too.
  DragSprite({c.X, c.Y}, {c.X + 2, c.Y + 3}, TShiftState{ssLeft, ssCtrl});
  EXPECT_EQ(Preview->Velocity, (TFloatPoint{0, 0}));
  EXPECT_NE(Preview->Position, dropped);
  // A throw of 40 pixels right over 4 frames: 10 pixels a frame.
  DragSprite({c.X, c.Y}, {c.X + 40, c.Y + 2}, TShiftState{ssLeft, ssShift});  // Shift keeps it level
  EXPECT_EQ(Preview->Velocity, (TFloatPoint{10, 0}));
  const double x0 = Preview->Position.X;
  Preview->StepForward();
  EXPECT_EQ(Preview->Position.X, x0 + 10);
  // Past the right edge it comes in at the left edge.
  TAreaGeometry g;
  Preview->GetGeometry(g);
  const int32_t steps = g.ImageWidth / 10 + 2;
  bool wrapped = false;
  for (int32_t i = 0; i < steps; ++i) {
    const double before = Preview->Position.X;
    Preview->StepForward();
    if (Preview->Position.X < before) {
      wrapped = true;
      EXPECT_EQ(Preview->Position.X - Preview->Origin.X, -(g.ImageWidth / 2));
    }
  }
  EXPECT_TRUE(wrapped);
}

TEST_F(PreviewTest, DragWithoutFramesIsRefused) {
  Images->NewImage(0, true, false, nfBlank);  // a phase without frames
  Area->SetTask(Preview);
  ASSERT_TRUE(Preview->Frames.empty());
  DragSprite({10, 10}, {100, 50}, TShiftState{ssLeft, ssShift});
  EXPECT_FALSE(Preview->IsBusy);
  // Even a throw ended by hand keeps a usable velocity.
  Preview->BeginOperation();
  Preview->MouseMove(TShiftState{ssLeft, ssCtrl}, 200, 200);
  Preview->FinishOperation();
  EXPECT_TRUE(std::isfinite(Preview->Velocity.X) && std::isfinite(Preview->Velocity.Y));
  // The next animation plays with it.
  NewAnimation({10, 10});
  Preview->StepForward();
  EXPECT_TRUE(std::isfinite(Preview->Position.X) && std::isfinite(Preview->Position.Y));
}

TEST_F(PreviewTest, HeadingPhasesTurnTheThrownMotion) {
  // A heading image of four phases of two frames, zero angle 0: phase k points at 90 k degrees.
  Images->NewImage(0, true, true, nfBlank);
  TImage* image = Images->CurrentImage;
  for (int32_t p = 1; p < 4; ++p) image->InsertNewPhase(p, true, nfBlank);
  for (int32_t p = 0; p < 4; ++p) {
    TPhase* phase = image->GetPhase(p);
    phase->InsertNewFrame(1, nfBlank);
    for (const auto& f : phase->Frames) f->Picture->SetSize(6, 6);
  }
  image->SetIsHeading(true);
  Images->SetPhaseSelection(TRangeSelection{0, 1, 0});
  Images->SetFrameSelection(TRangeSelection{0, 1, 0});
  Area->SetTask(Preview);
  ASSERT_TRUE(Preview->IsHeading);
  EXPECT_EQ(Preview->HeadingAngle, 0);
  // Thrown upward, the phase's direction: 30 pixels over 2 frames.
  const TPoint c{(Area->ImageRect.Left + Area->ImageRect.Right - 1) / 2,
                 (Area->ImageRect.Top + Area->ImageRect.Bottom - 1) / 2};
  DragSprite({c.X, c.Y}, {c.X + 1, c.Y - 30}, TShiftState{ssLeft, ssCtrl});  // snaps to straight up
  EXPECT_EQ(Preview->Velocity, (TFloatPoint{0, -15}));
  // The phase pointing right: the motion turns right with it.
  Images->SetPhaseSelection(TRangeSelection{1, 1, 1});
  EXPECT_EQ(Preview->HeadingAngle, 90);
  EXPECT_NEAR(Preview->Velocity.X, 15, 1e-9);
  EXPECT_NEAR(Preview->Velocity.Y, 0, 1e-9);
}

TEST_F(PreviewTest, PaintShowsTheSpriteOverTheBackgroundAndOnlyTheBackgroundDuringUpdates) {
  NewAnimation({10}, 4, 4);
  Area->SetTask(Preview);
  Preview->SetBackgroundColor(0x00FF00);  // green (blue, green, red from the high byte down)
  TPixels back(20, 10);
  back.Fill(MakeRGBA(0, 0, 255, 128));  // half transparent blue, flattened over the colour
  Preview->SetBackgroundPicture(&back);
  const TPoint c{(Area->ImageRect.Left + Area->ImageRect.Right - 1) / 2,
                 (Area->ImageRect.Top + Area->ImageRect.Bottom - 1) / 2};
  auto shown = PaintAll();
  const TBGRA sprite = *Images->CurrentFrame->Picture->PixelAt(0, 0);
  EXPECT_EQ(*shown->PixelAt(c.X, c.Y), sprite);          // the hot spot at the centre
  EXPECT_EQ(*shown->PixelAt(c.X - 2, c.Y - 2), sprite);  // the sprite's top-left
  const TBGRA picture = *shown->PixelAt(c.X - 9, c.Y);   // the background picture
  EXPECT_GT(picture.B, 100);
  EXPECT_GT(picture.G, 100);
  EXPECT_EQ(picture.A, 255);
  EXPECT_EQ(*shown->PixelAt(c.X - 11, c.Y), MakePixel(0, 255, 0, 255));  // the colour around it

  Images->Changes->BeginUpdate();
  auto updating = PaintAll();
  EXPECT_EQ(*updating->PixelAt(c.X, c.Y), *shown->PixelAt(c.X - 9, c.Y));  // the background picture alone
  EXPECT_TRUE(Area->NeedsRepaint);
  Images->Changes->EndUpdate();
  EXPECT_FALSE(Area->NeedsRepaint);
}

}  // namespace
