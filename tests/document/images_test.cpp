/*
 * Checks how the phases of an image and the images of a list are ordered, selected and named after
 * moves, deletions and undo. Order is checked by identity: pointers noted before a change are
 * compared with the slots after it, so an undo must bring back the very same objects. Selections
 * are given as first, count and current, and a phase range may run past the last phase and go on
 * from the first.
 */
#include "document/images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_fixture.h"
#include "foundation/texts/txt_consts.h"

using namespace document_test;

namespace {

using ImagesTest = DocumentTest;

// An image of N phases, each with one blank frame.
std::vector<TPhase*> AddPhases(TImage* image, int32_t n) {
  while (image->GetPhaseCount() > 0) image->DeletePhases(0, image->GetPhaseCount());
  // The returned pointers are borrowed from the image. A later call takes these phases out of it,
  // so the tests fetch p anew each time.
  for (int32_t i = 0; i < n; ++i) image->InsertNewPhase(i, true, nfBlank);
  return BorrowedSlots(image->Phases);
}

TEST_F(ImagesTest, HeadingMovesRotateTheCircle) {
  Image->SetIsHeading(true);
  std::vector<TPhase*> p = AddPhases(Image, 6);  // A..F
  // The arguments are first, target and count. Moving forward in a circle, B ends up behind phase
  // 3, at index 3; the plain image below needs target 4 for the same result.
  Image->MovePhases(1, 3, 1);
  EXPECT_EQ(BorrowedSlots(Image->Phases), (std::vector<TPhase*>{p[0], p[2], p[3], p[1], p[4], p[5]}));
  EXPECT_EQ(Image->PhaseSelection, (TRangeSelection{3, 1, 3}));
  p = AddPhases(Image, 6);
  Image->MovePhases(4, 1, 1);
  EXPECT_EQ(BorrowedSlots(Image->Phases), (std::vector<TPhase*>{p[0], p[4], p[1], p[2], p[3], p[5]}));
  // The same move on a plain image places the block before the target phase.
  Image->SetIsHeading(false);
  p = AddPhases(Image, 6);
  Image->MovePhases(4, 1, 1);
  EXPECT_EQ(BorrowedSlots(Image->Phases), (std::vector<TPhase*>{p[0], p[4], p[1], p[2], p[3], p[5]}));
  p = AddPhases(Image, 6);
  Image->MovePhases(1, 4, 1);
  EXPECT_EQ(BorrowedSlots(Image->Phases), (std::vector<TPhase*>{p[0], p[2], p[3], p[1], p[4], p[5]}));
}

TEST_F(ImagesTest, WrappingBlockOfAPlainImageStaysInside) {
  std::vector<TPhase*> p = AddPhases(Image, 6);
  // Taking out E F A B leaves C D. A block of 4 can start no later than 6 - 4 = 2, so it goes
  // behind D.
  Image->MovePhases(4, 3, 4);  // E F A B before D: the block would pass the end at position 3
  ASSERT_EQ(Image->GetPhaseCount(), 6);
  EXPECT_EQ(BorrowedSlots(Image->Phases), (std::vector<TPhase*>{p[2], p[3], p[4], p[5], p[0], p[1]}));
  EXPECT_EQ(Image->PhaseSelection.First, 2);
}

TEST_F(ImagesTest, DeletingAWrappingRange) {
  std::vector<TPhase*> p = AddPhases(Image, 6);
  // Three phases from index 4 are 4, 5 and, past the end, 0, which leaves B C D.
  Image->DeletePhases(4, 3);
  EXPECT_EQ(BorrowedSlots(Image->Phases), (std::vector<TPhase*>{p[1], p[2], p[3]}));
  // A selected phase that remains stays selected, although the wrapped part moved it.
  p = AddPhases(Image, 6);
  Image->SetPhaseSelection(TRangeSelection{2, 1, 2});
  Image->DeletePhases(4, 3);
  EXPECT_EQ(Image->CurrentPhase, p[2]);
  // Removing A in front of it moves C from index 2 to 1; the selection must follow.
  EXPECT_EQ(Image->PhaseSelection, (TRangeSelection{1, 1, 1}));
  History()->Undo();
  EXPECT_EQ(BorrowedSlots(Image->Phases), p);
  EXPECT_EQ(Image->CurrentPhase, p[2]);
}

TEST_F(ImagesTest, DeleteUndoRebuildsTheCircularOrder) {
  std::vector<TPhase*> p = AddPhases(Image, 4);
  Image->DeletePhases(1, 2);
  History()->Undo();
  EXPECT_EQ(BorrowedSlots(Image->Phases), p);
  // Each phase also stores its own position, which must be renumbered along with the slots.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Image->Phases[size_t(i)]->Index, i);
}

TEST_F(ImagesTest, ZeroAngleIsBroughtIntoRange) {
  struct TCase {
    double In, Out;
  } cases[] = {{-90, 270}, {720, 0}, {359.5, 359.5}, {1e300, Image->ZeroAngle}};
  for (const TCase& c : cases) {
    Image->SetZeroAngle(c.In);
    EXPECT_GE(Image->ZeroAngle, 0);
    EXPECT_LT(Image->ZeroAngle, 360);
    // At 1e300 neighbouring doubles lie far more than 360 apart, so just the range is checked.
    // Elsewhere whole turns are added or taken off: -90 + 360 = 270.
    if (c.In != 1e300) {
      EXPECT_EQ(Image->ZeroAngle, c.Out) << c.In;
    }
  }
}

TEST(ImageTitles, DuplicatesAreNumberedAndRenumbered) {
  InitializeTextTables();
  TImages list(false);
  list.NewImage(0, true, true, nfBlank);
  list.NewImage(1, true, true, nfBlank);
  list.GetImage(0)->SetFileName("C:\\Pics\\Cat" + txtDocumentExtension, 0, true);
  EXPECT_EQ(list.GetImage(0)->Title, "Cat");
  list.GetImage(1)->SetFileName("C:\\Pics\\Cat" + txtDocumentExtension, 0, true);
  EXPECT_EQ(list.GetImage(0)->Title, "Cat <1>");
  EXPECT_EQ(list.GetImage(1)->Title, "Cat <2>");
  // A name that differs only in case is another file.
  list.GetImage(1)->SetFileName("C:\\Pics\\CAT" + txtDocumentExtension, 0, true);
  // With the clash gone, the first image loses its number too, though only the second was renamed.
  EXPECT_EQ(list.GetImage(0)->Title, "Cat");
  EXPECT_EQ(list.GetImage(1)->Title, "CAT");
  list.GetImage(1)->SetFileName("C:\\Pics\\Dog.bmp", 0, true);
  EXPECT_EQ(list.GetImage(0)->Title, "Cat");
  EXPECT_EQ(list.GetImage(1)->Title, "Dog.bmp");
  list.NewImage(2, true, true, nfBlank);
  list.GetImage(2)->SetFileName("x", 0, false);
  list.GetImage(2)->SetFileName("", 0, true);
  EXPECT_EQ(list.GetImage(2)->Title, txtUntitled + " 1");
}

TEST_F(ImagesTest, ModifiedOnlyByRealChanges) {
  Image->IsModified = false;
  Image->SetPhaseSelection(TRangeSelection{1, 1, 1});
  Image->SetFileName("a.bmp", 0, false);
  EXPECT_FALSE(Image->IsModified);
  Frame(1, 0)->SetHotSpot(TPoint{-1, -1});
  EXPECT_TRUE(Image->IsModified);
  EXPECT_FALSE(Image->IsUntouched);
}

TEST_F(ImagesTest, SelectionsOfTheList) {
  List->NewImage(1, true, true, nfBlank);
  List->SetImageSelection(TRangeSelection{0, 2, 0});
  TImagesSelection s = List->GetSelection();
  EXPECT_TRUE(s.AllPhases);
  EXPECT_TRUE(s.AllFrames);
  EXPECT_EQ(List->CountSelectedFrames(s), 7);
  List->SetImageSelection(TRangeSelection{0, 1, 0});
  EXPECT_EQ(List->CurrentImage, Image);
  List->SetPhaseSelection(TRangeSelection{0, 1, 0});
  List->SetFrameSelection(TRangeSelection{1, 2, 2});
  s = List->GetSelection();
  EXPECT_FALSE(s.AllFrames);
  EXPECT_EQ(List->GetSelectedFrames(s), (std::vector<TFrame*>{Frame(0, 1), Frame(0, 2)}));
  EXPECT_EQ(List->FirstSelectedFrame(s), Frame(0, 1));
  // A circular phase range: phases 2 and 0, all their frames.
  s = TImagesSelection{0, 1, false, 2, 2, true, 0, 0};
  EXPECT_EQ(List->GetSelectedFrames(s),
            (std::vector<TFrame*>{Frame(2, 0), Frame(0, 0), Frame(0, 1), Frame(0, 2)}));
}

TEST_F(ImagesTest, DeleteAndMoveImages) {
  List->NewImage(1, true, true, nfBlank);
  List->NewImage(2, true, true, nfBlank);
  std::vector<TImage*> im = BorrowedSlots(List->ImageList);
  List->MoveImages(0, 3, 1);
  EXPECT_EQ(BorrowedSlots(List->ImageList), (std::vector<TImage*>{im[1], im[2], im[0]}));
  EXPECT_EQ(List->CurrentImage, im[0]);
  List->DeleteImages(2, 1);
  // The deleted image was current and last, so the selection falls back to the new last image,
  // index 1.
  EXPECT_EQ(List->ImageSelection, (TRangeSelection{1, 1, 1}));
  EXPECT_EQ(List->CurrentImage, im[2]);
  Image = im[1];  // the fixture's image is gone
}

}  // namespace
