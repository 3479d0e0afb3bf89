// The phase control over the real Images: the list of an ordinary image and
// the ring of a heading image, selection by mouse and keys (wrapping on the
// ring), moves (none with a modifier held in a list), turning and typing the
// zero angle, the edit that a change of the current image drops, the partial
// thumbnail repaint, and its look.
#include "controls/phase_box.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "strip_fixture.h"

using namespace strip_test;

namespace {

class TRecordingPhaseBox : public TPhaseBox {
 public:
  using TPhaseBox::TPhaseBox;
  void PaintClient(TPixels* pixels) override {
    Painted.push_back(MakeBounds(-pixels->Origin.X, -pixels->Origin.Y, pixels->Width, pixels->Height));
    TPhaseBox::PaintClient(pixels);
  }
  std::vector<TRect> Painted;
};

// The mouse handlers called with any keys held, Alt among them.
class TPressablePhaseBox : public TPhaseBox {
 public:
  using TPhaseBox::MouseDown;
  using TPhaseBox::MouseMove;
  using TPhaseBox::MouseUp;
  using TPhaseBox::TPhaseBox;
};

class PhaseBoxTest : public StripTest {
 protected:
  template <typename T = TPhaseBox>
  T* MakeBox(int32_t size = 130) {
    return Place<T>(10, 10, size, size);
  }
  // The middle of phase I's sector on the ring.
  static TPoint OnRing(const TPhaseBox* box, int32_t i) {
    const int32_t n = Images->CurrentImage->GetPhaseCount();
    const double a = box->Direction(i, n) * M_PI / 180.0, r = (box->R1 + box->R2) / 2.0;
    const TPoint c = box->Center();
    return {c.X + int32_t(std::lround(std::sin(a) * r)), c.Y - int32_t(std::lround(std::cos(a) * r))};
  }
  static TPoint RowPoint(const TPhaseBox* box, int32_t i) {
    const TRect& r = box->Items[size_t(i)].Rect;
    return {60, (r.Top + r.Bottom) / 2 + box->Offset.Y};
  }
  TRangeSelection Selection() const { return Images->CurrentImage->PhaseSelection; }
};

TEST_F(PhaseBoxTest, ListRowsSelectByMouseAndKeysAndScrollWithinTheContent) {
  AddImage("List", std::vector<int32_t>(12, 1));
  TPhaseBox* box = MakeBox();
  box->SetFocus();
  ASSERT_EQ(box->Items.size(), 12u);
  EXPECT_EQ(box->Items[0].Text, txtPhaseLabel + " 1");
  EXPECT_EQ(box->Items[0].ThumbFrameRect.Width(), 26);
  EXPECT_EQ(box->Items[0].ThumbFrameRect.Height(), 18);
  const int32_t rowHeight = box->Items[0].Rect.Height();
  EXPECT_EQ(box->Items[1].Rect.Top, rowHeight);
  struct Step {
    int32_t Click;
    bool Shift;
    uint16_t Key;
    TRangeSelection Expected;
  };
  const Step steps[] = {
      {2, false, 0, {2, 1, 2}},        {4, true, 0, {2, 3, 4}},          {-1, true, VK_UP, {2, 2, 3}},
      {-1, false, VK_DOWN, {4, 1, 4}}, {-1, false, VK_END, {11, 1, 11}}, {-1, false, VK_HOME, {0, 1, 0}},
      {-1, false, VK_LEFT, {0, 1, 0}},  // no sideways keys in a list
  };
  for (const Step& s : steps) {
    if (s.Click >= 0) {
      const TPoint p = RowPoint(box, s.Click);
      Click(box, p.X, p.Y, s.Shift);
    } else {
      Key(box, s.Key, s.Shift);
    }
    EXPECT_EQ(Selection(), s.Expected) << "click " << s.Click << " key " << s.Key;
  }
  // Page Down goes about a page of rows on and shows the row.
  Key(box, VK_NEXT);
  const int32_t paged = Selection().Current;
  EXPECT_GT(paged, 1);
  EXPECT_LT(paged, 12);
  const TRect shown = OffsetRectByPoint(box->Items[size_t(paged)].Rect, box->Offset);
  EXPECT_GE(shown.Top, 0);
  EXPECT_LE(shown.Bottom, box->ClientHeight());
  Key(box, VK_PRIOR);
  EXPECT_LT(Selection().Current, paged);
  // The wheel and the scroll bar stay within the list.
  for (int i = 0; i < 20; ++i) Wheel(box, -120);
  EXPECT_EQ(box->Offset.Y, box->ClientHeight() - box->ContentSize.cy);
  EXPECT_EQ(box->VertBar->Position, -box->Offset.Y);
  for (int i = 0; i < 20; ++i) Wheel(box, 120);
  EXPECT_EQ(box->Offset.Y, 0);
}

TEST_F(PhaseBoxTest, RingHitsPhasesOnlyBetweenItsCirclesAndSelectionsWrap) {
  AddImage("Ring", {1, 1, 1, 1}, true);
  TPhaseBox* box = MakeBox();
  const TPoint c = box->Center();
  struct AngleCase {
    int32_t DX, DY;
    double Angle;
  };
  for (const AngleCase& a : {AngleCase{0, -10, 0}, AngleCase{10, 0, 90}, AngleCase{0, 10, 180},
                             AngleCase{-10, 0, 270}, AngleCase{0, 0, 0}})
    EXPECT_DOUBLE_EQ(box->PointerAngle(c.X + a.DX, c.Y + a.DY), a.Angle) << a.DX << "," << a.DY;
  // The hole and the outside select nothing.
  EXPECT_EQ(box->ItemAt(c.X, c.Y - box->R1 / 2), -1);
  EXPECT_EQ(box->ItemAt(c.X, c.Y - box->R2 - 2), -1);
  EXPECT_EQ(box->ItemAt(OnRing(box, 2).X, OnRing(box, 2).Y), 2);
  Click(box, c.X + 2, c.Y - box->R1 / 2);
  EXPECT_EQ(Selection(), (TRangeSelection{0, 1, 0}));
  box->SetFocus();
  struct Step {
    int32_t Click;
    bool Shift;
    uint16_t Key;
    TRangeSelection Expected;
  };
  const Step steps[] = {
      {3, false, 0, {3, 1, 3}},         {-1, true, VK_RIGHT, {3, 2, 0}},  // clockwise across phase 0
      {-1, true, VK_RIGHT, {3, 3, 1}},                                    // and on
      {-1, false, VK_RIGHT, {2, 1, 2}},                                   // after the selection, wrapping
      {-1, false, VK_LEFT, {1, 1, 1}},  {-1, false, VK_LEFT, {0, 1, 0}},
      {-1, false, VK_LEFT, {3, 1, 3}},  // wraps to the last
      {-1, true, VK_LEFT, {3, 4, 2}},   // the phase just before the anchor closes the ring
      {1, true, 0, {3, 3, 1}},
  };
  for (const Step& s : steps) {
    if (s.Click >= 0)
      Click(box, OnRing(box, s.Click).X, OnRing(box, s.Click).Y, s.Shift);
    else
      Key(box, s.Key, s.Shift);
    EXPECT_EQ(Selection(), s.Expected) << "click " << s.Click << " key " << s.Key;
  }
  // Wrapped selections count as selected on both sides of phase 0.
  EXPECT_TRUE(box->IsPhaseSelected(0) && box->IsPhaseSelected(3) && box->IsPhaseSelected(1));
  EXPECT_FALSE(box->IsPhaseSelected(2));
}

TEST_F(PhaseBoxTest, TurningTheZeroAngleShowsTenthsAndRecordsOneUndoStep) {
  TImage* image = AddImage("Ring", {1, 1, 1, 1, 1, 1, 1, 1}, true);
  TPhaseBox* box = MakeBox();
  const TPoint c = box->Center();
  const TPoint start = OnRing(box, 0);  // straight up
  Press(box, start.X, start.Y);
  ASSERT_EQ(box->State, 2);
  // A small move with Ctrl held turns; the angle follows the pointer in tenths.
  box->Perform(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(start.X + 7, start.Y));
  ASSERT_EQ(box->State, 4);
  const double expected = std::round(box->PointerAngle(start.X + 7, start.Y) * 10) / 10;
  EXPECT_DOUBLE_EQ(box->LiveZeroAngle, expected);
  EXPECT_EQ(box->ZeroAngleText, FormatDegrees(expected, 1, false));
  EXPECT_DOUBLE_EQ(std::round(box->LiveZeroAngle * 10), box->LiveZeroAngle * 10);
  EXPECT_EQ(image->ZeroAngle, 0.0);  // nothing stored while turning
  box->Perform(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(c.X + 30, c.Y));
  EXPECT_DOUBLE_EQ(box->LiveZeroAngle, 90.0);
  box->Perform(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(c.X - 30, c.Y + 1));
  const double last = box->LiveZeroAngle;
  EXPECT_NEAR(last, 268.1, 0.05);
  Release(box, c.X - 30, c.Y + 1);
  EXPECT_EQ(box->State, 0);
  EXPECT_DOUBLE_EQ(image->ZeroAngle, last);
  EXPECT_EQ(image->History->Count(), 1);
  image->History->Undo();
  EXPECT_EQ(image->ZeroAngle, 0.0);
}

TEST_F(PhaseBoxTest, TypedAnglesAreClampedAndNormalised) {
  TImage* image = AddImage("Ring", {1, 1, 1}, true);
  TPhaseBox* box = MakeBox();
  struct Case {
    const char* Text;
    double Angle;
  };
  const Case cases[] = {{"400", 40}, {"-90", 270}, {"no digits", 0},  {"12.5", 12.5},
                        {"7300", 0}, {"-7300", 0}, {"359.95", 359.95}};
  for (const Case& c : cases) {
    image->SetZeroAngle(123);
    box->ApplyZeroAngleText(c.Text);
    EXPECT_DOUBLE_EQ(image->ZeroAngle, c.Angle) << c.Text;
  }
  // The locale's decimal separator is read and shown; the degree sign is UTF-8.
  const char saved = DecimalSeparator;
  DecimalSeparator = ',';
  box->ApplyZeroAngleText("12,5");
  EXPECT_DOUBLE_EQ(image->ZeroAngle, 12.5);
  EXPECT_EQ(box->ZeroAngleText, "12,5\xC2\xB0");
  DecimalSeparator = saved;
  // Typed inline: a digit opens the edit in the box, Enter applies.
  box->SetFocus();
  Key(box, '4');
  ASSERT_TRUE(box->IsEditing);
  EXPECT_EQ(box->Edit->Text(), "4");
  EXPECT_EQ(box->Edit->BoundsRect(), InflateRectXY(box->ZeroAngleRect, -1, -1));
  SendSyntheticKey(box->Edit, '5', "5");
  SendSyntheticKey(box->Edit, VK_RETURN, "\r");
  EXPECT_FALSE(box->IsEditing);
  EXPECT_EQ(image->ZeroAngle, 45.0);
  EXPECT_EQ(box->ZeroAngleText, FormatDegrees(45, 1, false));
  // Without the focus the input box asks.
  Form->SetFocus();
  SetInputResponder([](const std::string& caption, const std::string&, std::string& value) {
    EXPECT_EQ(caption, txtZeroAngleDialogCaption);
    value = "-45";
    return true;
  });
  box->StartEdit(false, {});
  EXPECT_EQ(image->ZeroAngle, 315.0);
}

TEST_F(PhaseBoxTest, AnOpenEditIsDroppedWhenTheCurrentImageChanges) {
  TImage* first = AddImage("First", {1, 1}, true);
  TImage* second = AddImage("Second", {1, 1}, true);
  TPhaseBox* box = MakeBox();
  box->SetFocus();
  Key(box, '9');
  ASSERT_TRUE(box->IsEditing);
  ASSERT_TRUE(box->Edit->Focused());
  // The current image changes outside any bracket while the edit keeps the focus.
  Images->ImageSelection = TRangeSelection{0, 1, 0};
  Images->Changes->Changed(dcImagesImageSelection);
  ASSERT_EQ(Images->CurrentImage, first);
  EXPECT_FALSE(box->IsEditing);
  EXPECT_FALSE(box->Edit->Visible());
  SendSyntheticKey(box, VK_RETURN, "\r");
  EXPECT_EQ(first->ZeroAngle, 0.0);
  EXPECT_EQ(second->ZeroAngle, 0.0);
}

TEST_F(PhaseBoxTest, DraggingOnTheRingMovesThePhasesAsOneUndoStep) {
  TImage* image = AddImage("Ring", {1, 1, 1, 1, 1, 1}, true);
  TPhaseBox* box = MakeBox();
  const std::vector<TPhase*> order = BorrowedSlots(image->Phases);
  Images->SetPhaseSelection({5, 2, 5});  // phases 5 and 0
  // Dropped where it started: nothing.
  Press(box, OnRing(box, 5).X, OnRing(box, 5).Y);
  Move(box, OnRing(box, 5).X + 20, OnRing(box, 5).Y + 20);
  Move(box, OnRing(box, 5).X, OnRing(box, 5).Y);
  ASSERT_EQ(box->State, 3);
  EXPECT_EQ(box->DropIndex, 5);
  Release(box, OnRing(box, 5).X, OnRing(box, 5).Y);
  EXPECT_EQ(BorrowedSlots(image->Phases), order);
  EXPECT_EQ(image->History->Count(), 0);
  // The right button selects but never drags.
  Press(box, OnRing(box, 3).X, OnRing(box, 3).Y, false, mbRight);
  Move(box, OnRing(box, 1).X, OnRing(box, 1).Y, false, mbRight);
  EXPECT_EQ(box->State, 0);
  Release(box, OnRing(box, 1).X, OnRing(box, 1).Y, false, mbRight);
  EXPECT_EQ(Selection(), (TRangeSelection{3, 1, 3}));
  // Phase 3 to where phase 1 is.
  Press(box, OnRing(box, 3).X, OnRing(box, 3).Y);
  Move(box, OnRing(box, 1).X, OnRing(box, 1).Y);
  EXPECT_EQ(box->DropIndex, 1);
  Release(box, OnRing(box, 1).X, OnRing(box, 1).Y);
  EXPECT_EQ(image->Phases[1].get(), order[3]);
  EXPECT_EQ(Selection().First, 1);
  EXPECT_EQ(image->History->Count(), 1);
}

// In a list a modifier held while dragging starts no move: the release
// selects the phase under the pointer, Shift extending.
TEST_F(PhaseBoxTest, DraggingWithAModifierInAListOnlySelects) {
  TImage* image = AddImage("List", std::vector<int32_t>(6, 1));
  auto* box = MakeBox<TPressablePhaseBox>();
  const std::vector<TPhase*> order = BorrowedSlots(image->Phases);
  struct Case {
    TShiftStateFlag Held;
    TRangeSelection Expected;
  };
  const Case cases[] = {{ssShift, {1, 4, 4}}, {ssCtrl, {4, 1, 4}}, {ssAlt, {4, 1, 4}}};
  for (const Case& c : cases) {
    Images->SetPhaseSelection({1, 1, 1});
    const TPoint from = RowPoint(box, 1), to = RowPoint(box, 4);
    box->MouseDown(mbLeft, TShiftState{ssLeft}, from.X, from.Y);
    box->MouseMove(TShiftState{c.Held, ssLeft}, to.X, to.Y);
    EXPECT_EQ(box->State, 2) << int(c.Held);
    box->MouseUp(mbLeft, TShiftState{c.Held}, to.X, to.Y);
    EXPECT_EQ(BorrowedSlots(image->Phases), order) << int(c.Held);
    EXPECT_EQ(Selection(), c.Expected) << int(c.Held);
  }
}

TEST_F(PhaseBoxTest, AStrokeOnTheFirstFrameRepaintsOnlyItsPartOfThePhaseThumbnail) {
  AddImage("List", {1, 1});
  for (const auto& p : Images->CurrentImage->Phases) {
    p->Frames[0]->Picture->SetSize(48, 32);
    p->Frames[0]->Picture->Fill(MakeRGBA(255, 255, 255, 255));
  }
  Images->Changes->Changed(dcAll);
  auto* box = MakeBox<TRecordingPhaseBox>();
  const TPhaseBoxItem& item = box->Items[0];
  ASSERT_EQ(item.ThumbRect.Width(), 24);  // half size
  Application->ProcessMessages();
  box->Painted.clear();
  TPixels stroke(48, 32);
  stroke.Fill(TRGBA{0, 0, 255, 255});
  Images->CurrentPhase->Frames[0]->SetPictureRect(&stroke, TRect{8, 4, 16, 12});
  Application->ProcessMessages();
  ASSERT_EQ(box->Painted.size(), 1u);
  EXPECT_EQ(box->Painted[0], (TRect{item.ThumbRect.Left + 4, item.ThumbRect.Top + 2, item.ThumbRect.Left + 9,
                                    item.ThumbRect.Top + 7}));
  // A paint inside an update bracket shows the picture painted last.
  const auto last = Paint(box);
  Images->Changes->BeginUpdate();
  auto during = Paint(box);
  EXPECT_TRUE(box->NeedsRepaint);
  EXPECT_EQ(std::memcmp(during->Bits.Memory, last->Bits.Memory, size_t(last->Bits.Size)), 0);
  Images->Changes->EndUpdate();
  EXPECT_FALSE(box->NeedsRepaint);
}

TEST_F(PhaseBoxTest, LooksOfTheListAndTheRing) {
  AddImage("List", {1, 1, 1});
  TPhaseBox* box = MakeBox(110);
  Images->SetPhaseSelection({1, 2, 1});
  box->SetFocus();
  ExpectGolden(*Paint(box), "phase_box_list_focused");
  Form->SetFocus();
  ExpectGolden(*Paint(box), "phase_box_list_unfocused");
  AddImage("Ring", {1, 1, 1, 1, 1, 1, 1, 1}, true);
  Images->CurrentImage->SetZeroAngle(30);
  Images->SetPhaseSelection({6, 3, 6});  // 6, 7 and 0
  box->SetFocus();
  ExpectGolden(*Paint(box), "phase_box_ring_focused");
  Form->SetFocus();
  ExpectGolden(*Paint(box), "phase_box_ring_unfocused");
  // Dragging: the drop bar, the span and the preview of the phase there.
  Press(box, OnRing(box, 6).X, OnRing(box, 6).Y);
  Move(box, OnRing(box, 3).X, OnRing(box, 3).Y);
  ASSERT_EQ(box->DropIndex, 3);
  ExpectGolden(*Paint(box), "phase_box_ring_dragging");
  Release(box, OnRing(box, 3).X, OnRing(box, 3).Y);
}

}  // namespace
