// The stamp and selection commands on the running program: their states
// over a stamp, a float and a busy document; the stamp put into the picture,
// into a float and under it as paper in four layouts; the turns that keep
// the pixel grid; the float as a new frame, as nib, as paper and as a file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/selection_nib.h"
#include "canvas/selection_task.h"
#include "canvas/stamp_task.h"
#include "command_fixture.h"
#include "document/file_loader.h"
#include "platform/keys.h"
#include "shell/selection_corners.h"
#include "shell/short_cut_dispatch.h"
#include "widgets/file_dialogs.h"

namespace {

using namespace command_test;

// The fields run blue, green, red, alpha, so the 255 in third place makes this one red.
constexpr TBGRA Red{0, 0, 255, 255};
constexpr TBGRA Blue{255, 0, 0, 255};

// A null pixel pointer counts as no match instead of being read.
bool SamePixel(const TBGRA* p, TBGRA q) {
  return p && p->B == q.B && p->G == q.G && p->R == q.R && p->A == q.A;
}
// Blue with some cover: a smoothed edge pixel.
bool IsEdgeBlue(const TBGRA* p) { return p && p->B == 255 && p->R == 0 && p->A > 0; }

// Each test starts with the two tools at hand, a cleared picture and a zoom of 100, so any alpha
// found later was painted by the test and one screen pixel is one picture pixel.
class StampSelectionTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    Selection = dynamic_cast<TSelectionTask*>(SelectionTask);
    Stamp = dynamic_cast<TStampTask*>(StampTask);
    ASSERT_TRUE(Selection && Stamp);
    // Just a copy of the pointer: a test that changes the frame selection has to fetch it again.
    Frame = Images->CurrentFrame;
    Frame->Picture->Clear();
    Area->SetZoom(100, false, false);
    Application->ProcessMessages();
  }

  // Uses the same file name each time, so a test that wants a second stamp of another size clears
  // StampFileName first to have it loaded again.
  void ChooseStamp(int32_t width, int32_t height, TBGRA color = Red) {
    Stamp->SetStamp(WritePicture("stamp.png", width, height, color), 1.0);
  }

  // A pasted float of W x H blue pixels at (X, Y), in resize mode.
  void PasteFloat(int32_t x, int32_t y, int32_t w, int32_t h) {
    Area->SetTask(Selection);
    TPixels pixels(w, h);
    pixels.Fill(MakeRGBA(0, 0, 255, 255));
    // The false marks content that did not come from the picture; LiftFloat passes true. The
    // commands treat the two differently when they use the float up.
    Selection->SetFloat(MakeBounds(x, y, w, h), &pixels, false, 0xFFFFFF);
    Selection->SetMode(smResize);
  }

  // The picture's part R lifted as an untouched float.
  void LiftFloat(const TRect& r) {
    Area->SetTask(Selection);
    TPixels part(r.Width(), r.Height());
    // The negative offset moves the corner of R to (0, 0). With R at (4, 4), the picture's pixel
    // (4, 5) lands at (0, 1) of the part.
    part.CopyFrom(-r.Left, -r.Top, Frame->Picture.get());
    Selection->SetFloat(r, &part, true, 0xFFFFFF);
    Selection->SetMode(smResize);
  }

  TSelectionTask* Selection = nullptr;
  TStampTask* Stamp = nullptr;
  TFrame* Frame = nullptr;
};

