// Tool bars under synthetic input on the offscreen platform: items lined up
// in their order, reordered by a drag within the bar and moved by a drag to
// another bar, the order written as 0..n-1, and the scroll arrows of a bar
// docked in too short a row or floating under a largest size.
#include "widgets/tool_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/tablet_events.h"
#include "tests/support/later.h"
#include "tool_box_form_fixture.h"
#include "widgets/border_dock.h"
#include "widgets/button_factories.h"
#include "widgets/command.h"
#include "widgets/dock_thing.h"
#include "widgets/drag.h"
#include "widgets/drop_down_button.h"
#include "widgets/separators.h"
#include "widgets/skin_size.h"
#include "widgets/tool_box_registry.h"

using namespace dock_test;

namespace {

class ToolBarTest : public ToolBoxFormFixture {
 protected:
  ToolBarTest() : ToolBoxFormFixture(true) {}
  void MakeFactories() override { Bars = new TToolBarFactory(nullptr, "ToolBar", "ToolBar", {}, {}); }

  // A floating horizontal bar with Count 20 x 20 buttons valued First, First + 1, ...
  TToolBar* MakeBar(int32_t count, int32_t first, TPoint at) {
    auto* bar = static_cast<TToolBar*>(Bars->CreateControl());
    bar->SetTitle(1, false, true);
    bar->SetBounds(at.X, at.Y, 200, 40);
    bar->Show();
    bar->UpdateBounds(dsAll);
    bar->Relayout();
    for (int32_t i = 0; i < count; ++i)
      InsertAt(bar, MakeGadget(first + i, 20, 20), Gadgets, {i * 20, 0, i * 20 + 20, 20});
    return bar;
  }
  // A border dock along one side of the form, laid out.
  TBorderDock* MakeBorderDock(TAlign side) {
    auto* dock = static_cast<TBorderDock*>(BorderDockFactory->CreateControl());
    dock->SetParent(Form.get());
    dock->SetAlign(side);
    dock->Show();
    dock->UpdateBounds(dsAll);
    dock->Relayout();
    return dock;
  }
  // The values of the bar's buttons from left to right.
  static std::vector<int32_t> Values(TToolBar* bar) {
    std::vector<TValueGadget*> gadgets;
    for (TDockItem* item : bar->Items)
      if (auto* g = dynamic_cast<TValueGadget*>(item->Control)) gadgets.push_back(g);
    std::sort(gadgets.begin(), gadgets.end(), [](auto* a, auto* b) { return a->Left() < b->Left(); });
    std::vector<int32_t> values;
    for (TValueGadget* g : gadgets) values.push_back(g->Value);
    return values;
  }
  static TValueGadget* Button(TToolBar* bar, int32_t value) {
    for (TDockItem* item : bar->Items)
      if (auto* g = dynamic_cast<TValueGadget*>(item->Control); g && g->Value == value) return g;
    return nullptr;
  }
  // Grabs the button at its centre and drops it with its centre at a point
  // of Target's client area.
  void DragButton(TToolBar* from, TValueGadget* button, TToolBar* target, TPoint centre) {
    const TPoint grab{button->Width() / 2, button->Height() / 2};
    const TPoint press{button->Left() + grab.X, button->Top() + grab.Y};
    SendSyntheticMouse(from, smDown, press, mbLeft);
    TDockThing::Create(button, Gadgets, grab.X, grab.Y, false);
    ASSERT_TRUE(Drag->Dragging);
    const TPoint over = from->ScreenToClient(target->ClientToScreen(centre));
    SendSyntheticMouse(from, smMove, over, mbLeft);
    EXPECT_EQ(Drag->Target, target);
    SendSyntheticMouse(from, smUp, over, mbLeft);
    EXPECT_FALSE(Drag->Dragging);
  }
  TToolBarFactory* Bars = nullptr;
};

TEST_F(ToolBarTest, ADraggedButtonMovesToWhereItsCentreWasDropped) {
  TToolBar* bar = MakeBar(5, 0, {450, 100});
  ASSERT_EQ(Values(bar), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Button(bar, 4)->BoundsRect(), (TRect{80, 0, 100, 20}));
  // The third button dropped with its centre between the first two.
  DragButton(bar, Button(bar, 2), bar, {bar->ItemOrigin.X + 20, 10});
  EXPECT_EQ(Values(bar), (std::vector<int32_t>{0, 2, 1, 3, 4}));
  EXPECT_EQ(Button(bar, 2)->Left(), 20);
  // Saved with the order numbered 0..4 in the new order.
  TData data;
  bar->Save(&data);
  std::vector<int32_t> orders;
  data.EnterKey("List");
  for (int32_t i = 0; i < 5; ++i) {
    data.EnterKey("Item[" + std::to_string(i) + "]");
    int32_t order = -1, value = -1;
    data.ReadInteger("Order", order, -1);
    data.EnterKey("Control");
    data.ReadInteger("Value", value, -1);
    data.LeaveKey();
    data.LeaveKey();
    orders.resize(5);
    orders[static_cast<size_t>(order)] = value;
  }
  data.LeaveKey();
  EXPECT_EQ(orders, (std::vector<int32_t>{0, 2, 1, 3, 4}));
}

TEST_F(ToolBarTest, AButtonDraggedToAnotherBarLeavesTheFirst) {
  TToolBar* a = MakeBar(3, 0, {450, 100});
  TToolBar* b = MakeBar(2, 10, {450, 250});
  const int32_t aWidth = a->Width(), bWidth = b->Width();
  // Dropped over the right part of b's last button: after it.
  DragButton(a, Button(a, 1), b, {b->ItemOrigin.X + 38, 10});
  EXPECT_EQ(Values(a), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Values(b), (std::vector<int32_t>{10, 11, 1}));
  EXPECT_EQ(a->Width(), aWidth - 20);
  EXPECT_EQ(b->Width(), bWidth + 20);
  EXPECT_EQ(Button(a, 2)->Left(), 20);  // no gap where it was
}

// An empty bar keeps a default size, 128 x 64 at full interface size
// (turned for a vertical bar) and scaled with it, instead of collapsing: a
// new bar opens that size, and a bar emptied again goes back to it.
TEST_F(ToolBarTest, AnEmptyBarKeepsItsDefaultSize) {
  const int32_t along = 128 * SkinSize() / 100, across = 64 * SkinSize() / 100;
  TToolBar* bar = MakeBar(0, 0, {450, 100});
  EXPECT_EQ(bar->ClientWidth(), along);
  EXPECT_EQ(bar->ClientHeight(), across);
  bar->SetKind(tkVertical);
  EXPECT_EQ(bar->ClientWidth(), across);
  EXPECT_EQ(bar->ClientHeight(), along);
  bar->SetKind(tkHorizontal);
  TValueGadget* button = MakeGadget(1, 20, 20);
  InsertAt(bar, button, Gadgets, {0, 0, 20, 20});
  EXPECT_EQ(bar->ClientWidth(), 20);
  bar->RemoveControl(button);
  delete button;
  EXPECT_EQ(bar->ClientWidth(), along);
  EXPECT_EQ(bar->ClientHeight(), across);
}

TEST_F(ToolBarTest, ABarInTooShortARowScrollsWithItsArrows) {
  Form->SetBounds(100, 50, 300, 400);
  auto* top = static_cast<TBorderDock*>(BorderDockFactory->CreateControl());
  top->SetParent(Form.get());
  top->SetAlign(alTop);
  top->Show();
  top->UpdateBounds(dsAll);
  top->Relayout();
  TToolBar* bar = MakeBar(20, 0, {200, 200});  // 400 pixels of buttons
  ASSERT_TRUE(InsertAt(top, bar, Bars, {0, 0, bar->Width(), bar->Height()}));
  ASSERT_EQ(bar->Parent(), top);
  EXPECT_LE(bar->Width(), top->ClientWidth());
  EXPECT_TRUE(bar->StartArrowShown && bar->EndArrowShown);
  EXPECT_TRUE(bar->ScrollStart->Visible && bar->ScrollEnd->Visible);
  EXPECT_FALSE(bar->ScrollStart->Enabled);  // nothing hidden before the start yet
  EXPECT_TRUE(bar->ScrollEnd->Enabled);
  EXPECT_EQ(bar->ItemOrigin.X, 0);
  EXPECT_EQ(bar->ClientWidth(), bar->Width() - 9 - 1 - 2 * bar->ArrowSize);  // grip, frame, arrows

  // A right-button press on the end arrow scrolls a third of width plus height.
  const int32_t big = (bar->Width() + bar->Height()) / 3 + 1;
  bar->ScrollEnd->MouseDown(mbRight, 1, 1);
  EXPECT_TRUE(bar->Scrolling);
  EXPECT_EQ(bar->ItemOrigin.X, -big);
  EXPECT_TRUE(bar->ScrollStart->Enabled);
  // Auto-repeat stops where the last button meets the client end.
  for (int i = 0; i < 10; ++i) bar->ScrollEnd->AutoRepeat();
  EXPECT_EQ(bar->ItemOrigin.X, bar->ClientWidth() - 400);
  EXPECT_FALSE(bar->ScrollEnd->Enabled);
  bar->ScrollEnd->Release();
  EXPECT_FALSE(bar->Scrolling);
  EXPECT_EQ(bar->ItemOrigin.X, bar->ClientWidth() - 400);  // the relayout keeps the scroll
  // A left press on the start arrow scrolls back a small step.
  const int32_t small = (bar->Width() + bar->Height()) / 16 + 1;
  const int32_t before = bar->ItemOrigin.X;
  bar->ScrollStart->MouseDown(mbLeft, 1, 1);
  EXPECT_EQ(bar->ItemOrigin.X, before + small);
  bar->ScrollStart->Release();
}

TEST_F(ToolBarTest, AFloatingBarHeldToItsLargestSizeKeepsItsArrowsInside) {
  struct TCase {
    int32_t MinWidth, MaxWidth;
    bool Arrows;
  };
  for (const TCase c : {TCase{0, 120, true}, TCase{0, 0, false}, TCase{300, 0, false}}) {
    TToolBar* bar = MakeBar(10, 0, {450, 100});  // 200 pixels of buttons
    bar->Constraints.MinWidth = c.MinWidth;
    bar->Constraints.MaxWidth = c.MaxWidth;
    bar->Relayout();
    const TRect o = bar->NCOutset();
    const int32_t outset = o.Right - o.Left;
    EXPECT_EQ(bar->StartArrowShown && bar->EndArrowShown, c.Arrows) << c.MaxWidth;
    if (c.Arrows) {
      EXPECT_EQ(bar->Width(), c.MaxWidth);
      EXPECT_EQ(bar->ClientWidth(), c.MaxWidth - outset - 2 * bar->ArrowSize);
      // The last button can be scrolled into view.
      for (int i = 0; i < 20; ++i) bar->ScrollBy(-20);
      EXPECT_EQ(bar->ItemOrigin.X, bar->ClientWidth() - 200);
    } else {
      EXPECT_EQ(bar->Width(), std::max(c.MinWidth, 200 + outset)) << c.MinWidth;
      EXPECT_EQ(bar->ClientWidth(), bar->Width() - outset);
    }
    delete bar;
  }
}

}  // namespace

