// The image strip over the real Images: cells and arrows, selection by
// mouse and keys, reordering by dragging, scrolling within the content, the
// keyboard context menu, painting inside an update bracket (the last
// picture again), and its look.
#include "controls/image_box.h"

#include <gtest/gtest.h>

#include "document/wait_form.h"
#include "platform/drag_metrics.h"
#include "strip_fixture.h"

using namespace strip_test;

namespace {

class ImageBoxTest : public StripTest {
 protected:
  // Three images "A", "B", "C", the last selected.
  void ThreeImages() {
    for (const char* t : {"A", "B", "C"}) AddImage(t, {1});
  }
  TImageBox* MakeBox(int32_t width = 300) { return Place<TImageBox>(10, 10, width, 20); }
  std::vector<std::string> Titles() const {
    std::vector<std::string> t;
    for (const auto& i : Images->ImageList) t.push_back(i->Title);
    return t;
  }
  static int32_t Middle(const TImageBox* box, int32_t i) {
    const TRect& r = box->Items[size_t(i)].Rect;
    return (r.Left + r.Right) / 2 + box->Offset.X;
  }
};

TEST_F(ImageBoxTest, CellsAreAtLeast48PixelsAndFitWithoutArrows) {
  ThreeImages();
  TImageBox* box = MakeBox();
  ASSERT_EQ(box->Items.size(), 3u);
  // A one-letter title is narrower than 16 pixels: 48 plus the 2-pixel gap.
  EXPECT_EQ(box->Items[0].Rect, (TRect{0, 0, 50, box->ClientHeight()}));
  EXPECT_EQ(box->Items[1].Rect.Left, 50);
  EXPECT_FALSE(box->IsScrollable);
  EXPECT_FALSE(box->BackArrow->Visible);
  EXPECT_EQ(box->ClientWidth(), 300);
  Wheel(box, -120);
  EXPECT_EQ(box->Offset.X, 0);
  AddImage("A much longer title than the others", {1});
  EXPECT_EQ(box->Items[3].Rect.Width(), box->Items[3].TextWidth + 32 + 2);
}

// A title wider than the strip can show is cut with an ellipsis in a cell
// that fits between the arrows, and the hint over it names it whole.
TEST_F(ImageBoxTest, ATitleTooWideForTheStripEndsInAnEllipsisAndIsNamedInTheHint) {
  const std::string title = "a rather long picture name.gif";
  AddImage("Short", {1});
  AddImage(title, {1});
  TImageBox* box = MakeBox(120);
  ASSERT_TRUE(box->IsScrollable);
  const TImageBoxItem& shortItem = box->Items[0];
  const TImageBoxItem& longItem = box->Items[1];
  EXPECT_EQ(shortItem.Shown, "Short");
  ASSERT_NE(longItem.Shown, title);
  const std::string ellipsis = "\xE2\x80\xA6";
  ASSERT_GT(longItem.Shown.size(), ellipsis.size());
  EXPECT_EQ(longItem.Shown.substr(longItem.Shown.size() - ellipsis.size()), ellipsis);
  EXPECT_EQ(title.rfind(longItem.Shown.substr(0, longItem.Shown.size() - ellipsis.size()), 0), 0u);
  EXPECT_LE(longItem.Rect.Width(), box->ClientWidth());
  // Scrolled to the start, the short title shows whole and needs no hint;
  // the long one is cut, and named whole.
  for (int i = 0; i < 8 && box->Offset.X != 0; ++i) Wheel(box, 120);
  ASSERT_EQ(box->Offset.X, 0);
  Move(box, Middle(box, 0), 10);
  EXPECT_EQ(box->Hint(), "");
  Move(box, box->ClientWidth() - 2, 10);
  ASSERT_EQ(box->ItemAt(box->ClientWidth() - 2, 10), 1);
  EXPECT_EQ(box->Hint(), title);
  // Scrolled to the end, the short one shows only in part: named too.
  for (int i = 0; i < 8; ++i) Wheel(box, -120);
  ASSERT_LT(box->Offset.X, 0);
  ASSERT_EQ(box->ItemAt(1, 10), 0);
  Move(box, 1, 10);
  EXPECT_EQ(box->Hint(), "Short");
}

// Alone, a title that fits the whole strip is shown whole: the room of the
// arrows is kept only when the row needs them.
TEST_F(ImageBoxTest, ALoneTitleThatFitsTheStripIsShownWhole) {
  AddImage("Untitled 1", {1});
  TImageBox* box = MakeBox(100);
  EXPECT_FALSE(box->IsScrollable);
  EXPECT_EQ(box->Items[0].Shown, "Untitled 1");
}

TEST_F(ImageBoxTest, ArrowsAppearWhenTheRowDoesNotFitAndScrollingStaysInside) {
  for (int i = 0; i < 8; ++i) AddImage("Image " + std::to_string(i), {1});
  Images->SetImageSelection({0, 1, 0});
  TImageBox* box = MakeBox(200);
  ASSERT_TRUE(box->IsScrollable);
  EXPECT_TRUE(box->BackArrow->Visible && box->ForwardArrow->Visible);
  EXPECT_EQ(box->ClientWidth(), 200 - 32);
  EXPECT_FALSE(box->BackArrow->Enabled);
  EXPECT_TRUE(box->ForwardArrow->Enabled);
  // The small steps of both arrows measure the strip: (168 + 20) / 16 + 1.
  EXPECT_EQ(box->ForwardArrow->StepAmount(false), 12);
  EXPECT_EQ(box->BackArrow->StepAmount(false), -12);
  EXPECT_EQ(box->ForwardArrow->StepAmount(true), 95);
  const int32_t lowest = box->ClientWidth() - box->ContentSize.cx;
  for (int i = 0; i < 40; ++i) Wheel(box, -120);
  EXPECT_EQ(box->Offset.X, lowest);
  EXPECT_TRUE(box->BackArrow->Enabled);
  EXPECT_FALSE(box->ForwardArrow->Enabled);
  // A step at the end does nothing; back steps stop at the start.
  box->ForwardArrow->MouseDown(mbLeft, 2, 2);
  box->ForwardArrow->Release();
  EXPECT_EQ(box->Offset.X, lowest);
  for (int i = 0; i < 40; ++i) {
    box->BackArrow->MouseDown(mbRight, 2, 2);
    box->BackArrow->Release();
  }
  EXPECT_EQ(box->Offset.X, 0);
  // Holding the button repeats the last kind of step.
  box->ForwardArrow->MouseDown(mbRight, 2, 2);
  EXPECT_EQ(box->Offset.X, -95);
  box->ForwardArrow->AutoRepeat();
  EXPECT_EQ(box->Offset.X, -190);
  box->ForwardArrow->Release();
  box->ForwardArrow->MouseDown(mbLeft, 2, 2);
  box->ForwardArrow->AutoRepeat();
  EXPECT_EQ(box->Offset.X, -190 - 2 * 12);
  box->ForwardArrow->Release();
  // Automatic scrolling during a drag is clamped the same way.
  for (int i = 0; i < 200; ++i) box->Perform(WM_WIDGET_SCROLLBY, WPARAM(intptr_t(16 * 7)), 0);
  EXPECT_EQ(box->Offset.X, lowest);
  // Selecting an image out of view scrolls it into view.
  Images->SetImageSelection({1, 1, 1});
  EXPECT_EQ(box->Offset.X, -box->Items[1].Rect.Left);
}

TEST_F(ImageBoxTest, AStripMadeAnewShowsTheCurrentImage) {
  // As after loading a layout: the documents are open before the strip.
  for (int i = 0; i < 8; ++i) AddImage("Image " + std::to_string(i), {1});
  Images->SetImageSelection({6, 1, 6});
  TImageBox* box = MakeBox(120);
  ASSERT_TRUE(box->IsScrollable);
  const TRect& r = box->Items[6].Rect;
  EXPECT_GE(r.Left + box->Offset.X, 0);
  EXPECT_LE(r.Right + box->Offset.X, box->ClientWidth());
  // Later size changes leave the user's scrolling alone.
  for (int i = 0; i < 40; ++i) Wheel(box, 120);
  ASSERT_EQ(box->Offset.X, 0);
  box->SetBounds(10, 10, 130, 20);
  EXPECT_EQ(box->Offset.X, 0);
}

TEST_F(ImageBoxTest, ClicksShiftClicksAndKeysSetTheSelection) {
  for (int i = 0; i < 5; ++i) AddImage(std::string(1, char('A' + i)), {1});
  TImageBox* box = MakeBox();
  box->SetFocus();
  struct Step {
    int32_t Click;  // the item clicked, or -1 for Key
    bool Shift;
    uint16_t Key;
    TRangeSelection Expected;
  };
  const Step steps[] = {
      {1, false, 0, {1, 1, 1}},        {3, true, 0, {1, 3, 3}},           // the range runs from the anchor
      {0, true, 0, {0, 2, 0}},                                            // the anchor stays at image 1
      {-1, true, VK_RIGHT, {1, 1, 1}},                                    // Shift+Right moves the current end
      {-1, true, VK_RIGHT, {1, 2, 2}}, {-1, false, VK_RIGHT, {3, 1, 3}},  // after the selection
      {-1, false, VK_END, {4, 1, 4}},  {-1, false, VK_RIGHT, {4, 1, 4}},  // not beyond the last
      {-1, true, VK_HOME, {0, 5, 0}},  {-1, false, VK_ESCAPE, {0, 1, 0}},  // the current image alone
      {-1, false, VK_LEFT, {0, 1, 0}},                                     // not below 0
  };
  for (const Step& s : steps) {
    if (s.Click >= 0)
      Click(box, Middle(box, s.Click), 10, s.Shift);
    else
      Key(box, s.Key, s.Shift);
    EXPECT_EQ(Images->ImageSelection, s.Expected) << "click " << s.Click << " key " << s.Key;
  }
  // Escape with one image selected is not the strip's.
  EXPECT_EQ(box->Perform(CM_WANTSPECIALKEY, VK_ESCAPE), 0);
  Images->SetImageSelection({1, 3, 1});
  EXPECT_NE(box->Perform(CM_WANTSPECIALKEY, VK_ESCAPE), 0);
  // A click on an image inside the selection collapses it there on release.
  Press(box, Middle(box, 2), 10);
  EXPECT_EQ(Images->ImageSelection, (TRangeSelection{1, 3, 1}));
  Release(box, Middle(box, 2), 10);
  EXPECT_EQ(Images->ImageSelection, (TRangeSelection{2, 1, 2}));
}

TEST_F(ImageBoxTest, DraggingPastTheDragDistanceMovesTheSelectedImages) {
  for (int i = 0; i < 4; ++i) AddImage(std::string(1, char('A' + i)), {1});
  TImageBox* box = MakeBox();
  Images->SetImageSelection({0, 2, 0});
  const int32_t d = SystemDragDistance();
  // Not yet past the drag distance: a release selects.
  Press(box, Middle(box, 0), 10);
  Move(box, Middle(box, 0) + d, 10);
  EXPECT_EQ(box->DragState, 1);
  Release(box, Middle(box, 0) + d, 10);
  EXPECT_EQ(Images->ImageSelection, (TRangeSelection{0, 1, 0}));
  // The right button never drags.
  Press(box, Middle(box, 1), 10, false, mbRight);
  EXPECT_EQ(Images->ImageSelection, (TRangeSelection{1, 1, 1}));
  Move(box, Middle(box, 3), 10, false, mbRight);
  EXPECT_EQ(box->DragState, 0);
  Release(box, Middle(box, 3), 10, false, mbRight);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "B", "C", "D"}));
  // Dropping on its own place or just after it changes nothing.
  Images->SetImageSelection({1, 2, 1});
  for (int32_t target : {1, 2, 3}) {
    const int32_t x = target == 3 ? Middle(box, 3) - 10 : box->Items[size_t(target)].Rect.Left + 3;
    Press(box, Middle(box, 1), 10);
    Move(box, x, 12);
    ASSERT_EQ(box->DragState, 2);
    EXPECT_EQ(box->DropIndex, target);
    Release(box, x, 12);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "B", "C", "D"})) << target;
  }
  // Dropped at the end: "B" and "C" follow "D" and stay selected.
  Press(box, Middle(box, 2), 10);
  Move(box, Middle(box, 3) + 5, 10);
  EXPECT_EQ(box->DropIndex, 4);
  EXPECT_EQ(box->DropRect, (TRect{box->Items[3].Rect.Right - 3, 0, box->Items[3].Rect.Right + 2, 20}));
  Release(box, Middle(box, 3) + 5, 10);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "D", "B", "C"}));
  EXPECT_EQ(Images->ImageSelection, (TRangeSelection{2, 2, 2}));
  EXPECT_EQ(box->DragState, 0);
  EXPECT_TRUE(IsEmptyRect(box->DropRect));
}