TEST_F(StampSelectionTest, StatesFollowTheStampTheFloatAndABusyDocument) {
  TCommands* s = CommandSet;
  struct TState {
    const char* Name;
    bool HasStamp, HasFloat, Busy;
  };
  const TState states[] = {{"nothing", false, false, false},
                           {"a stamp", true, false, false},
                           {"a float", false, true, false},
                           {"busy with both", true, true, true}};
  // Enabled has one entry for each of the states above, in the same order.
  struct TRow {
    TCommand* Command;
    bool Enabled[4];
  };
  const TRow rows[] = {
      {s->StampStamp, {false, true, false, false}},
      {s->StampBackgroundTile, {false, true, false, false}},
      {s->SelectionDefine, {true, true, true, false}},
      {s->SelectionLoad, {true, true, true, false}},
      {s->SelectionSave, {false, false, true, false}},
      {s->SelectionNib, {false, false, true, false}},
      {s->SelectionAddAsFrame, {false, false, true, false}},
      {s->SelectionModifyResize, {false, false, true, false}},
      {s->SelectionModifyRestore, {false, false, false, false}},  // the float is untransformed
      {s->SelectionTransformRotate90, {false, false, true, false}},
      {s->SelectionBackgroundFit, {false, false, true, false}},
  };
  for (size_t i = 0; i < std::size(states); ++i) {
    const TState& state = states[i];
    SCOPED_TRACE(state.Name);
    Stamp->SetStamp(state.HasStamp ? WritePicture("s.png", 4, 4, Red) : std::string(), 1.0);
    if (state.HasFloat) PasteFloat(2, 2, 4, 3);
    EXPECT_EQ(IsChecked(s->SelectionSelection), state.HasFloat);
    EXPECT_EQ(IsChecked(s->SelectionModifyResize), state.HasFloat);
    if (state.Busy) Images->Changes->BeginUpdate();
    // In the last state stamp and float are both there, yet each row expects false: a busy
    // document overrides everything else.
    for (const TRow& row : rows) EXPECT_EQ(IsEnabled(row.Command), row.Enabled[i]) << row.Command->Id;
    // The update ends before the float is deleted, so the clean-up works on a document that is
    // free again.
    if (state.Busy) Images->Changes->EndUpdate();
    if (state.HasFloat) {
      Selection->DeleteFloat();
      // Leaves the selection tool, since a state without a float expects its command to be
      // unticked.
      Area->SetTask(Area->LastDrawingTask);
    }
  }
  // "Stamp|Selection" also needs one of the selection commands switched on.
  ChooseStamp(4, 4);
  EXPECT_TRUE(s->SelectionCommandsOn);
  EXPECT_TRUE(IsEnabled(s->StampSelection));
  // All three have to go: the stamp can become a selection as long as one of them is on.
  s->SelectionSelection->SwitchOff(), s->SelectionDefine->SwitchOff(), s->SelectionLoad->SwitchOff();
  EXPECT_FALSE(IsEnabled(s->StampSelection));
  // The toggles tick with the tool's options.
  Run(s->StampSpacing);
  Run(s->StampShuffle);
  EXPECT_TRUE(Stamp->IsRandomSpacing && Stamp->IsShuffle);
  EXPECT_TRUE(IsChecked(s->StampSpacing) && IsChecked(s->StampShuffle));
  // The test does not assume how the option starts; it notes the value and expects the opposite.
  const bool transparent = Selection->IsTransparent;
  Run(s->SelectionTransparent);
  EXPECT_NE(Selection->IsTransparent, transparent);
  EXPECT_EQ(IsChecked(s->SelectionTransparent), !transparent);
}

