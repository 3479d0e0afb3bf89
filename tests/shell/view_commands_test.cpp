// The view, navigation, playback, onion-skin, zoom and colour commands on the
// running shell: their states in tables, and what each does to the drawing
// area, the preview, the colour boxes, the editor's colour and Images.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/color_box.h"
#include "canvas/document_container.h"
#include "canvas/preview_color_popup.h"
#include "canvas/preview_task.h"
#include "command_routines_fixture.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/file_history.h"
#include "document/frames.h"
#include "document/phases.h"
#include "foundation/texts/txt_commands.h"
#include "platform/timer.h"
#include "raster/pixels.h"
#include "raster/png_image.h"
#include "shell/paper_properties_form.h"
#include "tests/support/later.h"
#include "tests/support/rectangle_metafile.h"
#include "widgets/file_dialogs.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"

namespace {

using namespace command_routines_test;
using C = TCommands;

// The tests here run shell commands against shared globals such as Images, Area, PreviewTask and
// Editor, then read those same globals to see the effect. A command is named by a pointer to its
// member in TCommands, so one table can drive several of them. State rows give enabled, then
// checked, and may add a visible flag, as in the rows for hidden toggles. Selections are written
// as first index, count and current index, so {1, 2, 2} covers items 1 and 2 with 2 current. Steps
// within a test build on each other, so their order matters.
class ViewCommandsTest : public CommandRoutinesTest {
 protected:
  // The cast yields null if PreviewTask is of another type, so a test that dereferences the result
  // relies on the preview task being in place.
  static TPreviewTask* Preview() { return dynamic_cast<TPreviewTask*>(PreviewTask); }

