/*
 * Checks that undoing and redoing changes to a document gives back its exact earlier and later
 * states. A table of named changes drives one parameterized test, which describes the image as
 * text before and after a change, then steps through the history while counting the list's
 * notices. Separate tests look into the records themselves: which pixels they keep, which
 * selections they bring back, and what happens when their frame is destroyed.
 */
#include "document/document_undo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "foundation/texts/txt_consts.h"

using namespace document_test;

namespace {

struct TChangeCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* Name;
  // Has to alter something DescribeImage prints and leave a single record, since the test undoes
  // one step and expects the starting state.
  std::function<void(DocumentTest&, TImage*)> Change;
  bool Heading = false;  // on a heading image
};
// By name: gtest would print the case's bytes, its padding among them.
void PrintTo(const TChangeCase& c, std::ostream* out) { *out << c.Name; }

// Counts the list's begin, end and change notices. Watch is called after the change under test, so
// the counts cover undo and redo alone.
class UndoRoundTrip : public DocumentTest, public testing::WithParamInterface<TChangeCase> {
 protected:
  void OnBegin(TObject*) { ++Begins; }
  void OnEnd(TObject*) { ++Ends; }
  void OnChange(TObject*, int32_t) { ++Deliveries; }
  void Watch() {
    List->Changes->AddBeginUpdateHandler(MakeMethod(this, &UndoRoundTrip::OnBegin));
    List->Changes->AddEndUpdateHandler(MakeMethod(this, &UndoRoundTrip::OnEnd));
    List->Changes->AddChangeHandler(MakeMethod(this, &UndoRoundTrip::OnChange));
  }
  void ExpectOneBracket(const char* step) {
    EXPECT_EQ(Begins, 1) << step;
    EXPECT_EQ(Ends, 1) << step;
    EXPECT_EQ(Deliveries, 1) << step;
    // Cleared so that the next step is counted from zero.
    Begins = Ends = Deliveries = 0;
  }
  int Begins = 0, Ends = 0, Deliveries = 0;
};

// Undo, redo and undo again give back exactly the states before and after the
// change, each step in one bracket of the document list with one delivery.
TEST_P(UndoRoundTrip, RestoresExactStates) {
  // Turning the image into a heading one is itself a recorded change, so the history is emptied
  // again before the case runs.
  if (GetParam().Heading) {
    Image->SetIsHeading(true);
    History()->ClearUndo();
  }
  const std::string before = DescribeImage(Image);
  GetParam().Change(*this, Image);
  const std::string after = DescribeImage(Image);
  // Without a visible difference the comparisons below would pass and prove nothing.
  ASSERT_NE(before, after);
  ASSERT_TRUE(History()->CanUndo());
  Watch();
  History()->Undo();
  EXPECT_EQ(DescribeImage(Image), before);
  ExpectOneBracket("undo");
  History()->Redo();
  EXPECT_EQ(DescribeImage(Image), after);
  ExpectOneBracket("redo");
  // A second undo shows that redo left the record fit to be used again, with the objects it swaps
  // back in their places.
  History()->Undo();
  EXPECT_EQ(DescribeImage(Image), before);
  ExpectOneBracket("second undo");
}

TPixels* Pattern(int32_t w, int32_t h, uint32_t seed) { return MakePicture(w, h, seed); }