TEST_F(StampSelectionTest, StampGoesCentredOrIntoTheDropRectangleAndUndoes) {
  struct TCase {
    const char* Name;
    int32_t Width, Height;
    bool FromArea;
    TRect Drop;      // given when FromArea
    TRect Expected;  // what the stamp covers (also the drop rectangle after)
  };
  // The expected numbers follow from a frame of 32 x 24. A 6 x 4 stamp gets left (32 - 6) / 2 = 13
  // and top (24 - 4) / 2 = 10; a 40 x 30 stamp starts outside, at -4 and -3.
  const TCase cases[] = {
      {"centred", 6, 4, false, {}, {13, 10, 19, 14}},
      {"larger than the frame", 40, 30, false, {}, {-4, -3, 36, 27}},
      {"dropped", 6, 4, true, {2, 3, 8, 7}, {2, 3, 8, 7}},
      {"dropped outside", 6, 4, true, {100, 100, 106, 104}, {100, 100, 106, 104}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Back to a drawing tool first, so that finding the stamp tool current afterwards is the
    // command's doing.
    Area->SetTask(Area->LastDrawingTask);
    ChooseStamp(c.Width, c.Height);
    Stamp->StampFileName.clear();  // a new name each case loads afresh
    Stamp->SetStamp(WritePicture(std::string(c.Name) + ".png", c.Width, c.Height, Red), 1.0);
    const int32_t steps = History()->Count();
    CommandSet->StampDropRect = c.Drop;
    // With the drawing area as its component the command uses the drop rectangle; with none it
    // centres the stamp and writes the rectangle it chose.
    CommandSet->StampStamp->SetComponent(c.FromArea ? Area : nullptr);
    Run(CommandSet->StampStamp);
    CommandSet->StampStamp->SetComponent(nullptr);
    EXPECT_EQ(CommandSet->StampDropRect, c.Expected);
    EXPECT_TRUE(Stamp->IsCurrent) << "the stamp tool follows, painted or not";
    // Only the part inside the picture can be painted: all of it for the 40 x 30 stamp, nothing
    // for the drop at (100, 100).
    const TRect covered = IntersectRects(c.Expected, Frame->Picture->Bounds);
    for (int32_t y = 0; y < FrameHeight; ++y)
      for (int32_t x = 0; x < FrameWidth; ++x)
        ASSERT_EQ(Frame->Picture->PixelAt(x, y)->A, IsXYInRect(covered, x, y) ? 255 : 0) << x << ", " << y;
    if (IsEmptyRect(covered)) {
      // A stamp that missed the picture adds no step, so an undo here would not be taking this
      // case back; hence the early continue.
      EXPECT_EQ(History()->Count(), steps);
      continue;
    }
    EXPECT_TRUE(SamePixel(Frame->Picture->PixelAt(covered.Left, covered.Top), Red));
    History()->Undo();
    EXPECT_EQ(Frame->Picture->MaxAlpha(), 0) << "one undo step takes the stamp away";
  }
}

TEST_F(StampSelectionTest, StampBecomesAFloatOfItsOnScreenSize) {
  for (int32_t zoom : {100, 200}) {
    SCOPED_TRACE(zoom);
    // The stamp keeps its size on the screen, so at zoom 200 its 8 x 6 pixels cover about 4 x 3 of
    // the picture.
    Area->SetZoom(zoom, false, false);
    Application->ProcessMessages();
    ChooseStamp(8, 6);
    Stamp->StampFileName.clear();
    Stamp->SetStamp(WritePicture("z" + std::to_string(zoom) + ".png", 8, 6, Red), 1.0);
    Run(CommandSet->StampSelection);
    ASSERT_FALSE(Selection->IsEmpty);
    EXPECT_TRUE(Selection->IsCurrent);
    EXPECT_EQ(Selection->Mode, smResize);
    // The command leaves the rectangle it used in StampDropRect, and the float has to lie exactly
    // there.
    EXPECT_EQ(Selection->Bounds, CommandSet->StampDropRect);
    // The client rectangle may start inside a picture pixel: one more at most.
    EXPECT_NEAR(Selection->Bounds.Width(), 8 * 100 / zoom, zoom == 100 ? 0 : 1);
    EXPECT_NEAR(Selection->Bounds.Height(), 6 * 100 / zoom, zoom == 100 ? 0 : 1);
    EXPECT_FALSE(Selection->Content->FromImage);
    // Removes the float, so the next zoom starts with an empty selection.
    Selection->DeleteFloat();
  }
}

TEST_F(StampSelectionTest, StampAsPaperInTheFourLayouts) {
  Frame->Picture->SetSize(64, 64);
  Frame->Picture->Clear();
  ChooseStamp(100, 50);
  // 100 x 50 shrinks by 0.64 to 64 x 32. The paper takes just that size and is not filled up to
  // the height of the frame.
  Run(CommandSet->StampBackgroundFit);
  ASSERT_NE(Frame->PaperPicture, nullptr);
  EXPECT_EQ(Frame->PaperPicture->Width, 64);
  EXPECT_EQ(Frame->PaperPicture->Height, 32);

  Run(CommandSet->StampBackgroundResize);
  EXPECT_EQ(Frame->PaperPicture->Width, 64);
  EXPECT_EQ(Frame->PaperPicture->Height, 64);
  // Row 40 lies below the 32 rows of the fitted stamp, so red here means that the stamp was
  // stretched over the whole height.
  EXPECT_TRUE(SamePixel(Frame->PaperPicture->PixelAt(32, 40), Red));

  Stamp->StampFileName.clear();
  ChooseStamp(10, 6);
  // A 10 x 6 stamp in 64 x 64 starts at ((64 - 10) / 2, (64 - 6) / 2) = (27, 29), and its last
  // pixel is (36, 34). The pixels checked lie just inside and just outside two opposite corners.
  Run(CommandSet->StampBackgroundCenter);
  EXPECT_EQ(Frame->PaperPicture->Width, 64);
  EXPECT_EQ(Frame->PaperPicture->PixelAt(26, 28)->A, 0);
  EXPECT_TRUE(SamePixel(Frame->PaperPicture->PixelAt(27, 29), Red));
  EXPECT_TRUE(SamePixel(Frame->PaperPicture->PixelAt(36, 34), Red));
  EXPECT_EQ(Frame->PaperPicture->PixelAt(37, 35)->A, 0);

  // Tiles start at the centred stamp, so the middle one sits where Center put it.
  Run(CommandSet->StampBackgroundTile);
  EXPECT_EQ(CommandSet->StampDropRect, (TRect{27, 29, 37, 35}));
  // Samples across the whole frame: a clear pixel would mean a gap between tiles or a border they
  // do not reach.
  for (int32_t y = 0; y < 64; y += 7)
    for (int32_t x = 0; x < 64; x += 5) ASSERT_TRUE(SamePixel(Frame->PaperPicture->PixelAt(x, y), Red));

  // Each layout was one step; the paper colour stayed.
  EXPECT_EQ(Frame->PaperColor, 0xFFFFFFu);
  // Undoes Tile, Center, Resize and Fit; before Fit the frame had no paper picture.
  for (int i = 0; i < 4; ++i) History()->Undo();
  EXPECT_EQ(Frame->PaperPicture, nullptr);
}

TEST_F(StampSelectionTest, QuarterTurnsKeepTheFloatOnThePixelGrid) {
  // A float 3 wide and 2 high centred at (10.5, 10) turns about (10, 10.5).
  const TQuad start = {TFloatPoint{9, 9}, TFloatPoint{12, 9}, TFloatPoint{12, 11}, TFloatPoint{9, 11}};
  // A turn about the float's own centre would take corner (9, 9) to (11.5, 8.5), between pixels.
  // Half a pixel of shift on each axis brings it to (11, 9). The order of the corners is kept, so
  // each entry can be followed through the turn.
  const TQuad turned = TransformCorners(start, TCornerTransform::Rotate90);
  const TQuad expected = {TFloatPoint{11, 9}, TFloatPoint{11, 12}, TFloatPoint{9, 12}, TFloatPoint{9, 9}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(turned[i].X, expected[i].X) << i;
    EXPECT_DOUBLE_EQ(turned[i].Y, expected[i].Y) << i;
  }
  // Turning back has to undo that half pixel as well, or a float would creep away with repeated
  // turns.
  const TQuad back = TransformCorners(turned, TCornerTransform::Rotate270);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(back[i].X, start[i].X);
    EXPECT_DOUBLE_EQ(back[i].Y, start[i].Y);
  }

  // Through the commands on a real float: the bounds swap sides on whole pixels.
  PasteFloat(9, 9, 3, 2);
  Run(CommandSet->SelectionTransformRotate90);
  EXPECT_EQ(Selection->Bounds, (TRect{9, 9, 11, 12}));
  Run(CommandSet->SelectionTransformRotate180);
  EXPECT_EQ(Selection->Bounds, (TRect{9, 9, 11, 12}));
  EXPECT_TRUE(IsEnabled(CommandSet->SelectionModifyRestore)) << "the float is turned";
  Run(CommandSet->SelectionModifyRestore);
  EXPECT_EQ(Selection->Bounds, (TRect{9, 9, 12, 11}));

  // Corners are compared because bounds would not notice a single flip, which swaps corners inside
  // the same rectangle.
  const TQuad before = Selection->Corners;
  Run(CommandSet->SelectionTransformFlipHorz);
  Run(CommandSet->SelectionTransformFlipHorz);
  EXPECT_TRUE(SameQuad(Selection->Corners, before));
  Run(CommandSet->SelectionTransformExpand200);
  // Doubling 3 x 2 about (10.5, 10) gives x 7.5 to 13.5 and y 8 to 12; the bounds widen to whole
  // pixels, 7 to 14.
  EXPECT_EQ(Selection->Bounds, (TRect{7, 8, 14, 12}));
  Run(CommandSet->SelectionTransformStretch50);
  // Halving works on the exact corners. Half of the widened bounds would be 3.5 wide and would not
  // return to 9 to 12.
  EXPECT_EQ(Selection->Bounds, (TRect{9, 9, 12, 11}));
  // Each turn is a step of its own.
  History()->Undo();
  EXPECT_EQ(Selection->Bounds, (TRect{7, 8, 14, 12}));
}

