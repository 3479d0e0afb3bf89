/*
 * Checks how change notices climb from a frame through its phase and image to the document list,
 * and how update brackets gather them. The fixture hangs logging handlers on one frame and on its
 * parents, with begin and end handlers on the list, so a single ordered log shows who was told,
 * with which flags and when. The tests compare that log, the image's modified mark and the dirty
 * rectangle.
 */
#include "document/document_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document_fixture.h"

using namespace document_test;

namespace {

class ChangesTest : public DocumentTest {
 public:
  void SetUp() override {
    DocumentTest::SetUp();
    Frame(0, 1)->Changes->AddChangeHandler(MakeMethod(this, &ChangesTest::OnFrame));
    Phase(0)->Changes->AddChangeHandler(MakeMethod(this, &ChangesTest::OnPhase));
    Image->Changes->AddChangeHandler(MakeMethod(this, &ChangesTest::OnImage));
    List->Changes->AddChangeHandler(MakeMethod(this, &ChangesTest::OnList));
    List->Changes->AddBeginUpdateHandler(MakeMethod(this, &ChangesTest::OnBegin));
    List->Changes->AddEndUpdateHandler(MakeMethod(this, &ChangesTest::OnEnd));
  }
  void Log(const char* who, int32_t flags) {
    Heard.push_back(std::string(who) + ":" + std::to_string(flags));
  }
  void OnFrame(TObject*, int32_t flags) { Log("frame", flags); }
  void OnPhase(TObject*, int32_t flags) { Log("phase", flags); }
  void OnImage(TObject*, int32_t flags) { Log("image", flags); }
  void OnList(TObject*, int32_t flags) {
    Log("list", flags);
    // Read during the delivery and copied, so that a test can compare it after the bracket has
    // closed.
    Dirty = List->Changes->GetDirtyRect();
  }
  void OnBegin(TObject* sender) {
    EXPECT_EQ(sender, List);
    Heard.push_back("begin");
  }
  void OnEnd(TObject*) { Heard.push_back("end"); }

  std::vector<std::string> Heard;
  TRect Dirty;
};

TEST_F(ChangesTest, HotSpotIsToldUpTheTreeOnce) {
  Image->IsModified = false;
  Frame(0, 1)->SetHotSpot(TPoint{30, 30});
  EXPECT_EQ(Heard, (std::vector<std::string>{"begin", "frame:16", "phase:16", "image:16", "list:16", "end"}));
  EXPECT_TRUE(Image->IsModified);
}

TEST_F(ChangesTest, SelectionMarksNothingAndKeepsThumbnails) {
  Image->IsModified = false;
  TPixels* thumbnail = Frame(0, 1)->GetThumbnail();
  Phase(0)->SetFrameSelection(TRangeSelection{0, 1, 0});
  EXPECT_FALSE(Image->IsModified);
  // Compares the pointer, not the pixels: the cached thumbnail has to survive a change of
  // selection.
  EXPECT_EQ(Frame(0, 1)->Thumbnail.get(), thumbnail);
  EXPECT_EQ(Phase(0)->CurrentFrame, Frame(0, 0));
  EXPECT_EQ(List->CurrentFrame, Frame(0, 0));
}

TEST_F(ChangesTest, PaintingInsideOneBracketIsToldOnceWithTheUnion) {
  std::unique_ptr<TPixels> src(MakePicture(10, 10, 2));
  {
    TUpdateScope scope(*List->Changes);
    Frame(0, 1)->SetPictureRect(src.get(), TRect{0, 0, 1, 1});
    Frame(1, 0)->SetPictureRect(src.get(), TRect{3, 2, 4, 4});
    // The list stays silent while the scope is open; its notice goes out when the scope ends.
    EXPECT_EQ(std::count(Heard.begin(), Heard.end(), "list:2"), 0);
  }
  // Each image level tells its own handlers; the list gathers both and tells once.
  EXPECT_EQ(std::count(Heard.begin(), Heard.end(), "list:2"), 1);
  EXPECT_EQ(std::count(Heard.begin(), Heard.end(), "begin"), 1);
  EXPECT_EQ(Heard.back(), "end");
  // The smallest rectangle round (0,0)-(1,1) and (3,2)-(4,4), although the two paintings went to
  // frames of different phases.
  EXPECT_EQ(Dirty, (TRect{0, 0, 4, 4}));
  // The next bracket starts a new rectangle.
  Frame(0, 1)->SetPictureRect(src.get(), TRect{5, 1, 6, 2});
  EXPECT_EQ(Dirty, (TRect{5, 1, 6, 2}));
}

// The frame has no owner, so its notice has nowhere to climb and the fixture's log stays empty.
TEST_F(ChangesTest, LoneFrameTellsOnlyItsOwnHandlers) {
  TFrame frame;
  int32_t heard = 0;
  struct TCounter {
    int32_t* Heard;
    void On(TObject*, int32_t flags) { *Heard |= flags; }
  } counter{&heard};
  frame.Changes->AddChangeHandler(MakeMethod(&counter, &TCounter::On));
  frame.SetDelay(5);
  EXPECT_EQ(heard, dcFrameDelay);
  EXPECT_TRUE(Heard.empty());
}

}  // namespace