namespace {

// Makes separators (vertical lines, as a horizontal bar wants them).
struct TSeparatorFactory : TGadgetFactory {
  TSeparatorFactory() : TGadgetFactory(nullptr, "Test|Separator", "Separator", {}, {}) {}
  TControl* CreateControl() override {
    auto* s = new TSeparator(nullptr);
    s->SetSize(2, false);
    s->SetKind(skVertical);
    InitControl(s);
    return s;
  }
};

TEST_F(ToolBarTest, ASeparatorKeepsItsInsetAndTurnsWithTheBar) {
  auto* separators = new TSeparatorFactory();
  TToolBar* bar = MakeBar(2, 0, {450, 100});
  auto* line = static_cast<TSeparator*>(separators->CreateControl());
  ASSERT_TRUE(InsertAt(bar, line, separators, {20, 0, 22, 20}));
  // Between the buttons, 2 pixels in from both sides of the 20-pixel thickness.
  EXPECT_EQ(Values(bar).size(), 2u);
  EXPECT_EQ(line->BoundsRect(), (TRect{20, 2, 22, 18}));
  EXPECT_EQ(Button(bar, 1)->Left(), 22);
  bar->SetKind(tkVertical);
  bar->Relayout();
  EXPECT_EQ(line->Kind, skHorizontal);
  EXPECT_EQ(line->BoundsRect(), (TRect{2, 20, 18, 22}));
  EXPECT_EQ(Button(bar, 1)->Top(), 22);
}

// A drop-down button follows the bar that holds it: upright in a vertical
// bar, its arrow below the picture, its popup opening beside the bar on the
// side of the main window's middle; in a horizontal bar it lies flat and
// opens below. A bar that turns takes its button with it.
TEST_F(ToolBarTest, ADropDownButtonTurnsWithItsBarAndOpensBesideAVerticalOne) {
  Form->SetBounds(150, 50, 300, 300);  // its middle at x = 300, y = 200
  TBorderDock* left = MakeBorderDock(alLeft);
  auto* drops = new TDropDownButtonFactory(nullptr, "Test|Drop", "Drop");
  struct TCase {
    const char* Where;
    TPoint At;
    TToolBoxKind Kind;
    bool Docked;
    int32_t Orientation;
  };
  const TCase cases[] = {
      {"floating vertical, left of the middle", {20, 100}, tkVertical, false, 3},
      {"floating vertical, right of the middle", {560, 100}, tkVertical, false, 4},
      {"floating horizontal, above the middle", {500, 60}, tkHorizontal, false, 1},
      {"floating horizontal, below the middle", {500, 400}, tkHorizontal, false, 2},
      {"docked on the left", {200, 200}, tkVertical, true, 3},
  };
  test_support::TPostedAction later;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Where);
    TToolBar* bar = MakeBar(1, 0, c.At);
    auto* button = static_cast<TDropDownButton*>(drops->CreateControl());
    ASSERT_TRUE(InsertAt(bar, button, drops, {20, 0, 55, 21}));
    // Made lying flat, then turned: the button turns with the bar.
    bar->SetKind(c.Kind);
    bar->Relayout();
    if (c.Docked) {
      ASSERT_TRUE(InsertAt(left, bar, Bars, {0, 0, bar->Width(), bar->Height()}));
    }
    EXPECT_EQ(button->Orientation(), c.Orientation);
    const bool upright = c.Orientation >= 3;
    EXPECT_EQ(button->Width(), upright ? 21 : 35);
    EXPECT_EQ(button->Height(), upright ? 35 : 21);
    EXPECT_EQ(button->Icon->BoundsRect(), (TRect{0, 0, 21, 21}));
    EXPECT_EQ(button->Arrow->BoundsRect(), upright ? (TRect{0, 21, 21, 35}) : (TRect{21, 0, 35, 21}));

