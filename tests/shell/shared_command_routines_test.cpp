// The routines several organiser commands share: what they act on, blended
// in-between frames, delays and hot spots, each change a step of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "file_edit_fixture.h"
#include "foundation/text_conversion.h"
#include "shell/commands.h"
#include "shell/hot_spot_form.h"
#include "widgets/command.h"
#include "widgets/input_form.h"

namespace {

using file_edit_test::ProgramTest;

// Works on the program's own global document list, so each test first builds its images with
// Documents: a list with the phase count of each image, then the frames in each phase.
class SharedRoutinesTest : public ProgramTest {
 protected:
  // The command's component decides the range, so it is set just for this one question and taken
  // back, lest a later case see an old control.
  static TImagesSelection Range(TComponent* component) {
    CommandSet->AnimationBlend->SetComponent(component);
    TImagesSelection range;
    CommandSet->GetTargetRange(CommandSet->AnimationBlend, range);
    CommandSet->AnimationBlend->SetComponent(nullptr);
    return range;
  }
  static TFrame* FrameAt(int32_t phase, int32_t frame) {
    return Images->GetImage(0)->GetPhase(phase)->GetFrame(frame);
  }
  static void Shape(TFrame* frame, int32_t w, int32_t h, TPoint hotSpot, double delay) {
    TPixels picture(w, h);
    picture.Fill(TRGBA{200, 0, 0, 255});
    frame->Setup(&picture, frame->PaperColor, hotSpot, nullptr);
    frame->SetDelay(delay);
  }
  // Answers the next input box with Answer and keeps what it offered.
  void AnswerInput(const std::string& answer) {
    // The closure holds this, so it must not outlive the fixture. It reads the offered text before
    // overwriting it, and returning true counts as OK.
    SetInputResponder([this, answer](const std::string&, const std::string&, std::string& value) {
      Offered = value;
      value = answer;
      return true;
    });
  }
  std::string Offered;
  // Acts on the dialog that SetHotSpot opens; the closure has to be posted before that call.
  dialog_test::TLater Later;
};

TEST_F(SharedRoutinesTest, TheDecidingControlAndTheSelectionsChooseTheTarget) {
  Documents({3, 1}, 3);
  struct TCase {
    const char* Name;
    TRangeSelection Images, Phases, Frames;
    int Strip;  // 0 none, 1 image, 2 phase, 3 frame
    TImagesSelection Expected;
  };
  // Expected reads: first image and count, whole-image flag, first phase and count, whole-phase
  // flag, first frame and count. A strip can widen the target: with frame 2 of phase 1 selected,
  // the phase strip gives all of phase 1, but no strip gives that frame alone.
  const TCase cases[] = {
      {"image strip", {0, 1, 0}, {0, 1, 0}, {1, 1, 1}, 1, {0, 1, true, 0, 0, true, 0, 0}},
      {"two images", {0, 2, 0}, {0, 1, 0}, {1, 1, 1}, 0, {0, 2, true, 0, 0, true, 0, 0}},
      {"one frame", {0, 1, 0}, {1, 1, 1}, {2, 1, 2}, 0, {0, 1, false, 1, 1, false, 2, 1}},
      {"frame strip", {0, 1, 0}, {1, 1, 1}, {0, 2, 0}, 3, {0, 1, false, 1, 1, false, 0, 2}},
      {"phase strip", {0, 1, 0}, {1, 1, 1}, {2, 1, 2}, 2, {0, 1, false, 1, 1, true, 0, 0}},
      {"two phases", {0, 1, 0}, {0, 2, 0}, {0, 1, 0}, 0, {0, 1, false, 0, 2, true, 0, 0}},
  };
  for (const TCase& c : cases) {
    Images->SetImageSelection(c.Images);
    Images->SetPhaseSelection(c.Phases);
    Images->SetFrameSelection(c.Frames);
    TComponent* strip = c.Strip == 1   ? ImageStrip
                        : c.Strip == 2 ? PhaseStrip
                        : c.Strip == 3 ? FrameStrip
                                       : nullptr;
    EXPECT_EQ(Range(strip), c.Expected) << c.Name;
  }
  // Busy: nothing.
  Images->Changes->BeginUpdate();
  // During an update the range has no images at all. The check does not abort the test, so
  // EndUpdate is reached even when it fails.
  EXPECT_EQ(Range(nullptr), (TImagesSelection{0, 0, false, 0, 0, false, 0, 0}));
  Images->Changes->EndUpdate();
}

TEST_F(SharedRoutinesTest, BlendingPlacesBothHotSpotsTogetherAndMixesEvenly) {
  Documents({2}, 2);
  TFrame* first = FrameAt(0, 0);
  TFrame* second = FrameAt(0, 1);
  Shape(first, 10, 10, {0, 0}, 100);
  Shape(second, 20, 5, {10, 0}, 151);
  // An empty history makes sure that the two undo calls below meet nothing but the insertions.
  Images->CurrentImage->History->ClearUndo();
  // The third value chooses the place: false puts the blend after the first frame in its phase,
  // true puts it in a new phase.
  CommandSet->InsertBlendFrames({{first, second, false}, {first, first, true}});
  ASSERT_EQ(Images->GetImage(0)->GetPhase(0)->GetFrameCount(), 3);
  const TFrame* blend = FrameAt(0, 1);
  EXPECT_EQ(blend->Picture->Width, 20);
  EXPECT_EQ(blend->Picture->Height, 10);
  // With the hot spots together, the first frame covers x 10 to 19 and y 0 to 9, the second x 0 to
  // 19 and y 0 to 4. Their union is 20 x 10 with the hot spot at (10, 0), and the delay is (100 +
  // 151) / 2 = 125.5.
  EXPECT_EQ(blend->HotSpot, (TPoint{10, 0}));
  EXPECT_DOUBLE_EQ(double(blend->Delay), 125.5);
  // Covered by both: opaque; by the first only: half its alpha; by neither: clear.
  EXPECT_EQ(blend->Picture->GetPixel(12, 2).A, 255);
  EXPECT_NEAR(blend->Picture->GetPixel(12, 7).A, 128, 1);
  EXPECT_EQ(blend->Picture->GetPixel(2, 7).A, 0);
  // The same frame twice: an exact copy, here as a new phase after its own.
  ASSERT_EQ(Images->GetImage(0)->GetPhaseCount(), 3);
  const TFrame* copy = FrameAt(1, 0);
  EXPECT_EQ(copy->Picture->Width, 10);
  EXPECT_EQ(copy->HotSpot, first->HotSpot);
  EXPECT_DOUBLE_EQ(double(copy->Delay), 100);
  // Each insertion is a step of its own.
  TUndoHistory* history = Images->CurrentImage->History.get();
  history->Undo();
  EXPECT_EQ(Images->GetImage(0)->GetPhaseCount(), 2);
  EXPECT_EQ(Images->GetImage(0)->GetPhase(0)->GetFrameCount(), 3);
  history->Undo();
  EXPECT_EQ(Images->GetImage(0)->GetPhase(0)->GetFrameCount(), 2);
}

TEST_F(SharedRoutinesTest, DelaysAreOfferedAsOneNumberOrAPercentage) {
  Documents({1}, 2);
  std::vector<TFrame*> frames{FrameAt(0, 0), FrameAt(0, 1)};
  frames[0]->SetDelay(99.5);
  frames[1]->SetDelay(100.4);
  AnswerInput("50%");
  CommandSet->SetDelay(frames);
  // Both delays round to 100, so one number is offered although they differ. Half of each, 49.75
  // and 50.2, rounds to 50.
  EXPECT_EQ(Offered, "100");
  EXPECT_DOUBLE_EQ(double(frames[0]->Delay), 50);
  EXPECT_DOUBLE_EQ(double(frames[1]->Delay), 50);
  // Each frame's change is a step of its own.
  Images->CurrentImage->History->Undo();
  // The last frame changed is the first to come back.
  EXPECT_DOUBLE_EQ(double(frames[1]->Delay), 100.4);
  EXPECT_DOUBLE_EQ(double(frames[0]->Delay), 50);
  Images->CurrentImage->History->Undo();
  EXPECT_DOUBLE_EQ(double(frames[0]->Delay), 99.5);
  frames[0]->SetDelay(3);
  frames[1]->SetDelay(1);
  AnswerInput("50%");
  CommandSet->SetDelay(frames);
  // 3 and 1 have no common rounded value, so the box offers 100 percent, which would leave them as
  // they are.
  EXPECT_EQ(Offered, FormatPercent(100));
  EXPECT_DOUBLE_EQ(double(frames[0]->Delay), 2);  // 1.5 rounds to the even 2
  EXPECT_DOUBLE_EQ(double(frames[1]->Delay), 1);  // 0.5 rounds to 0, raised to 1
  frames[0]->SetDelay(3);
  // No number, or Cancel: nothing changes.
  AnswerInput("soon");
  CommandSet->SetDelay(frames);
  EXPECT_DOUBLE_EQ(double(frames[0]->Delay), 3);
  SetInputResponder([](const std::string&, const std::string&, std::string&) { return false; });
  CommandSet->SetDelay(frames);
  EXPECT_DOUBLE_EQ(double(frames[0]->Delay), 3);
  // Takes the test's responder away again, as it is set outside the fixture.
  SetInputResponder({});
}

TEST_F(SharedRoutinesTest, HotSpotsKeepTheAxisLeftEmptyAndTakePercentOfTheSize) {
  Documents({1}, 2);
  TFrame* a = FrameAt(0, 0);
  TFrame* b = FrameAt(0, 1);
  Shape(a, 32, 10, {3, 4}, 100);
  Shape(b, 32, 20, {3, 9}, 100);
  Later.Post([] {
    THotSpotForm* form = HotSpotForm;
    ASSERT_NE(form, nullptr);
    // Both frames have X 3, so it is shown; Y is 4 in one and 9 in the other, so the box stays
    // empty and each frame keeps its own.
    EXPECT_EQ(form->HotSpotXEdit->Text(), "3");
    EXPECT_EQ(form->HotSpotYEdit->Text(), "");
    form->HotSpotXEdit->SetText("100%");
    form->OKButton->Click();
  });
  CommandSet->SetHotSpot({a, b});
  // In a picture 32 wide, 100% means the last column, 31, not 32; 50% below gives 16.
  EXPECT_EQ(a->HotSpot, (TPoint{31, 4}));
  EXPECT_EQ(b->HotSpot, (TPoint{31, 9}));
  Later.Post([] {
    HotSpotForm->HotSpotXEdit->SetText("50%");
    HotSpotForm->OKButton->Click();
  });
  CommandSet->SetHotSpot({a});
  EXPECT_EQ(a->HotSpot, (TPoint{16, 4}));
  Images->CurrentImage->History->Undo();
  EXPECT_EQ(a->HotSpot, (TPoint{31, 4}));
}

}  // namespace
