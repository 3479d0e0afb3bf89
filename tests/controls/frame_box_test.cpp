// The frame strip over the real Images: delays shown and typed (inline and
// in the input box), selection and moves, the rebuild on a phase change,
// the partial repaint of a painted thumbnail, and its look.
#include "controls/frame_box.h"

#include <gtest/gtest.h>

#include "foundation/texts/txt_consts.h"
#include "strip_fixture.h"

using namespace strip_test;

namespace {

// Remembers the client area of every paint.
class TRecordingFrameBox : public TFrameBox {
 public:
  using TFrameBox::TFrameBox;
  void PaintClient(TPixels* pixels) override {
    Painted.push_back(MakeBounds(-pixels->Origin.X, -pixels->Origin.Y, pixels->Width, pixels->Height));
    TFrameBox::PaintClient(pixels);
  }
  std::vector<TRect> Painted;
};

class FrameBoxTest : public StripTest {
 protected:
  // An image of two phases, 4 and 2 frames; the first phase current.
  TImage* Document() {
    TImage* image = AddImage("Walk", {4, 2});
    Images->SetPhaseSelection({0, 1, 0});
    Images->SetFrameSelection({0, 1, 0});
    return image;
  }
  template <typename T = TFrameBox>
  T* MakeBox(int32_t width = 300) {
    T* box = Place<T>(10, 10, width, 99);
    int32_t w = 0, h = 0;
    box->GetPreferredSize(w, h);
    box->SetHeight(h);
    return box;
  }
  TPhase* Phase() const { return Images->CurrentPhase; }
  std::vector<double> Delays() const {
    std::vector<double> d;
    for (const auto& f : Phase()->Frames) d.push_back(f->Delay);
    return d;
  }
  static TPoint DelayPoint(const TFrameBox* box, int32_t i) {
    const TRect& r = box->Items[size_t(i)].DelayRect;
    return {(r.Left + r.Right) / 2 + box->Offset.X, (r.Top + r.Bottom) / 2};
  }
  static TPoint ThumbPoint(const TFrameBox* box, int32_t i) {
    const TRect& r = box->Items[size_t(i)].ThumbFrameRect;
    return {(r.Left + r.Right) / 2 + box->Offset.X, (r.Top + r.Bottom) / 2};
  }
};

TEST_F(FrameBoxTest, DelaysShowRoundedAndTypedOnesAreClampedOnEverySelectedFrame) {
  Document();
  Phase()->Frames[1]->Delay = 33.4;
  Phase()->Frames[2]->Delay = 33.5;
  TFrameBox* box = MakeBox();
  ASSERT_EQ(box->Items.size(), 4u);
  EXPECT_EQ(box->Items[1].Text, "33");
  EXPECT_EQ(box->Items[2].Text, "34");
  EXPECT_EQ(box->Items[0].ThumbFrameRect, (TRect{2, 2, 100, 68}));
  EXPECT_EQ(box->Items[0].Rect.Right - box->Items[1].Rect.Left, 2);  // neighbours overlap by 2 pixels
  struct Case {
    const char* Text;
    double Delay;
  };
  const Case cases[] = {{"250", 250}, {"2000000", 1000000}, {"no digits", 0},
                        {"-40", 0},   {"75 ms", 75},        {"0", 0}};
  Images->SetFrameSelection({1, 2, 1});
  for (const Case& c : cases) {
    box->ApplyDelayText(c.Text);
    EXPECT_EQ(Delays(), (std::vector<double>{100, c.Delay, c.Delay, 130})) << c.Text;
  }
  EXPECT_EQ(box->Items[1].Text, "0");  // the strip follows the delays
}

TEST_F(FrameBoxTest, InlineEditOpensOnTheDelayTextAndOnADigit) {
  Document();
  TFrameBox* box = MakeBox();
  box->SetFocus();
  ASSERT_TRUE(box->Focused());
  // A click on the delay text of frame 2 selects it and opens the edit with
  // the delay selected.
  const TPoint p = DelayPoint(box, 2);
  Click(box, p.X, p.Y);
  EXPECT_EQ(Images->FrameSelection, (TRangeSelection{2, 1, 2}));
  ASSERT_TRUE(box->IsEditing);
  EXPECT_TRUE(box->Edit->Focused());
  EXPECT_EQ(box->Edit->Text(), "120");
  EXPECT_EQ(box->Edit->SelLength(), 3);
  // Typed over, Enter applies it.
  SendSyntheticKey(box->Edit, '7', "7");
  SendSyntheticKey(box->Edit, '5', "5");
  SendSyntheticKey(box->Edit, VK_RETURN, "\r");
  EXPECT_FALSE(box->IsEditing);
  EXPECT_TRUE(box->Focused());
  EXPECT_EQ(Phase()->Frames[2]->Delay, 75.0);
  // A digit opens the edit with that digit, the caret after it; at most 15
  // characters fit.
  Key(box, '4');
  ASSERT_TRUE(box->IsEditing);
  EXPECT_EQ(box->Edit->Text(), "4");
  EXPECT_EQ(box->Edit->SelStart(), 1);
  for (int i = 0; i < 20; ++i) SendSyntheticKey(box->Edit, '9', "9");
  EXPECT_EQ(box->Edit->Text().size(), 15u);
  // A change of the current phase rebuilds the strip and closes the edit.
  // Its bracket opens while the old phase is current, so the typed delay
  // lands there first.
  Images->SetPhaseSelection({1, 1, 1});
  EXPECT_FALSE(box->IsEditing);
  EXPECT_FALSE(box->Edit->Visible());
  EXPECT_EQ(box->Items.size(), 2u);
  EXPECT_EQ(Images->GetImage(0)->GetPhase(0)->Frames[2]->Delay, 1000000.0);
  // A change announced outside any bracket ends the edit without applying it.
  box->SetFocus();
  Key(box, '8');
  ASSERT_TRUE(box->IsEditing);
  Images->CurrentImage->PhaseSelection = TRangeSelection{0, 1, 0};
  Images->CurrentImage->Changes->Changed(dcImagePhaseSelection);
  EXPECT_FALSE(box->IsEditing);
  EXPECT_EQ(box->Items.size(), 4u);
  EXPECT_EQ(Images->GetImage(0)->GetPhase(1)->Frames[0]->Delay, 100.0);
  EXPECT_EQ(Images->GetImage(0)->GetPhase(0)->Frames[2]->Delay, 1000000.0);
}

TEST_F(FrameBoxTest, WithSeveralFramesSelectedTheInputBoxSetsThemAll) {
  Document();
  TFrameBox* box = MakeBox();
  box->SetFocus();
  Images->SetFrameSelection({1, 3, 1});
  std::string caption, prompt, offered;
  SetInputResponder([&](const std::string& c, const std::string& p, std::string& value) {
    caption = c, prompt = p, offered = value;
    value = "45";
    return true;
  });
  Key(box, '4');
  EXPECT_FALSE(box->IsEditing);
  EXPECT_EQ(caption, txtDelayCaption);
  EXPECT_EQ(prompt, txtDelayPrompt);
  EXPECT_EQ(offered, "4");
  EXPECT_EQ(Delays(), (std::vector<double>{100, 45, 45, 45}));
  // Cancelled: nothing changes.
  SetInputResponder([](const std::string&, const std::string&, std::string& value) {
    value = "1";
    return false;
  });
  box->StartEdit(true, {});
  EXPECT_EQ(Delays(), (std::vector<double>{100, 45, 45, 45}));
  // Escape keeps the current frame alone.
  EXPECT_NE(box->Perform(CM_WANTSPECIALKEY, VK_ESCAPE), 0);
  Key(box, VK_ESCAPE);
  EXPECT_EQ(Images->FrameSelection, (TRangeSelection{1, 1, 1}));
}

TEST_F(FrameBoxTest, DraggedFramesMoveAsOneUndoStepAndNotOntoThemselves) {
  TImage* image = Document();
  TFrameBox* box = MakeBox(420);
  const std::vector<TFrame*> order = BorrowedSlots(Phase()->Frames);
  Images->SetFrameSelection({1, 2, 1});
  // Inside or just after the moved block: nothing.
  for (int32_t x : {ThumbPoint(box, 1).X - 30, ThumbPoint(box, 1).X + 20, ThumbPoint(box, 2).X + 40}) {
    Press(box, ThumbPoint(box, 1).X, 30);
    Move(box, x, 40);
    ASSERT_EQ(box->State, 2);
    Release(box, x, 40);
    EXPECT_EQ(BorrowedSlots(Phase()->Frames), order) << x;
  }
  EXPECT_EQ(image->History->Count(), 0);
  // To the front.
  Press(box, ThumbPoint(box, 2).X, 30);
  Move(box, 3, 40);
  EXPECT_EQ(box->DropIndex, 0);
  Release(box, 3, 40);
  EXPECT_EQ(BorrowedSlots(Phase()->Frames), (std::vector<TFrame*>{order[1], order[2], order[0], order[3]}));
  EXPECT_EQ(Images->FrameSelection.First, 0);
  EXPECT_EQ(Images->FrameSelection.Count, 2);
  EXPECT_EQ(image->History->Count(), 1);
  image->History->Undo();
  EXPECT_EQ(BorrowedSlots(Phase()->Frames), order);
  // The wheel scrolls within the row.
  TFrameBox* narrow = Place<TFrameBox>(10, 200, 150, 99);
  for (int i = 0; i < 10; ++i) Wheel(narrow, -120);
  EXPECT_EQ(narrow->Offset.X, narrow->ClientWidth() - narrow->ContentSize.cx);
  EXPECT_EQ(narrow->HorzBar->Position, -narrow->Offset.X);
  for (int i = 0; i < 10; ++i) Wheel(narrow, 120);
  EXPECT_EQ(narrow->Offset.X, 0);
}

TEST_F(FrameBoxTest, AStrokeRepaintsOnlyTheMappedPartOfTheThumbnail) {
  Document();
  // 192 x 128 pictures: thumbnails at half size.
  for (const auto& f : Phase()->Frames) {
    f->Picture->SetSize(192, 128);
    f->Picture->Fill(MakeRGBA(255, 255, 255, 255));
  }
  Images->Changes->Changed(dcAll);
  auto* box = MakeBox<TRecordingFrameBox>();
  Images->SetFrameSelection({1, 1, 1});
  const TFrameBoxItem& item = box->Items[1];
  ASSERT_EQ(item.ThumbRect.Width(), 96);
  Application->ProcessMessages();
  box->Painted.clear();
  TPixels stroke(192, 128);
  stroke.Fill(TRGBA{255, 0, 0, 255});
  Phase()->Frames[1]->SetPictureRect(&stroke, TRect{20, 10, 40, 30});
  Application->ProcessMessages();
  ASSERT_EQ(box->Painted.size(), 1u);
  const TRect expected{item.ThumbRect.Left + 10, item.ThumbRect.Top + 5, item.ThumbRect.Left + 21,
                       item.ThumbRect.Top + 16};
  EXPECT_EQ(box->Painted[0], expected);
  // Inside an update bracket the strip shows what it painted last, without
  // the stroke; it is painted again once the bracket closes.
  const auto last = Paint(box);
  box->Painted.clear();
  Images->Changes->BeginUpdate();
  Phase()->Frames[1]->SetPictureRect(&stroke, TRect{0, 0, 192, 128});
  auto during = Paint(box);
  EXPECT_TRUE(box->NeedsRepaint);
  const size_t bytes = size_t(last->Bits.Size);
  EXPECT_EQ(std::memcmp(during->Bits.Memory, last->Bits.Memory, bytes), 0);
  Images->Changes->EndUpdate();
  EXPECT_FALSE(box->NeedsRepaint);
  Application->ProcessMessages();
  ASSERT_FALSE(box->Painted.empty());
  EXPECT_EQ(box->Painted.back(), box->ClientRect());
  EXPECT_NE(std::memcmp(Paint(box)->Bits.Memory, last->Bits.Memory, bytes), 0) << "the stroke shows";
}

TEST_F(FrameBoxTest, LooksFocusedAndUnfocused) {
  Document();
  TFrameBox* box = MakeBox(240);
  Images->SetFrameSelection({0, 2, 1});
  box->SetFocus();
  ExpectGolden(*Paint(box), "frame_box_focused");
  Form->SetFocus();
  ExpectGolden(*Paint(box), "frame_box_unfocused");
}

}  // namespace