TEST_F(StampSelectionTest, AddAsFrameAppendsTheFloatAndKeepsTheFrameSelection) {
  Images->CurrentPhase->InsertNewFrame(1, nfDefault);
  // Selecting the first of two frames shows that the new frame goes to the end of the phase, not
  // behind the current one.
  Images->SetFrameSelection({0, 1, 0});
  // The selection may have made another frame current, so the fixture's pointer is fetched anew.
  Frame = Images->CurrentFrame;
  for (int32_t x = 0; x < FrameWidth; ++x) Frame->Picture->SetPixel(x, 5, Red);
  ASSERT_EQ(Images->CurrentPhase->GetFrameCount(), 2);

  // A lifted float that nobody moved leaves its pixels in the picture.
  LiftFloat(MakeBounds(4, 4, 6, 3));
  Run(CommandSet->SelectionAddAsFrame);
  TPhase* phase = Images->CurrentPhase;
  ASSERT_EQ(phase->GetFrameCount(), 3);
  TFrame* added = phase->GetFrame(2);
  EXPECT_EQ(added->Picture->Width, 6);
  EXPECT_EQ(added->Picture->Height, 3);
  // Half the size in whole numbers: 6 / 2 = 3 and 3 / 2 = 1. The red row 5 of the picture is row 1
  // of a float lifted from row 4.
  EXPECT_EQ(added->HotSpot, (TPoint{3, 1}));
  EXPECT_TRUE(SamePixel(added->Picture->PixelAt(0, 1), Red));
  EXPECT_EQ(Images->FrameSelection, (TRangeSelection{0, 1, 0}));
  // The insertion must not move the user to the new frame.
  EXPECT_EQ(Images->CurrentFrame, Frame);
  for (int32_t x = 0; x < FrameWidth; ++x) ASSERT_TRUE(SamePixel(Frame->Picture->PixelAt(x, 5), Red)) << x;

  // A pasted float goes into the new frame and off the picture.
  PasteFloat(1, 1, 2, 2);
  Run(CommandSet->SelectionAddAsFrame);
  EXPECT_EQ(phase->GetFrameCount(), 4);
  EXPECT_TRUE(Selection->IsEmpty);
  EXPECT_EQ(Frame->Picture->PixelAt(1, 1)->A, 0);
  History()->Undo();
  EXPECT_EQ(phase->GetFrameCount(), 3) << "the insertion undoes in one step";
}