// The entries do not depend on one another: SetUp builds a new document for each, with phases of
// 3, 2 and 1 frames. Frame 1 of phase 0, which many of them change, is 7 x 4 pixels.
const TChangeCase ChangeCases[] = {
    {"SetupNewPicture",
     [](DocumentTest&, TImage* im) {
       std::unique_ptr<TPixels> p(Pattern(9, 3, 77));
       std::unique_ptr<TPixels> paper(Pattern(2, 2, 78));
       TFrame* f = im->GetPhase(0)->GetFrame(1);
       f->Setup(p.get(), 0x00FF00, TPoint{4, 1}, paper.get());
     }},
    {"SetupOwnPicture",
     [](DocumentTest&, TImage* im) {
       TFrame* f = im->GetPhase(0)->GetFrame(1);
       // Source and target are the same picture here, so Setup must not destroy the one while
       // reading the other.
       f->Setup(f->Picture.get(), 0x0000FF, TPoint{0, 0}, f->PaperPicture.get());
     }},
    {"SetPaper",
     [](DocumentTest&, TImage* im) {
       std::unique_ptr<TPixels> paper(Pattern(3, 3, 5));
       im->GetPhase(0)->GetFrame(1)->SetPaper(0x123456, paper.get());
     }},
    {"ClearPicture", [](DocumentTest&, TImage* im) { im->GetPhase(0)->GetFrame(1)->ClearPicture(); }},
    {"SetPictureRect",
     [](DocumentTest&, TImage* im) {
       std::unique_ptr<TPixels> src(Pattern(20, 20, 9));
       // The rectangle runs past the 7-pixel-wide picture: only columns 2 to 6 of rows 1 and 2 lie
       // inside it.
       im->GetPhase(0)->GetFrame(1)->SetPictureRect(src.get(), TRect{2, 1, 30, 3});
     }},
    {"SetHotSpot",
     [](DocumentTest&, TImage* im) {
       im->GetPhase(0)->GetFrame(1)->SetHotSpot(TPoint{-3, 40});
     }},
    {"SetDelay", [](DocumentTest&, TImage* im) { im->GetPhase(0)->GetFrame(1)->SetDelay(1234.5); }},
    {"InsertNewFrame",
     [](DocumentTest&, TImage* im) { im->GetPhase(0)->InsertNewFrame(0, nfCopyPreceding); }},
    {"DeleteFrames", [](DocumentTest&, TImage* im) { im->GetPhase(0)->DeleteFrames(0, 2); }},
    {"MoveFrames", [](DocumentTest&, TImage* im) { im->GetPhase(0)->MoveFrames(0, 3, 2); }},
    {"InsertNewPhase", [](DocumentTest&, TImage* im) { im->InsertNewPhase(1, true, nfCopyFollowing); }},
    {"DeletePhasesWrapping", [](DocumentTest&, TImage* im) { im->DeletePhases(2, 2); }},
    {"DeletePhases", [](DocumentTest&, TImage* im) { im->DeletePhases(0, 2); }},
    {"MovePhases", [](DocumentTest&, TImage* im) { im->MovePhases(0, 3, 1); }},
    {"MovePhasesHeading", [](DocumentTest&, TImage* im) { im->MovePhases(2, 0, 2); }, true},
    {"DeletePhasesHeading", [](DocumentTest&, TImage* im) { im->DeletePhases(1, 3); }, true},
    {"ConvertPhasesToFrames", [](DocumentTest&, TImage* im) { im->ConvertPhasesToFrames(); }},
    {"ConvertFramesToPhases", [](DocumentTest&, TImage* im) { im->ConvertFramesToPhases(0, 2); }},
    {"ConvertFramesToPhasesWrapping", [](DocumentTest&, TImage* im) { im->ConvertFramesToPhases(2, 2); }},
    {"SetIsHeading", [](DocumentTest&, TImage* im) { im->SetIsHeading(true); }},
    {"SetZeroAngle", [](DocumentTest&, TImage* im) { im->SetZeroAngle(-90); }},
    {"SetIsLoop", [](DocumentTest&, TImage* im) { im->SetIsLoop(false); }},
    {"ReplaceFrames",
     [](DocumentTest&, TImage* im) {
       TPhase* phase = im->GetPhase(0);
       TUpdateScope scope(*phase->Changes);
       // Creating the record is enough to get it into the history, so nothing here deletes it. It
       // covers slots 1 and 2.
       auto* undo = new TPhaseReplaceFrameUndo(txtUndoMinimize, phase, 1, 2);
       for (int32_t i = 1; i < 3; ++i) {
         TFrame* old = phase->GetFrame(i);
         // One call for each slot of the range, in order. Null stands for a slot whose frame
         // stays, here slot 2; for slot 1 the record takes over the old frame.
         undo->AddFrame(i == 1 ? phase->TakeFrame(i) : nullptr);
         if (i == 1) {
           auto fresh = std::make_unique<TFrame>();
           // The old frame is still alive, since the record owns it now, and can be copied from.
           fresh->AssignFrame(old);
           fresh->SetHotSpot(TPoint{99, 99});
           phase->PutFrame(i, std::move(fresh));
         }
       }
       phase->Changes->Changed(dcPhaseStructure);
     }},
    {"ReplacePhasesWrapping",
     [](DocumentTest&, TImage* im) {
       TUpdateScope scope(*im->Changes);
       auto* undo = new TImageReplacePhaseUndo(txtUndoTransform, im, 2, 2);
       for (int32_t k = 0; k < 2; ++k) {
         // Start 2 and count 2 wrap round in three phases: k = 0 gives slot 2 and k = 1 gives slot
         // 0.
         int32_t slot = (2 + k) % 3;
         // TakePhase empties the slot, and PutPhase below has to fill it again before the change
         // is announced.
         undo->AddPhase(im->TakePhase(slot));
         auto fresh = std::make_unique<TPhase>();
         fresh->InsertNewFrame(0, nfBlank);
         im->PutPhase(slot, std::move(fresh));
       }
       im->Changes->Changed(dcPhaseStructure);
     }},
};

// Uses the case's name in place of a number, so that a failing change can be recognised and run
// alone.
INSTANTIATE_TEST_SUITE_P(EveryChange, UndoRoundTrip, testing::ValuesIn(ChangeCases),
                         [](const testing::TestParamInfo<TChangeCase>& info) { return info.param.Name; });