  // The current image gets Counts.size() phases, phase i with Counts[i] frames.
  static void ShapeImage(const std::vector<int32_t>& counts) {
    // Phases and frames are only added, never removed, so an image that already has more than
    // asked for keeps the surplus. A test that needs fewer must delete them itself.
    TImage* image = Images->CurrentImage;
    // Inserting at the current count appends, and the count is read afresh on each pass, so the
    // loop ends once the image has enough phases.
    while (image->GetPhaseCount() < static_cast<int32_t>(counts.size()))
      image->InsertNewPhase(image->GetPhaseCount(), false, nfDefault);
    // The index is a size_t, hence the casts: braces would reject the narrowing to the selection's
    // signed fields.
    for (size_t p = 0; p < counts.size(); ++p) {
      // Frames are added through CurrentPhase, so phase p has to be selected first. The last phase
      // stays selected afterwards: after {1, 1} that is phase 1, so a test that wants another
      // start must select it.
      Images->SetPhaseSelection({int32_t(p), 1, int32_t(p)});
      while (Images->CurrentPhase->GetFrameCount() < counts[p])
        Images->CurrentPhase->InsertNewFrame(Images->CurrentPhase->GetFrameCount(), nfDefault);
    }
  }
};

// A timer that runs an action once, for closing what a command pops up.
using TLater = test_support::TDelayedAction;

// Each row pairs a command with the addresses of its caption text and its hint text. The list is
// written by hand, so a new command is covered only once it gets a row.
TEST_F(ViewCommandsTest, CaptionsAndHintsComeFromTheCommandTexts) {
  ExpectTexts({
      {&C::ViewBrushes, &cmdViewBrushes, &cmdViewBrushesHint},
      {&C::ViewOrganizer, &cmdViewOrganizer, &cmdViewOrganizerHint},
      {&C::ViewPalette, &cmdViewPalette, &cmdViewPaletteHint},
      {&C::ViewStamps, &cmdViewStamps, &cmdViewStampsHint},
      {&C::ViewZoomSettings, &cmdViewZoomSettings, &cmdViewZoomSettingsHint},
      {&C::ViewDesigner, &cmdViewDesigner, &cmdViewDesignerHint},
      {&C::AnimationPaperProperties, &cmdAnimationPaperProperties, &cmdAnimationPaperPropertiesHint},
      {&C::GoToPrevFrame, &cmdGoToPrevFrame, &cmdGoToPrevFrameHint},
      {&C::GoToNextFrame, &cmdGoToNextFrame, &cmdGoToNextFrameHint},
      {&C::GoToPrevPhase, &cmdGoToPrevPhase, &cmdGoToPrevPhaseHint},
      {&C::GoToNextPhase, &cmdGoToNextPhase, &cmdGoToNextPhaseHint},
      {&C::GoToPrevImage, &cmdGoToPrevImage, &cmdGoToPrevImageHint},
      {&C::GoToNextImage, &cmdGoToNextImage, &cmdGoToNextImageHint},
      {&C::PlayBackward, &cmdPlayBackward, &cmdPlayBackwardHint},
      {&C::PlayStop, &cmdPlayStop, &cmdPlayStopHint},
      {&C::PlayForward, &cmdPlayForward, &cmdPlayForwardHint},
      {&C::PlayPreview, &cmdPlayPreview, &cmdPlayPreviewHint},
      {&C::PlayBackgroundColor, &cmdPlayBackgroundColor, &cmdPlayBackgroundColorHint},
      {&C::PlayBackgroundPicture, &cmdPlayBackgroundPicture, &cmdPlayBackgroundPictureHint},
      {&C::OnionSkinNext, &cmdOnionSkinNext, &cmdOnionSkinNextHint},
      {&C::OnionSkinPrev, &cmdOnionSkinPrev, &cmdOnionSkinPrevHint},
      {&C::OnionSkinPrevTwo, &cmdOnionSkinPrevTwo, &cmdOnionSkinPrevTwoHint},
      {&C::OnionSkinToggle, &cmdOnionSkinToggle, &cmdOnionSkinToggleHint},
      {&C::ZoomNormal, &cmdZoomNormal, &cmdZoomNormalHint},
      {&C::Zoom50, &cmdZoom50, &cmdZoom50Hint},
      {&C::Zoom200, &cmdZoom200, &cmdZoom200Hint},
      {&C::Zoom400, &cmdZoom400, &cmdZoom400Hint},
      {&C::Zoom800, &cmdZoom800, &cmdZoom800Hint},
      {&C::Zoom1600, &cmdZoom1600, &cmdZoom1600Hint},
      {&C::ZoomIn, &cmdZoomIn, &cmdZoomInHint},
      {&C::ZoomOut, &cmdZoomOut, &cmdZoomOutHint},
      {&C::ZoomToggle, &cmdZoomToggle, &cmdZoomToggleHint},
      {&C::ZoomGrid, &cmdZoomGrid, &cmdZoomGridHint},
      {&C::ZoomTransparent, &cmdZoomTransparent, &cmdZoomTransparentHint},
      {&C::ColorHSV, &cmdColorHSV, &cmdColorHSVHint},
      {&C::ColorRGB, &cmdColorRGB, &cmdColorRGBHint},
      {&C::ColorPalette, &cmdColorPalette, &cmdColorPaletteHint},
      {&C::ColorPickColor, &cmdColorPickColor, &cmdColorPickColorHint},
      {&C::Transparency0, &cmdTransparency0, &cmdTransparency0Hint},
      {&C::Transparency25, &cmdTransparency25, &cmdTransparency25Hint},
      {&C::Transparency50, &cmdTransparency50, &cmdTransparency50Hint},
      {&C::Transparency75, &cmdTransparency75, &cmdTransparency75Hint},
  });
}

TEST_F(ViewCommandsTest, ToolBoxTogglesFollowTheirAssociation) {
  // No box of any association in the layout: the toggles are hidden.
  ExpectStates("no boxes", {{&C::ViewBrushes, false, false, false},
                            {&C::ViewOrganizer, false, false, false},
                            {&C::ViewPalette, false, false, false},
                            {&C::ViewStamps, false, false, false},
                            {&C::ViewZoomSettings, false, false, false}});
  // The test holds the only pointer it uses to this box and deletes it below, because the last
  // check needs the box to be gone rather than hidden.
  auto* box = static_cast<TToolBox*>(Form->ToolWindowFactory->CreateControl());
  box->SetAssociation(PaletteAssociation);
  box->ShowBox();
  ExpectStates("palette box shown", {{&C::ViewPalette, true, true}, {&C::ViewBrushes, false, false, false}});
  // The first run hides the shown box and the second brings it back. While hidden, the box still
  // exists, so the toggle stays enabled and merely loses its check mark.
  Run(&C::ViewPalette);
  EXPECT_FALSE(PaletteAssociation->IsAnyShown());
  ExpectStates("palette box hidden", {{&C::ViewPalette, true, false}});
  Run(&C::ViewPalette);
  EXPECT_TRUE(PaletteAssociation->IsAnyShown());
  ExpectStates("palette box shown again", {{&C::ViewPalette, true, true}});
  // With the last palette box destroyed there is nothing left to show, and the toggle goes from
  // unchecked to disabled and hidden, as at the start.
  delete box;
  ExpectStates("box gone", {{&C::ViewPalette, false, false, false}});
}

// The command flips one flag on the shared ToolBoxes. The second run puts it back to false, so
// design mode is not left on when the test ends.
TEST_F(ViewCommandsTest, DesignerSwitchesDesignModeForEveryBox) {
  ExpectStates("off", {{&C::ViewDesigner, true, false}});
  Run(&C::ViewDesigner);
  EXPECT_TRUE(ToolBoxes->DesignMode);
  ExpectStates("on", {{&C::ViewDesigner, true, true}});
  Run(&C::ViewDesigner);
  EXPECT_FALSE(ToolBoxes->DesignMode);
}

TEST_F(ViewCommandsTest, PaperPropertiesNeedsFramesInTheSelectionAndAnIdleDocumentList) {
  ExpectStates("one image, one phase, one frame", {{&C::AnimationPaperProperties, true, false}});
  // A count of zero empties the frame selection although the phase still has its frame. The
  // command goes by what is selected, not by what exists.
  Images->SetFrameSelection({0, 0, 0});
  ExpectStates("no frame selected", {{&C::AnimationPaperProperties, false, false}});
  Images->CurrentImage->InsertNewPhase(1, true, nfDefault);
  // Selecting two phases makes the command available again without picking frames one by one, and
  // the two selected images below do the same.
  Images->SetPhaseSelection({0, 2, 0});
  ExpectStates("two phases", {{&C::AnimationPaperProperties, true, false}});
  Images->NewImage(1, true, true, nfDefault);
  Images->SetImageSelection({0, 2, 0});
  ExpectStates("two images", {{&C::AnimationPaperProperties, true, false}});
  Images->SetImageSelection({0, 0, 0});
  ExpectStates("no image selected", {{&C::AnimationPaperProperties, false, false}});
  // The selection is restored before the update begins, so that the disabled state in the next
  // check can come only from the open update and not from an empty selection.
  Images->SetImageSelection({0, 2, 0});
  Images->Changes->BeginUpdate();
  ExpectStates("busy", {{&C::AnimationPaperProperties, false, false}});
  // The update must be closed before the command runs further down, since the command is disabled
  // while one is open.
  Images->Changes->EndUpdate();
  // The command opens the paper properties for the target frames; cancelled,
  // it changes nothing.
  TFrame* first = Images->GetImage(0)->GetPhase(0)->GetFrame(0);
  const int32_t width = first->Picture->Width;
  bool shown = false;
  // The action is set up before the command because Run returns only after the form has closed. It
  // records that the form was visible and then cancels it from inside that wait; the null check
  // covers a form that was never created.
  TLater later(20, [&] {
    shown = PaperPropertiesForm && PaperPropertiesForm->Visible();
    if (PaperPropertiesForm) PaperPropertiesForm->CancelButton->Click();
  });
  Run(&C::AnimationPaperProperties);
  EXPECT_TRUE(shown);
  // The same frame pointer is read before and after, so an unchanged width shows that cancelling
  // left the picture's size as it was.
  EXPECT_EQ(first->Picture->Width, width);
}

TEST_F(ViewCommandsTest, FrameStepsWrapWithinThePhase) {
  ShapeImage({3});
  // Frame 2 is the last of three, so the next step has to wrap to 0. With one phase and one image,
  // the phase and image steps are disabled while the frame steps stay enabled.
  Images->SetFrameSelection({2, 1, 2});
  ExpectStates("three frames", {{&C::GoToNextFrame, true, false},
                                {&C::GoToPrevFrame, true, false},
                                {&C::GoToNextPhase, false, false},
                                {&C::GoToNextImage, false, false}});
  Run(&C::GoToNextFrame);
  EXPECT_EQ(Images->FrameSelection, (TRangeSelection{0, 1, 0}));
  // Frames 1 and 2 selected: the step lands past the selection's end.
  Images->SetFrameSelection({1, 2, 2});
  // The selection ends at 1 + 2 = 3, which equals the frame count, so the step wraps to frame 0.
  // The result has a count of 1: a step collapses a multiple selection.
  Run(&C::GoToNextFrame);
  EXPECT_EQ(Images->FrameSelection, (TRangeSelection{0, 1, 0}));
  // Stepping back from frame 0 wraps the other way, to frame 2.
  Run(&C::GoToPrevFrame);
  EXPECT_EQ(Images->FrameSelection, (TRangeSelection{2, 1, 2}));
  Images->Changes->BeginUpdate();
  ExpectStates("busy", {{&C::GoToNextFrame, false, false}, {&C::GoToPrevFrame, false, false}});
  Images->Changes->EndUpdate();
}

TEST_F(ViewCommandsTest, FrameStepsMoveBetweenPhasesOfOneFrameEach) {
  ShapeImage({1, 1});
  // ShapeImage leaves phase 1 selected, so phase 0 is chosen here to give the steps a known start.
  Images->SetPhaseSelection({0, 1, 0});
  ExpectStates("two phases", {{&C::GoToNextFrame, true, false}, {&C::GoToNextPhase, true, false}});
  // With one frame in each phase, a frame step has no other frame to reach and moves the phase
  // selection instead: 0 to 1, then wrapping back to 0.
  Run(&C::GoToNextFrame);
  EXPECT_EQ(Images->PhaseSelection, (TRangeSelection{1, 1, 1}));
  Run(&C::GoToNextFrame);
  EXPECT_EQ(Images->PhaseSelection, (TRangeSelection{0, 1, 0}));
  Run(&C::GoToPrevPhase);
  EXPECT_EQ(Images->PhaseSelection, (TRangeSelection{1, 1, 1}));
  // One phase of one frame: nothing to step to.
  ShapeImage({1});
  // ShapeImage cannot shrink the image, so the second phase is deleted here to leave a single
  // phase with a single frame.
  Images->CurrentImage->DeletePhases(1, 1);
  ExpectStates("one phase", {{&C::GoToNextFrame, false, false}, {&C::GoToPrevPhase, false, false}});
}

TEST_F(ViewCommandsTest, FrameStepWhilePlayingStopsThePreview) {
  ShapeImage({3});
  Images->SetFrameSelection({1, 1, 1});
  Run(&C::PlayForward);
  // These are assertions because the rest means nothing unless the preview is really playing
  // before the step.
  ASSERT_TRUE(Preview()->IsCurrent);
  ASSERT_EQ(Preview()->PlayMode, pmForward);
  // One command does two things here: it halts the playback and still makes its step, from frame 1
  // to frame 0.
  Run(&C::GoToPrevFrame);
  EXPECT_EQ(Preview()->PlayMode, pmStop);
  EXPECT_EQ(Images->FrameSelection, (TRangeSelection{0, 1, 0}));
}

TEST_F(ViewCommandsTest, ImageStepsWrapOverTheOpenImages) {
  ExpectStates("one image", {{&C::GoToNextImage, false, false}, {&C::GoToPrevImage, false, false}});
  Images->NewImage(1, true, true, nfDefault);
  Images->NewImage(2, true, true, nfDefault);
  // Image 2 is the last of three, so next wraps to 0 and previous wraps back to 2.
  Images->SetImageSelection({2, 1, 2});
  Run(&C::GoToNextImage);
  EXPECT_EQ(Images->ImageSelection, (TRangeSelection{0, 1, 0}));
  Run(&C::GoToPrevImage);
  EXPECT_EQ(Images->ImageSelection, (TRangeSelection{2, 1, 2}));
  // Images 0 and 1 are selected with 1 current. The step goes to image 2, just past the selection,
  // and needs no wrap.
  Images->SetImageSelection({0, 2, 1});
  Run(&C::GoToNextImage);
  EXPECT_EQ(Images->CurrentImage, Images->GetImage(2));
}

TEST_F(ViewCommandsTest, PlayCommandsStartStopAndLeaveThePreview) {
  // The task in use before the preview is kept so that leaving the preview can be checked to
  // return to that very object.
  TTask* drawing = Area->Task;
  ExpectStates("drawing", {{&C::PlayForward, true, false},
                           {&C::PlayBackward, true, false},
                           {&C::PlayStop, false, false},
                           {&C::PlayPreview, true, false},
                           {&C::PlayBackgroundColor, false, false},
                           {&C::PlayBackgroundPicture, false, false}});
  // Starting playback from drawing also enters the preview, which is why PlayPreview becomes
  // checked and the two background commands become enabled.
  Run(&C::PlayForward);
  EXPECT_EQ(Area->Task, PreviewTask);
  ExpectStates("playing forward", {{&C::PlayForward, true, true},
                                   {&C::PlayBackward, true, false},
                                   {&C::PlayStop, true, false},
                                   {&C::PlayPreview, true, true},
                                   {&C::PlayBackgroundColor, true, false},
                                   {&C::PlayBackgroundPicture, true, false}});
  Run(&C::PlayBackward);
  EXPECT_EQ(Preview()->PlayMode, pmBackward);
  Run(&C::PlayStop);
  EXPECT_EQ(Preview()->PlayMode, pmStop);
  // Stop is checked while halted, yet Backward stays checked too: the last direction is remembered
  // and still marked.
  ExpectStates("stopped", {{&C::PlayStop, true, true}, {&C::PlayBackward, true, true}});
  // Stop pressed while stopped resumes in the remembered direction, here backward.
  Run(&C::PlayStop);
  EXPECT_EQ(Preview()->PlayMode, pmBackward);
  // Pressed again while it plays that way: the preview is left.
  Run(&C::PlayBackward);
  EXPECT_EQ(Area->Task, drawing);
  // PlayPreview is a plain switch: the first run enters the preview and the second returns to the
  // drawing task.
  Run(&C::PlayPreview);
  EXPECT_EQ(Area->Task, PreviewTask);
  Run(&C::PlayPreview);
  EXPECT_EQ(Area->Task, drawing);
}

TEST_F(ViewCommandsTest, ForwardPressedTwiceWhilePlayingForwardLeavesThePreview) {
  TTask* drawing = Area->Task;
  Run(&C::PlayForward);
  // The second press finds the preview already playing forward, so it leaves instead of
  // restarting.
  Run(&C::PlayForward);
  EXPECT_EQ(Area->Task, drawing);
}

TEST_F(ViewCommandsTest, BackgroundColourTakesThePopupsColourAndPopsItUpAtTheAreasCorner) {
  // The whole window on the screen, so that the popup need not move.
  Form->SetBounds(20, 20, 500, 400);
  // The background commands are disabled while drawing, so the preview has to be entered first.
  Run(&C::PlayPreview);
  PreviewColorPopup->Color = MakeRGBA(10, 20, 30, 200);
  TPixels backdrop(2, 2);
  backdrop.Clear();
  // A picture is set beforehand so that the null check after the command shows that choosing a
  // colour removes it.
  Preview()->SetBackgroundPicture(&backdrop);
  ASSERT_NE(Preview()->BackgroundPicture, nullptr);
  TRect shownAt{};
  // The bounds are taken while the popup is still open, before the action closes it.
  TLater close(50, [&] {
    shownAt = PreviewColorPopup->BoundsRect();
    PreviewColorPopup->ClosePopup();
  });
  // The timer must be running before the command, which does not return until the popup is closed.
  // Without it nothing here would close the popup.
  close.Timer.SetEnabled(true);
  Run(&C::PlayBackgroundColor);
  // Red sits in the lowest byte, then green, then blue: 10 + 20 * 256 + 30 * 65536 = 1971210. The
  // popup's alpha of 200 does not reach the background colour.
  EXPECT_EQ(Preview()->BackgroundColor, TColor(10 | (20 << 8) | (30 << 16)));
  EXPECT_EQ(Preview()->BackgroundPicture, nullptr);
  EXPECT_FALSE(PreviewColorPopup->Visible());
  // Its bottom-right corner sits on the drawing area's.
  const TPoint corner = Area->ClientToScreen(TPoint{Area->Width(), Area->Height()});
  EXPECT_EQ(shownAt.Right, corner.X);
  EXPECT_EQ(shownAt.Bottom, corner.Y);
}

TEST_F(ViewCommandsTest, BackgroundPictureLoadsTheChosenFileAndRemembersItsFolder) {
  const std::string good = (Dir / "back.png").string();
  {
    // The width of 4 serves as a mark: later checks recognise this picture by it.
    TPixels pixels(4, 3);
    pixels.Fill(MakeRGBA(0, 0, 255, 255));
    TPNGImage png;
    png.Assign(&pixels);
    png.SaveToFile(good);
  }
  const std::string bad = (Dir / "broken.png").string();
  FILE* f = std::fopen(bad.c_str(), "wb");
  std::fputs("not a picture", f);
  std::fclose(f);

  Run(&C::PlayPreview);
  // The dialog responder captures this by reference, so assigning another path later changes what
  // the next dialog returns without installing a new responder.
  std::string chosen = good;
  std::string title;
  // It starts as true so that the later check for false passes only if the responder ran and found
  // multiple selection switched off.
  bool multiple = true;
  SetFileDialogResponder([&](TOpenDialog& dialog) {
    title = dialog.Title;
    multiple = dialog.Options.Contains(ofAllowMultiSelect);
    dialog.FileName = chosen;
    dialog.Files = {chosen};
    return true;
  });
  std::string shown;
  SetMessageDlgResponder([&](const TMessageDlgRequest& request) {
    shown = request.Text;
    return mrOk;
  });
  Run(&C::PlayBackgroundPicture);
  EXPECT_FALSE(title.empty());
  EXPECT_FALSE(multiple);
  ASSERT_NE(Preview()->BackgroundPicture, nullptr);
  EXPECT_EQ(Preview()->BackgroundPicture->Width, 4);
  // The remembered folder carries a trailing slash, so the expected text needs one as well.
  const std::string folder = Dir.string() + "/";
  EXPECT_EQ(FileHistory->LastDir, folder);
  EXPECT_EQ(FileOpenDialog->InitialDir, folder);
  EXPECT_EQ(FileSaveDialog->InitialDir, folder);
  EXPECT_TRUE(shown.empty());

  // A file that cannot be read is told in the information box.
  chosen = bad;
  Run(&C::PlayBackgroundPicture);
  EXPECT_FALSE(shown.empty());

  // So is a small metafile that asks for a huge picture, before it is drawn.
  chosen = (Dir / "huge.emf").string();
  // The stream is a temporary that is destroyed at the end of the statement, which closes the file
  // before the command reads it. The size asked for is 16384 * 16384, about 268 million pixels.
  std::ofstream(chosen, std::ios::binary) << test_support::SizedRectangleEmf(16384, 16384);
  // The message from the broken file is still stored, so it is cleared to make sure the next text
  // belongs to the metafile.
  shown.clear();
  const auto start = std::chrono::steady_clock::now();
  Run(&C::PlayBackgroundPicture);
  // The time limit backs up the message check: a refusal made before drawing returns quickly,
  // while filling a picture of that size could take far longer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_NE(shown.find("MB of memory"), std::string::npos) << shown;
  // Neither failed load replaced the background, so the picture with width 4 is still in use.
  EXPECT_EQ(Preview()->BackgroundPicture->Width, 4);
}

TEST_F(ViewCommandsTest, OnionSkinCommandsCombineTheirMembers) {
  // The steps start from no skins, and each one continues from the set the previous one left, so a
  // row cannot be moved or removed alone.
  Area->SetOnionSkins(0);
  struct TStep {
    TCommand* TCommands::*Command;
    TOnionSkins After;
  };
  // OnionSkinPrevTwo works on two members at once. From osPrev | osNext it adds osPrevTwo, and
  // pressed again it takes out osPrevTwo and osPrev together, leaving osNext. The other two flip
  // their own member in these steps.
  const TStep steps[] = {
      {&C::OnionSkinPrev, osPrev},
      {&C::OnionSkinNext, osPrev | osNext},
      {&C::OnionSkinPrevTwo, osPrevTwo | osPrev | osNext},
      {&C::OnionSkinPrevTwo, osNext},
      {&C::OnionSkinPrev, osPrev | osNext},
      {&C::OnionSkinPrev, osNext},
      {&C::OnionSkinNext, 0},
      // After clearing every skin the toggle brings back the last set.
      {&C::OnionSkinToggle, osNext},
      {&C::OnionSkinToggle, 0},
  };
  for (const TStep& step : steps) {
    Run(step.Command);
    // The trace adds the command's Id to a failure message, since the expectation in the loop is
    // the same line for each step.
    SCOPED_TRACE(Get(step.Command)->Id);
    EXPECT_EQ(Area->OnionSkins, step.After);
  }
  // With osPrevTwo set, the single-previous command shows unchecked although osPrev is in the set.
  // The toggle is checked in both cases below, as some skin is on.
  Area->SetOnionSkins(osPrevTwo | osPrev | osNext);
  ExpectStates("all three", {{&C::OnionSkinNext, true, true},
                             {&C::OnionSkinPrev, true, false},
                             {&C::OnionSkinPrevTwo, true, true},
                             {&C::OnionSkinToggle, true, true}});
  Area->SetOnionSkins(osPrev);
  ExpectStates("previous only", {{&C::OnionSkinNext, true, false},
                                 {&C::OnionSkinPrev, true, true},
                                 {&C::OnionSkinPrevTwo, true, false},
                                 {&C::OnionSkinToggle, true, true}});
}

TEST_F(ViewCommandsTest, ZoomLevelsGoThereAndBackToNormal) {
  // The start at 100 is set explicitly because a level command pressed at its own level goes back
  // to 100.
  Area->SetZoom(100, true, true);
  Run(&C::Zoom400);
  EXPECT_EQ(Area->Zoom, 400);
  // ZoomIn and ZoomOut use their check marks to show the side of 100 % the zoom is on: at 400
  // ZoomIn is checked, and at 50 further down ZoomOut is.
  ExpectStates("400 %", {{&C::Zoom400, true, true},
                         {&C::ZoomNormal, true, false},
                         {&C::ZoomToggle, true, true},
                         {&C::ZoomIn, true, true},
                         {&C::ZoomOut, true, false}});
  Run(&C::Zoom400);
  EXPECT_EQ(Area->Zoom, 100);
  ExpectStates("100 %",
               {{&C::Zoom400, true, false}, {&C::ZoomNormal, true, true}, {&C::ZoomToggle, true, false}});
  Run(&C::Zoom400);
  EXPECT_EQ(Area->Zoom, 400);
  // Normal and Toggle both swap between 100 % and the zoom used last.
  Run(&C::ZoomNormal);
  EXPECT_EQ(Area->Zoom, 100);
  Run(&C::ZoomToggle);
  EXPECT_EQ(Area->Zoom, 400);
  // A level command goes straight to its zoom from any other level used here, so 400 becomes 50
  // without passing through 100.
  Run(&C::Zoom50);
  EXPECT_EQ(Area->Zoom, 50);
  ExpectStates("50 %", {{&C::Zoom50, true, true}, {&C::ZoomOut, true, true}, {&C::ZoomIn, true, false}});
  // The steps follow the fixed levels: 50 to 100 to 200, then back to 100.
  Run(&C::ZoomIn);
  EXPECT_EQ(Area->Zoom, 100);
  Run(&C::ZoomIn);
  EXPECT_EQ(Area->Zoom, 200);
  Run(&C::ZoomOut);
  EXPECT_EQ(Area->Zoom, 100);
}

TEST_F(ViewCommandsTest, ZoomInAndOutStopAtTheLimits) {
  // At a limit the command that would go further is disabled but keeps its check mark, so the two
  // flags have to be tested separately.
  Area->SetZoom(MaxZoom, true, true);
  ExpectStates("largest", {{&C::ZoomIn, false, true}, {&C::ZoomOut, true, false}});
  Area->SetZoom(MinZoom, true, true);
  ExpectStates("smallest", {{&C::ZoomIn, true, false}, {&C::ZoomOut, false, true}});
}

TEST_F(ViewCommandsTest, GridAndTransparentMarksToggleApart) {
  Area->SetZoom(400, true, true);
  // Both marks are expected to be on at the start. Switching the grid off must leave the
  // transparent marks and the zoom of 400 alone.
  Run(&C::ZoomGrid);
  EXPECT_FALSE(Area->IsGrid);
  EXPECT_TRUE(Area->IsTransparent);
  EXPECT_EQ(Area->Zoom, 400);
  ExpectStates("grid off", {{&C::ZoomGrid, true, false}, {&C::ZoomTransparent, true, true}});
  Run(&C::ZoomTransparent);
  EXPECT_FALSE(Area->IsTransparent);
  Run(&C::ZoomGrid);
  EXPECT_TRUE(Area->IsGrid);
  ExpectStates("marks off", {{&C::ZoomGrid, true, true}, {&C::ZoomTransparent, true, false}});
}

TEST_F(ViewCommandsTest, ColourModelsAndThePickColourTool) {
  const std::pair<TCommand * TCommands::*, TColorModel> models[] = {
      {&C::ColorRGB, cmRGB}, {&C::ColorPalette, cmPalette}, {&C::ColorHSV, cmHSV}};
  // After each command all three states are compared with the same model, so exactly one may be
  // checked at a time.
  for (const auto& [command, model] : models) {
    Run(command);
    EXPECT_EQ(ColorBoxList->Model, model);
    ExpectStates(Get(command)->Id, {{&C::ColorHSV, true, model == cmHSV},
                                    {&C::ColorRGB, true, model == cmRGB},
                                    {&C::ColorPalette, true, model == cmPalette}});
  }
  // This is the task the colour picker is expected to return to. It is asserted first, since
  // comparing with a null task afterwards would prove little.
  TTask* shape = Area->LastShapeTask;
  ASSERT_NE(shape, nullptr);
  Run(&C::ColorPickColor);
  EXPECT_EQ(Area->Task, PickColorTask);
  ExpectStates("picking", {{&C::ColorPickColor, true, true}});
  // Pressing the picker while it is active puts it away and gives the drawing area back to the
  // last shape task.
  Run(&C::ColorPickColor);
  EXPECT_EQ(Area->Task, shape);
  ExpectStates("drawing", {{&C::ColorPickColor, true, false}});
}

TEST_F(ViewCommandsTest, TransparencyKeepsTheColourAndItsForm) {
  Editor->SetColor(MakeRGBA(255, 0, 0, 255));
  ExpectStates("opaque", {{&C::Transparency0, true, true},
                          {&C::Transparency25, true, false},
                          {&C::Transparency50, true, false},
                          {&C::Transparency75, true, false}});
  // A transparency of 25 % leaves 75 % of 255, which is 191.25, and the fraction is dropped to
  // give 191. Red, green and blue stay as they were.
  Run(&C::Transparency25);
  EXPECT_EQ(Editor->Color.Value(), MakeRGBA(255, 0, 0, 191).Value());
  EXPECT_FALSE(Editor->IsColorHSV);
  ExpectStates("25 %", {{&C::Transparency0, true, false},
                        {&C::Transparency25, true, true},
                        {&C::Transparency50, true, false},
                        {&C::Transparency75, true, false}});
  // An alpha of 100 matches none of the four levels, so no command is checked rather than the
  // nearest one.
  Editor->SetColor(MakeRGBA(255, 0, 0, 100));
  ExpectStates("alpha 100", {{&C::Transparency0, true, false},
                             {&C::Transparency25, true, false},
                             {&C::Transparency50, true, false},
                             {&C::Transparency75, true, false}});
  // A colour set as hue, saturation and value keeps that form.
  THSVA hsv{};
  hsv.H = 40;
  hsv.S = 200;
  hsv.V = 180;
  hsv.A = 255;
  // Setting the colour this way turns on IsColorHSV, which the transparency command must leave on
  // while it changes only A.
  Editor->SetColorHSV(hsv);
  Run(&C::Transparency75);
  EXPECT_TRUE(Editor->IsColorHSV);
  EXPECT_EQ(Editor->ColorHSV.H, 40);
  EXPECT_EQ(Editor->ColorHSV.S, 200);
  EXPECT_EQ(Editor->ColorHSV.V, 180);
  // A quarter of 255 is 63.75, so 63 shows that the value is cut off and not rounded. The RGB form
  // carries the same alpha, keeping both forms in step.
  EXPECT_EQ(Editor->ColorHSV.A, 63);
  EXPECT_EQ(Editor->Color.A, 63);
}

}  // namespace