TEST_F(StampSelectionTest, FloatAsNibLeavesForTheLastDrawingTool) {
  PasteFloat(3, 3, 5, 4);
  Run(CommandSet->SelectionNib);
  // The cast brings both pointers to the same type, so the check is whether the editor holds this
  // very nib object.
  EXPECT_EQ(Editor->Nib, static_cast<TNib*>(SelectionNib));
  EXPECT_FALSE(Selection->IsCurrent);
  // The selection tool gives way to the last drawing tool, ready to paint with the new nib.
  EXPECT_EQ(Area->Task, Area->LastDrawingTask);
  EXPECT_FALSE(Selection->IsEmpty) << "a pasted float is kept";
}

TEST_F(StampSelectionTest, FloatAsPaper) {
  PasteFloat(3, 2, 4, 3);
  Run(CommandSet->SelectionBackgroundCenter);
  ASSERT_NE(Frame->PaperPicture, nullptr);
  EXPECT_EQ(Frame->PaperPicture->Width, FrameWidth);
  // Centred, not left at (3, 2): (32 - 4) / 2 = 14, and (24 - 3) / 2 = 10.5 becomes 10. This is
  // the float's first pixel, and the one to its left is clear.
  EXPECT_TRUE(SamePixel(Frame->PaperPicture->PixelAt(14, 10), Blue));
  EXPECT_EQ(Frame->PaperPicture->PixelAt(13, 10)->A, 0);
  EXPECT_TRUE(Selection->IsEmpty) << "a pasted float is used up";

  // Each paper command uses up a pasted float, so every layout needs a fresh one.
  PasteFloat(0, 0, 4, 3);
  Run(CommandSet->SelectionBackgroundTile);
  for (int32_t y = 0; y < FrameHeight; y += 5)
    for (int32_t x = 0; x < FrameWidth; x += 3)
      ASSERT_TRUE(SamePixel(Frame->PaperPicture->PixelAt(x, y), Blue));

  // Resize draws the content anew over the whole frame; Fit keeps its aspect.
  PasteFloat(2, 2, 8, 3);
  Run(CommandSet->SelectionBackgroundResize);
  // Drawing at a new size smooths the border, so edge pixels need only be blue with some cover;
  // solid blue is asked of the middle alone.
  EXPECT_TRUE(IsEdgeBlue(Frame->PaperPicture->PixelAt(0, 0)));
  EXPECT_TRUE(IsEdgeBlue(Frame->PaperPicture->PixelAt(FrameWidth - 1, FrameHeight - 1)));
  EXPECT_TRUE(SamePixel(Frame->PaperPicture->PixelAt(16, 12), Blue));
  PasteFloat(2, 2, 8, 3);
  // 8 x 3 grows four times to 32 x 12 and lies centred on rows 6 to 17. Row 0 is therefore clear,
  // (16, 12) is solid and (0, 12) is on the smoothed left edge.
  Run(CommandSet->SelectionBackgroundFit);
  EXPECT_EQ(Frame->PaperPicture->PixelAt(16, 0)->A, 0) << "above the fitted float";
  EXPECT_TRUE(SamePixel(Frame->PaperPicture->PixelAt(16, 12), Blue));
  EXPECT_TRUE(IsEdgeBlue(Frame->PaperPicture->PixelAt(0, 12)));
}