using DocumentUndoTest = DocumentTest;

TEST_F(DocumentUndoTest, SetupWithOwnPictureRecordsNoPictureCopy) {
  TFrame* f = Frame(0, 1);
  TPixels* picture = f->Picture.get();
  f->Setup(f->Picture.get(), 0x0000FF, TPoint{7, 7}, nullptr);
  // The item at Current is the record just made, the one Undo would take next.
  auto* undo = dynamic_cast<TFrameSetupUndo*>(History()->Items(History()->Current()));
  ASSERT_NE(undo, nullptr);
  EXPECT_FALSE(undo->SavePicture);
  EXPECT_EQ(undo->Picture, nullptr);
  History()->Undo();
  EXPECT_EQ(f->Picture.get(), picture);  // the same object, only colour, paper and hot spot went back
}

TEST_F(DocumentUndoTest, PictureRectUndoTellsTheDirtyRect) {
  TFrame* f = Frame(0, 1);
  std::unique_ptr<TPixels> src(MakePicture(20, 20, 3));
  f->SetPictureRect(src.get(), TRect{1, 1, 3, 2});
  int32_t seen = 0;
  TRect dirty;
  struct TWatcher {
    int32_t* Seen;
    TRect* Dirty;
    TImages* List;
    void OnChange(TObject*, int32_t flags) {
      *Seen |= flags;
      *Dirty = List->Changes->GetDirtyRect();
    }
  } watcher{&seen, &dirty, List};
  // Added after the painting, so that what it hears comes from the undo.
  List->Changes->AddChangeHandler(MakeMethod(&watcher, &TWatcher::OnChange));
  History()->Undo();
  EXPECT_EQ(seen & dcFramePicture, dcFramePicture);
  EXPECT_TRUE(IsRectInRect(dirty, TRect{1, 1, 3, 2}));
  // The watcher is a local object and the list lives on until TearDown, so its handler must not
  // stay behind.
  List->Changes->RemoveChangeHandler(MakeMethod(&watcher, &TWatcher::OnChange));
}

// A thin stroke across a big picture, put in through a working copy of the
// whole picture: the record keeps only the tiles the stroke crosses, and undo
// and redo still give back every byte of either side, over and over. Pixels
// of the rectangle beyond a smaller source are not changed and not kept.
TEST_F(DocumentUndoTest, PictureRectUndoKeepsOnlyTheTilesAChangeCrosses) {
  TFrame* f = Frame(0, 1);
  const int32_t w = 640, h = 480;
  // Replaces the picture directly, without a setter that would record it. The same seed then gives
  // an independent copy to compare with.
  f->Picture.reset(MakePicture(w, h, 5));
  History()->ClearUndo();
  const std::unique_ptr<TPixels> before(MakePicture(w, h, 5));
  auto working = std::make_unique<TPixels>(w, h);
  working->CopyFrom(0, 0, before.get());
  // One pixel in each column, from (0, 0) to (639, 479); x = 320 gives y = 153280 / 639 = 239.
  for (int32_t x = 0; x < w; ++x) *working->PixelAt(x, x * (h - 1) / (w - 1)) = TBGRA{1, 2, 3, 255};
  const int32_t tiles = (w / TFrameSetPictureRectUndo::TileSize) * (h / TFrameSetPictureRectUndo::TileSize);
  const auto same = [](const TPixels* a, const TPixels* b) {
    if (a->Width != b->Width || a->Height != b->Height) return false;
    for (int32_t y = 0; y < a->Height; ++y)
      if (std::memcmp(a->PixelAt(0, y), b->PixelAt(0, y), size_t(a->Width) * sizeof(TBGRA)) != 0)
        return false;
    return true;
  };

  f->SetPictureRect(working.get(), MakeSizeRect(w, h));
  auto* undo = dynamic_cast<TFrameSetPictureRectUndo*>(History()->Items(History()->Current()));
  ASSERT_NE(undo, nullptr);
  // The stroke falls less than one row per column, so within one tile's width it falls less than a
  // tile's height and touches at most two tiles. Over the whole width that makes 2 * w / TileSize.
  EXPECT_LE(undo->Tiles.size(), size_t(2 * w / TFrameSetPictureRectUndo::TileSize)) << "of " << tiles;
  // The second round catches a record that undo or redo has used up or altered.
  for (int round = 0; round < 2; ++round) {
    History()->Undo();
    EXPECT_TRUE(same(f->Picture.get(), before.get())) << "undo " << round;
    History()->Redo();
    EXPECT_TRUE(same(f->Picture.get(), working.get())) << "redo " << round;
  }

  // A source of half the width: the right half of the rectangle stays as it was.
  History()->ClearUndo();
  f->Picture.reset(MakePicture(w, h, 5));
  auto half = std::make_unique<TPixels>(w / 2, h);
  half->Fill(TRGBA{9, 9, 9, 255});
  f->SetPictureRect(half.get(), MakeSizeRect(w, h));
  undo = dynamic_cast<TFrameSetPictureRectUndo*>(History()->Items(History()->Current()));
  ASSERT_NE(undo, nullptr);
  // The source ends at column 320, so no kept tile may start there or further right.
  for (const auto& tile : undo->Tiles) EXPECT_LT(tile.At.X, w / 2);
  History()->Undo();
  EXPECT_TRUE(same(f->Picture.get(), before.get())) << "undo of the half-width source";
}