    TPoint popupAt{-1, -1};
    later.Post([&] {
      popupAt = {button->Popup->Left(), button->Popup->Top()};
      button->Popup->ClosePopup();
    });
    button->DropDown();
    const TPoint topLeft = button->ClientToScreen({0, 0});
    const TPoint expected = c.Orientation == 3   ? TPoint{topLeft.X + button->Width(), topLeft.Y}
                            : c.Orientation == 4 ? TPoint{topLeft.X - button->Popup->Width(), topLeft.Y}
                                                 : TPoint{topLeft.X, topLeft.Y + button->Height()};
    EXPECT_EQ(popupAt.X, expected.X);
    EXPECT_EQ(popupAt.Y, expected.Y);
    delete bar;
  }
}

// Held on the screen for a look: a vertical bar docked on the left of a
// window, its drop-down button upright with the popup open beside the bar.
// Runs only when PICTAVO_DROPDOWN_SHOW_SECONDS is set, under a real display.
TEST_F(ToolBarTest, HoldsADropDownOpenBesideAVerticalBarOnTheScreen) {
  const char* seconds = std::getenv("PICTAVO_DROPDOWN_SHOW_SECONDS");
  if (!seconds) GTEST_SKIP() << "set PICTAVO_DROPDOWN_SHOW_SECONDS to hold the bar on the screen";
  Form->SetBounds(60, 60, 480, 320);
  Form->SetCaption("Drop-down button");
  TBorderDock* left = MakeBorderDock(alLeft);
  auto* drops = new TDropDownButtonFactory(nullptr, "Test|Drop", "Drop");
  TToolBar* bar = MakeBar(2, 0, {200, 200});
  auto* button = static_cast<TDropDownButton*>(drops->CreateControl());
  ASSERT_TRUE(InsertAt(bar, button, drops, {40, 0, 75, 21}));
  bar->SetKind(tkVertical);
  bar->Relayout();
  ASSERT_TRUE(InsertAt(left, bar, Bars, {0, 0, bar->Width(), bar->Height()}));
  Application->ProcessMessages();
  button->CreateParts();
  button->Popup->SetBounds(0, 0, 160, 120);
  // What shows while it is held: the button upright, its popup open at the
  // button's right edge, clear of the bar.
  bool open = false, upright = false;
  TRect popupRect, barRect;
  test_support::TDelayedAction close(static_cast<uint32_t>(std::atoi(seconds)) * 1000, [&] {
    open = button->DroppedDown && button->Popup->Visible();
    upright = button->Arrow->BoundsRect() == TRect{0, 21, 21, 35};
    const TPoint at = button->Popup->ClientToScreen({0, 0});
    popupRect = MakeBounds(at.X, at.Y, button->Popup->ClientWidth(), button->Popup->ClientHeight());
    const TPoint barAt = bar->ClientToScreen({0, 0});
    barRect = MakeBounds(barAt.X, barAt.Y, bar->ClientWidth(), bar->ClientHeight());
    button->Popup->ClosePopup();
  });
  button->DropDown();
  EXPECT_TRUE(open);
  EXPECT_TRUE(upright);
  const TPoint buttonAt = button->ClientToScreen({0, 0});
  EXPECT_EQ(button->Popup->Left(), buttonAt.X + button->Width());
  EXPECT_EQ(button->Popup->Top(), buttonAt.Y);
  EXPECT_GE(popupRect.Left, barRect.Right);
  EXPECT_FALSE(button->DroppedDown);
  delete bar;
}

}  // namespace