TEST_F(StampSelectionTest, SaveWritesTheFloatAndOnlyAFloatTakesAltF2) {
  std::string asked;
  // Answers in place of the file dialog: it notes the title as proof that the dialog was asked
  // for, names the file and returns true as if confirmed.
  SetFileDialogResponder([&](TOpenDialog& dialog) {
    asked = dialog.Title;
    dialog.FileName = (Dir / "part.png").string();
    return true;
  });
  PasteFloat(2, 2, 5, 3);
  // Alt+F2 is shared with File|SaveAs; while there is a float, saving the selection takes it.
  EXPECT_TRUE(ExecuteShortCut(scAlt | (VK_F1 + 1), nullptr));
  EXPECT_FALSE(asked.empty());
  std::unique_ptr<TPixels> saved(LoadFileAsPixels((Dir / "part.png").string()));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->Width, 5);
  EXPECT_EQ(saved->Height, 3);
  EXPECT_TRUE(SamePixel(saved->PixelAt(4, 2), Blue));
  // Saving only reads the float, which stays in place.
  EXPECT_FALSE(Selection->IsEmpty);

  // Without a float the key saves the picture under a new name.
  Selection->DeleteFloat();
  bool savedAs = false;
  // Replaces what the command does and how it finds its state, so the key sets a flag and no
  // picture is saved.
  CommandSet->Route(
      CommandSet->FileSaveAs, [&](TCommand*, TObject*) { savedAs = true; },
      [](TCommand* c) { c->SetEnabled(true); });
  CommandSet->FileSaveAs->Update();
  // A disabled SelectionSave is what lets the same key fall through to File|SaveAs.
  EXPECT_FALSE(IsEnabled(CommandSet->SelectionSave));
  EXPECT_TRUE(ExecuteShortCut(scAlt | (VK_F1 + 1), nullptr));
  EXPECT_TRUE(savedAs);
}

TEST_F(StampSelectionTest, LoadPutsAPictureFileCentredAsAFloat) {
  const std::string file = WritePicture("load.png", 6, 4, Red);
  SetFileDialogResponder([&](TOpenDialog& dialog) {
    dialog.FileName = file;
    return true;
  });
  Run(CommandSet->SelectionLoad);
  ASSERT_FALSE(Selection->IsEmpty);
  EXPECT_TRUE(Selection->IsCurrent);
  EXPECT_EQ(Selection->Mode, smResize);
  EXPECT_EQ(Selection->Bounds.Width(), 6);
  EXPECT_EQ(Selection->Bounds.Height(), 4);
  // The dialog remembers the folder of the file just loaded, with a closing slash.
  EXPECT_EQ(FileOpenDialog->InitialDir, Dir.string() + "/");

  // A damaged file is reported and changes nothing.
  std::string shown;
  // Answers the error message at once and keeps its text, so the test can tell that the failure
  // was reported.
  SetMessageDlgResponder([&](const TMessageDlgRequest& request) {
    shown = request.Text;
    return mrOk;
  });
  const std::string damaged = (Dir / "damaged.png").string();
  { std::ofstream(damaged) << "not a picture"; }
  SetFileDialogResponder([&](TOpenDialog& dialog) {
    dialog.FileName = damaged;
    return true;
  });
  const TRect bounds = Selection->Bounds;
  Run(CommandSet->SelectionLoad);
  EXPECT_FALSE(shown.empty());
  // The float from the first load is still there: a file that cannot be read must not cost the
  // user the current selection.
  EXPECT_EQ(Selection->Bounds, bounds);
}

}  // namespace
