// The animation, phase and frame commands on the running program: their
// states over one-picture mode, a busy document and the selections; the
// blend pairs of every kind of target; Generate and Transform through their
// dialogs; the widened reverse; loop, heading and zero angle of several
// images; the conversions between phases and frames, each with undo.
#include "shell/animation_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/task.h"
#include "command_fixture.h"
#include "dialog_fixture.h"
#include "shell/generate_form.h"
#include "shell/transform_form.h"
#include "widgets/lookup_combo_box.h"

namespace {

using namespace command_test;

// Runs the commands on a document whose frames can be told apart: MakeImage writes a running
// number into each frame's delay, and Pairs and Delays read those numbers back, so an expected
// order can be written as a plain list.
class AnimationTest : public CommandTest {
 protected:
  // An image at Index whose phase P holds Frames[P] frames; each frame's
  // delay is its number, counted through the image from 1.
  TImage* MakeImage(int32_t index, const std::vector<int32_t>& frames, bool loop) {
    // The image starts without phases and each phase inserted below starts without frames, so the
    // counts in the list are exactly what the image ends up with.
    Images->NewImage(index, false, false, nfBlank);
    TImage* image = Images->GetImage(index);
    int32_t number = 0;
    for (size_t p = 0; p < frames.size(); ++p) {
      image->InsertNewPhase(int32_t(p), false, nfBlank);
      TPhase* phase = image->GetPhase(int32_t(p));
      for (int32_t f = 0; f < frames[p]; ++f) {
        phase->InsertNewFrame(f, nfDefault);
        // The number is raised before it is stored and isn't reset between phases: {3, 2} gives
        // delays 1 2 3 in the first phase and 4 5 in the second.
        phase->GetFrame(f)->Delay = ++number;
      }
    }
    image->IsLoop = loop;
    return image;
  }
  // The pairs as "first-second", "+" marking a new phase.
  static std::vector<std::string> Pairs(const TBlendList& list) {
    std::vector<std::string> pairs;
    for (const TBlendItem& item : list)
      pairs.push_back(std::to_string(int(item.First->Delay)) + (item.AsPhase ? "+" : "-") +
                      std::to_string(int(item.Second->Delay)));
    return pairs;
  }
  // Flattens the image phase by phase, so {1 2 | 3} and {1 | 2 3} read the same; a test that cares
  // about phase boundaries has to check the phase count as well.
  static std::vector<int> Delays(const TImage* image) {
    std::vector<int> delays;
    for (const auto& phase : image->Phases)
      for (const auto& frame : phase->Frames) delays.push_back(int(frame->Delay));
    return delays;
  }
  // The first flag takes the images whole, which is why the phase and frame ranges after it can
  // stay at zero.
  static TImagesSelection Whole(int32_t first, int32_t count) {
    return {first, count, true, 0, 0, true, 0, 0};
  }