// A long operation that starts during a drag takes the mouse from it: the
// drag ends there, and neither then nor at the release does anything move.
TEST_F(ImageBoxTest, TheProgressDialogCancelsADragInProgress) {
  for (int i = 0; i < 4; ++i) AddImage(std::string(1, char('A' + i)), {1});
  TImageBox* box = MakeBox();
  Images->SetImageSelection({0, 1, 0});
  Press(box, Middle(box, 0), 10);
  Move(box, Middle(box, 3) + 5, 10);
  ASSERT_EQ(box->DragState, 2);
  TWaitForm wait(nullptr);
  wait.ExecuteBegin("Working (%)", 0, 10);
  EXPECT_EQ(box->DragState, 0);
  EXPECT_TRUE(IsEmptyRect(box->DropRect));
  wait.ExecuteEnd();
  Release(box, Middle(box, 3) + 5, 10);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(ImageBoxTest, KeyboardMenuOpensAtTheSelectionWithTheStripAsComponent) {
  ThreeImages();
  TImageBox* box = MakeBox();
  auto* menu = new TRecordingMenu(Form.get());
  box->SetPopupMenu(menu);
  Images->SetImageSelection({1, 1, 1});
  EXPECT_NE(box->Perform(WM_CONTEXTMENU, 0, At(-1, -1)), 0);
  ASSERT_EQ(menu->Count, 1);
  EXPECT_EQ(menu->Component, box);
  const TRect r = box->Items[1].Rect;
  EXPECT_EQ(menu->Point,
            box->ClientToScreen({(r.Left + 3 * r.Right - 3) / 4, (r.Top + 3 * r.Bottom - 3) / 4}));
  // A mouse-invoked menu is left to the class library.
  box->Perform(WM_CONTEXTMENU, 0, At(100, 100));
  EXPECT_EQ(menu->Count, 1);
  // Nothing while the documents are updating.
  Images->Changes->BeginUpdate();
  box->Perform(WM_CONTEXTMENU, 0, At(-1, -1));
  Images->Changes->EndUpdate();
  EXPECT_EQ(menu->Count, 1);
}

TEST_F(ImageBoxTest, PaintInsideAnUpdateShowsTheLastPictureAndRepaintsAtTheEnd) {
  ThreeImages();
  TImageBox* box = MakeBox(200);
  auto normal = Paint(box);
  Images->Changes->BeginUpdate();
  Images->GetImage(1)->Title = "Renamed";
  auto during = Paint(box);
  EXPECT_TRUE(box->NeedsRepaint);
  TDisplayPixels background(box->ClientWidth(), box->ClientHeight());
  background.Clear();
  box->PaintBackground(&background);
  EXPECT_EQ(std::memcmp(during->Bits.Memory, normal->Bits.Memory, size_t(normal->Bits.Size)), 0);
  EXPECT_NE(std::memcmp(normal->Bits.Memory, background.Bits.Memory, size_t(background.Bits.Size)), 0);
  Images->Changes->EndUpdate();
  EXPECT_FALSE(box->NeedsRepaint);
}

TEST_F(ImageBoxTest, LooksFocusedAndUnfocused) {
  ThreeImages();
  TImageBox* box = MakeBox(160);
  Images->SetImageSelection({0, 2, 1});
  box->SetFocus();
  ASSERT_TRUE(box->Focused());
  ExpectGolden(*Paint(box), "image_box_focused");
  Form->SetFocus();
  ASSERT_FALSE(box->Focused());
  ExpectGolden(*Paint(box), "image_box_unfocused");
}

}  // namespace
