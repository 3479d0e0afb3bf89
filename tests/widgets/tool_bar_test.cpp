// Tool bars under synthetic input on the offscreen platform: items lined up
// in their order, reordered by a drag within the bar and moved by a drag to
// another bar, the order written as 0..n-1, and the scroll arrows of a bar
// docked in too short a row or floating under a largest size.
#include "widgets/tool_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/tablet_events.h"
#include "tool_box_form_fixture.h"
#include "widgets/border_dock.h"
#include "widgets/command.h"
#include "widgets/dock_thing.h"
#include "widgets/drag.h"
#include "widgets/separators.h"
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

}  // namespace