  // Holds the clicks and typing for a modal dialog. They have to be posted before the call that
  // opens it, because that call returns after the dialog has closed.
  dialog_test::TLater Later;
};

TEST_F(AnimationTest, BlendPairsForEveryKindOfTarget) {
  // Drops the image the fixture starts with, so that indices 0 to 3 are the images made here.
  Images->DeleteImages(0, 1);
  MakeImage(0, {1, 1, 1}, true);      // delays 1 2 3
  MakeImage(1, {1, 1, 1}, false);     // 1 2 3
  MakeImage(2, {3, 2}, true);         // 1 2 3 | 4 5
  MakeImage(3, {1, 1, 1, 1}, false);  // 1 2 3 4
  struct TCase {
    const char* Name;
    TImagesSelection Target;
    std::vector<std::string> Expected;
  };
  // Ranges are first index and count. Phases {2, 3} of the four-phase image run 2, 3 and then wrap
  // to 0, which gives 3+4 and 4+1. The closing pair back to the start needs a looping image and
  // whole phases or images: frames {0, 3} of looping image 2 give two pairs, without 3-1.
  const TCase cases[] = {
      {"looping phases close the circle", Whole(0, 1), {"1+2", "2+3", "3+1"}},
      {"no closing blend without a loop", Whole(1, 1), {"1+2", "2+3"}},
      {"frames of each phase, looping", Whole(2, 1), {"1-2", "2-3", "3-1", "4-5", "5-4"}},
      {"several images", Whole(0, 2), {"1+2", "2+3", "3+1", "1+2", "2+3"}},
      {"selected phases step circularly", {3, 1, false, 2, 3, true, 0, 0}, {"3+4", "4+1"}},
      {"selected phases of several frames", {2, 1, false, 1, 1, true, 0, 0}, {"4-5", "5-4"}},
      {"selected frames", {2, 1, false, 0, 1, false, 0, 3}, {"1-2", "2-3"}},
      {"one frame blends with itself", {2, 1, false, 0, 1, false, 1, 1}, {"2-2"}},
      {"nothing", {}, {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Pairs(BuildBlendList(*Images, c.Target)), c.Expected) << c.Name;
}

TEST_F(AnimationTest, StatesOverOnePictureModeABusyDocumentAndTheSelection) {
  TCommands* s = CommandSet;
  struct TRow {
    TCommand* Command;
    bool Normal, OnePicture, Busy;
  };
  const TRow rows[] = {
      {s->AnimationBlend, true, false, false},       {s->AnimationGenerate, true, false, false},
      {s->AnimationTransform, true, true, false},    {s->AnimationReverse, true, true, false},
      {s->AnimationSetDelay, true, true, false},     {s->AnimationSetHotSpot, true, true, false},
      {s->AnimationSetMinimize, true, true, false},  {s->PhasesLoop, true, true, false},
      {s->PhasesConvertToFrames, true, true, false}, {s->FramesConvertToPhases, true, true, false},
  };
  // One-picture mode and the update bracket are shared by the whole program, so each is taken back
  // before the next row; otherwise that row's normal state would be read under the wrong
  // conditions.
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Command->Id);
    EXPECT_EQ(IsEnabled(row.Command), row.Normal);
    IsOnePicture = true;
    EXPECT_EQ(IsEnabled(row.Command), row.OnePicture);
    IsOnePicture = false;
    Images->Changes->BeginUpdate();
    EXPECT_EQ(IsEnabled(row.Command), row.Busy);
    Images->Changes->EndUpdate();
  }
  EXPECT_TRUE(IsChecked(s->PhasesLoop)) << "a new image loops";
  // The image still loops here; a busy document shows the command unticked whatever the image
  // holds.
  Images->Changes->BeginUpdate();
  EXPECT_FALSE(IsChecked(s->PhasesLoop));
  Images->Changes->EndUpdate();

  // The zero angle belongs to heading images; several images always offer it.
  EXPECT_FALSE(IsEnabled(s->PhasesZeroAngle));
  Images->CurrentImage->SetIsHeading(true);
  EXPECT_TRUE(IsEnabled(s->PhasesZeroAngle));
  EXPECT_TRUE(IsChecked(s->PhasesIsHeading));

  // No phase selected: nothing to turn into phases.
  Images->SetPhaseSelection({0, 0, 0});
  EXPECT_FALSE(IsEnabled(s->FramesConvertToPhases));
  EXPECT_FALSE(IsEnabled(s->AnimationSetDelay));

  // The hot-spot tool goes on and back off to the drawing tool.
  TTask* drawing = Area->Task;
  // The same command switches both ways, so the task in use before the first run is kept to
  // compare with after the second.
  Run(s->AnimationHotSpot);
  EXPECT_TRUE(HotSpotTask->IsCurrent);
  EXPECT_TRUE(IsChecked(s->AnimationHotSpot));
  Run(s->AnimationHotSpot);
  EXPECT_EQ(Area->Task, drawing);
}

TEST_F(AnimationTest, ReverseWidensOneFrameToItsSequence) {
  Images->DeleteImages(0, 1);
  TImage* phases = MakeImage(0, {1, 1, 1}, true);
  TImage* frames = MakeImage(1, {3, 1}, true);
  // Image 0, phase 1, frame 0: a single frame, alone in its phase.
  const TImagesSelection one{0, 1, false, 1, 1, false, 0, 1};
  // With one frame per phase the sequence is the image's phases, so the image flag is set; the
  // phase and frame ranges keep their old values.
  EXPECT_EQ(WidenReverseTarget(*Images, one), (TImagesSelection{0, 1, true, 1, 1, false, 0, 1}));
  TImagesSelection other = one;
  // Now the single frame lies in a phase of three, so the sequence is that phase and the second
  // flag is set instead.
  other.ImageFirst = 1;
  other.PhaseFirst = 0;
  EXPECT_EQ(WidenReverseTarget(*Images, other), (TImagesSelection{1, 1, false, 0, 1, true, 0, 1}));
  const TImagesSelection two{1, 1, false, 0, 1, false, 0, 2};
  EXPECT_EQ(WidenReverseTarget(*Images, two), two) << "a real range is reversed as it is";

  Images->Reverse(WidenReverseTarget(*Images, one));
  EXPECT_EQ(Delays(phases), (std::vector<int>{3, 2, 1}));
  // Frame 4 sits in the second phase, outside the widened target, and keeps its place.
  Images->Reverse(WidenReverseTarget(*Images, other));
  EXPECT_EQ(Delays(frames), (std::vector<int>{3, 2, 1, 4}));
  frames->History->Undo();
  EXPECT_EQ(Delays(frames), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(AnimationTest, GenerateAndTransformRunTheirDialogs) {
  const TImagesSelection target = Images->GetSelection();
  TPhase* phase = Images->CurrentPhase;
  ASSERT_EQ(phase->GetFrameCount(), 1);

  // Cancel changes nothing.
  TGenerateForm* generate = GetGenerateForm();
  Later.Post([generate] { generate->CancelButton->Click(); });
  GenerateFrames(target);
  EXPECT_EQ(phase->GetFrameCount(), 1);

  // Three steps to half the width, typed in pixels: the height follows.
  Later.Post([generate] {
    EXPECT_EQ(generate->SourceWidth, FrameWidth);
    EXPECT_EQ(generate->SourceHeight, FrameHeight);
    EXPECT_TRUE(generate->IsFirstLargest);
    generate->CountLookupComboBox->EditPart()->SetText("3");
    // The source is 32 x 24, so a width of 16 brings the height to 24 * 16 / 32 = 12.
    generate->ResizeWidthLookupComboBox->EditPart()->SetText("16");
    generate->OKButton->Click();
  });
  GenerateFrames(target);
  // The source frame stays and the three steps follow it, so frame 3 is the last one and has the
  // full target size.
  ASSERT_EQ(phase->GetFrameCount(), 4);
  EXPECT_EQ(phase->GetFrame(3)->Picture->Width, 16);
  EXPECT_EQ(phase->GetFrame(3)->Picture->Height, 12);
  History()->Undo();
  EXPECT_EQ(phase->GetFrameCount(), 1);

  // Transform replaces the frame; typing the height leads this time.
  TTransformForm* transform = GetTransformForm();
  Later.Post([transform] {
    // Height 6 out of 24 is a quarter, so the width becomes 32 / 4 = 8.
    transform->ResizeHeightLookupComboBox->EditPart()->SetText("6");
    transform->OKButton->Click();
  });
  TransformFrames(Images->GetSelection());
  ASSERT_EQ(phase->GetFrameCount(), 1);
  EXPECT_EQ(phase->GetFrame(0)->Picture->Width, 8);
  EXPECT_EQ(phase->GetFrame(0)->Picture->Height, 6);
  History()->Undo();
  EXPECT_EQ(phase->GetFrame(0)->Picture->Width, FrameWidth);
}

TEST_F(AnimationTest, LoopHeadingAndZeroAngleOfSeveralImages) {
  TImage* first = Images->CurrentImage;
  // Starts with the opposite loop state to the first image, so a command that flipped each image
  // by itself would leave this one looping and fail below.
  MakeImage(1, {1}, false);
  TImage* second = Images->GetImage(1);
  Images->SetImageSelection({0, 2, 0});
  ASSERT_TRUE(first->IsLoop);
  Run(CommandSet->PhasesLoop);
  EXPECT_FALSE(first->IsLoop);
  EXPECT_FALSE(second->IsLoop) << "all take the opposite of the first";
  Run(CommandSet->PhasesIsHeading);
  EXPECT_TRUE(first->IsHeading && second->IsHeading);

  struct TCase {
    const char* Entry;
    double Expected;
  };
  // The rows build on each other: the entry without digits expects the 270 left by the row before
  // it.
  const TCase cases[] = {{"90", 90}, {"450", 0}, {"-90", 270}, {"no digits", 270}};
  for (const TCase& c : cases) {
    std::string offered;
    SetInputResponder([&](const std::string&, const std::string&, std::string& value) {
      offered = value;
      value = c.Entry;
      return true;
    });
    Run(CommandSet->PhasesZeroAngle);
    EXPECT_DOUBLE_EQ(first->ZeroAngle, c.Expected) << c.Entry;
    EXPECT_DOUBLE_EQ(second->ZeroAngle, c.Expected) << c.Entry;
  }
  // Returning false stands for a cancelled input, which must leave the angle alone.
  SetInputResponder([](const std::string&, const std::string&, std::string&) { return false; });
  Run(CommandSet->PhasesZeroAngle);
  EXPECT_DOUBLE_EQ(first->ZeroAngle, 270);

  // A single undo goes back past the "-90" row, so neither the entry without digits nor the
  // cancelled input added a step to the history.
  first->History->Undo();
  EXPECT_DOUBLE_EQ(first->ZeroAngle, 0) << "each image's change is its own step";
}

TEST_F(AnimationTest, PhasesAndFramesConvertBothWays) {
  Images->DeleteImages(0, 1);
  TImage* image = MakeImage(0, {2, 1, 2}, true);
  Images->SetImageSelection({0, 1, 0});
  Run(CommandSet->PhasesConvertToFrames);
  ASSERT_EQ(image->GetPhaseCount(), 1);
  EXPECT_EQ(Delays(image), (std::vector<int>{1, 2, 3, 4, 5}));

  // Selects the one phase that now holds all five frames; converting it gives five phases of one
  // frame.
  Images->SetPhaseSelection({0, 1, 0});
  Run(CommandSet->FramesConvertToPhases);
  EXPECT_EQ(image->GetPhaseCount(), 5);
  EXPECT_TRUE(image->IsOneFramePerPhase());
  // Each conversion is one step, so the phase count goes from 5 back to 1 and then to the original
  // 3.
  image->History->Undo();
  EXPECT_EQ(image->GetPhaseCount(), 1);
  image->History->Undo();
  EXPECT_EQ(image->GetPhaseCount(), 3);
}

// Through the commands, the target comes from the shared range routine and
// the work from the shared blend and delay routines.
TEST_F(AnimationTest, BlendAndDelayReachTheSharedRoutinesWithTheSelectedFrames) {
  TPhase* phase = Images->CurrentPhase;
  TFrame* first = phase->GetFrame(0);
  TPixels a(10, 10), b(20, 5);
  a.Fill(MakeRGBA(255, 0, 0, 255));
  b.Fill(MakeRGBA(0, 0, 255, 255));
  first->Setup(&a, 0xFFFFFF, TPoint{0, 0}, nullptr);
  first->SetDelay(100);
  phase->InsertNewFrame(1, nfBlank);
  TFrame* second = phase->GetFrame(1);
  // Lined up by their hot spots, the first picture covers x 0 to 10 and y 0 to 10, the second x
  // -10 to 10 and y 0 to 5. Together they span 20 x 10 with the hot spot at (10, 0), which the
  // blended frame must show.
  second->Setup(&b, 0xFFFFFF, TPoint{10, 0}, nullptr);
  second->SetDelay(151);
  Images->SetFrameSelection({0, 2, 0});

  Run(CommandSet->AnimationBlend);
  ASSERT_EQ(phase->GetFrameCount(), 3);
  TFrame* blend = phase->GetFrame(1);
  EXPECT_EQ(blend->Picture->Width, 20);
  EXPECT_EQ(blend->Picture->Height, 10);
  EXPECT_EQ(blend->HotSpot, (TPoint{10, 0}));
  // The mean of 100 and 151; the odd sum shows that the half isn't rounded away.
  EXPECT_DOUBLE_EQ(blend->Delay, 125.5);
  // Takes the blended frame out again, so the delay command meets the two original frames. They
  // are read below through the pointers taken earlier, so the undo must keep those frame objects.
  History()->Undo();
  EXPECT_EQ(phase->GetFrameCount(), 2);

  SetInputResponder([](const std::string&, const std::string&, std::string& value) {
    value = "40";
    return true;
  });
  Run(CommandSet->AnimationSetDelay);
  EXPECT_DOUBLE_EQ(first->Delay, 40);
  EXPECT_DOUBLE_EQ(second->Delay, 40);
}

}  // namespace