TEST_F(DocumentUndoTest, InsertUndoRestoresTheSelectionsOnBothSides) {
  TPhase* p = Phase(0);
  p->SetFrameSelection(TRangeSelection{0, 2, 1});
  History()->ClearUndo();
  // The phase holds three frames, so index 3 appends; the new frame becomes the selected one.
  p->InsertNewFrame(3, nfBlank);
  EXPECT_EQ(p->FrameSelection, (TRangeSelection{3, 1, 3}));
  p->SetFrameSelection(TRangeSelection{2, 1, 2});  // not recorded
  History()->Undo();
  EXPECT_EQ(p->FrameSelection, (TRangeSelection{0, 2, 1}));
  History()->Redo();
  // Redo brings back the selection in force when Undo ran, (2,1,2), not the (3,1,3) that the
  // insertion itself had set.
  EXPECT_EQ(p->FrameSelection, (TRangeSelection{2, 1, 2}));
}

// Converting moves the six frames into one phase without copying them, so pointers collected
// beforehand stay good. The joined phase also comes back as the same object after undo and redo.
TEST_F(DocumentUndoTest, ConvertRoundTripKeepsTheFrameObjects) {
  std::vector<TFrame*> frames;
  for (const auto& p : Image->Phases)
    for (TFrame* f : BorrowedSlots(p->Frames)) frames.push_back(f);
  Image->ConvertPhasesToFrames();
  ASSERT_EQ(Image->GetPhaseCount(), 1);
  TPhase* joined = Phase(0);
  EXPECT_EQ(BorrowedSlots(joined->Frames), frames);
  EXPECT_EQ(joined->FrameSelection, (TRangeSelection{0, 6, 0}));
  History()->Undo();
  History()->Redo();
  EXPECT_EQ(Phase(0), joined);
  EXPECT_EQ(BorrowedSlots(Phase(0)->Frames), frames);
}

// Works on phase 0 while phase 2 is selected: undoing a replacement must leave the selection
// there, not move it to the phase it restores.
TEST_F(DocumentUndoTest, ReplaceUndoDoesNotSelect) {
  Image->SetPhaseSelection(TRangeSelection{2, 1, 2});
  History()->ClearUndo();
  TPhase* phase = Phase(0);
  auto* undo = new TPhaseReplaceFrameUndo(txtUndoMinimize, phase, 0, 1);
  undo->AddFrame(phase->TakeFrame(0));
  phase->PutFrame(0, std::make_unique<TFrame>());
  History()->Undo();
  EXPECT_EQ(Image->PhaseSelection, (TRangeSelection{2, 1, 2}));
}

TEST_F(DocumentUndoTest, DestroyedFrameIsForgotten) {
  TFrame* f = Frame(0, 1);
  f->SetHotSpot(TPoint{50, 50});
  // Counts the records that point at the frame; one change has been made since the history was
  // emptied.
  EXPECT_EQ(f->UndoReferences, 1);
  auto* undo = dynamic_cast<TFrameUndo*>(History()->Items(History()->Current()));
  // A frame outside any document, destroyed while a record points at it.
  std::unique_ptr<TFrame> taken = Phase(0)->TakeFrame(1);
  // TakeFrame leaves an empty slot behind, which is removed so that the phase holds no null frame.
  // The local pointer is then the sole owner, and resetting it destroys the frame.
  Phase(0)->DeleteSlots(1, 1);
  taken.reset();
  // The record itself still belongs to the history; just its pointer to the frame has been
  // cleared, which lets Undo pass over it.
  EXPECT_EQ(undo->Frame, nullptr);
  History()->Undo();  // does nothing
}

// Phase 0 has three frames, so index 9 is out of range. The insertion has to throw before a record
// remains in the history, or a later undo would try to take back a change that never happened.
TEST_F(DocumentUndoTest, FailedChangeLeavesNoRecord) {
  const int32_t count = History()->Count();
  auto frame = std::make_unique<TFrame>();
  EXPECT_THROW(Phase(0)->InsertFrame(9, std::move(frame)), EListError);
  EXPECT_EQ(History()->Count(), count);
}

}  // namespace
