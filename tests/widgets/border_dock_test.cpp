// The four border docks of a main form with tool boxes in them: rows near
// the boxes' anchors, the thickness following the content, refusals, the
// anchors' settings, and boxes dragged out to float and back under
// synthetic input.
#include "widgets/border_dock.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/tablet_events.h"
#include "tool_box_form_fixture.h"
#include "widgets/command.h"
#include "widgets/dock_thing.h"
#include "widgets/drag.h"
#include "widgets/tool_bar.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_factory.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"

using namespace dock_test;

namespace {

class BorderDockTest : public ToolBoxFormFixture {
 protected:
  BorderDockTest() : ToolBoxFormFixture(true) {
    FormBounds = MakeBounds(100, 50, 800, 600);
    ShowsForm = false;
  }
  void MakeFactories() override {
    Boxes = new TToolBoxFactory(nullptr, "ToolBox", "ToolBox", {}, {});
    Windows = new TToolWindowFactory(nullptr, "Test|ToolWindow", "ToolWindow", {}, {});
  }

  void SetUp() override {
    ToolBoxFormFixture::SetUp();
    const TAlign sides[] = {alLeft, alTop, alRight, alBottom};
    for (int i = 0; i < 4; ++i) {
      auto* dock = static_cast<TBorderDock*>(BorderDockFactory->CreateControl());
      dock->SetParent(Form.get());
      dock->SetAlign(sides[i]);
      dock->Show();
      Borders[i] = dock;
    }
    Form->Show();
    for (TBorderDock* dock : Borders) {
      dock->UpdateBounds(dsAll);
      dock->Relayout();
    }
  }
  // A box of the kind given holding one gadget of that size.
  TToolBox* MakeBox(TToolBoxKind kind, int32_t width, int32_t height) {
    auto* box = static_cast<TToolBox*>(Boxes->CreateControl());
    box->SetKind(kind);
    box->SetTitle(1, false, true);
    InsertAt(box, MakeGadget(1, width, height), Gadgets, {0, 0, width, height});
    return box;
  }
  TBorderDock* Left() const { return Borders[0]; }
  TBorderDock* Top() const { return Borders[1]; }
  TBorderDock* Right() const { return Borders[2]; }
  TBorderDock* Bottom() const { return Borders[3]; }
  // A column of boxes in the right dock, each anchored from its top in TOPS
  // to the next one's, as a loaded layout has them.
  void DockColumn(TToolBox* const* boxes, const int32_t* tops, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
      ASSERT_TRUE(InsertAt(Right(), boxes[i], FactoryOf(boxes[i]), {-22, tops[i], 0, tops[i] + 22}));
    for (int32_t i = 0; i < count; ++i)
      static_cast<TBorderDockItem*>(Right()->GetItem(i))->Anchor = {
          -22, tops[i], 0, i + 1 < count ? tops[i + 1] : tops[i] + boxes[i]->Height()};
    Right()->Relayout();
  }
  TFactory* FactoryOf(TToolBox* box) const {
    return dynamic_cast<TToolWindow*>(box) ? static_cast<TFactory*>(Windows) : Boxes;
  }
  TToolBoxFactory* Boxes = nullptr;
  TToolWindowFactory* Windows = nullptr;
  TBorderDock* Borders[4] = {};
};

TEST_F(BorderDockTest, BoxesFormRowsAndTheDockThicknessFollows) {
  EXPECT_EQ(Top()->Height(), 0);  // empty: no thickness, no frame
  TToolBox* a = MakeBox(tkHorizontal, 100, 20);
  ASSERT_TRUE(InsertAt(Top(), a, Boxes, {300, 0, 410, 22}));
  const int32_t rowHeight = a->Height();
  EXPECT_EQ(Top()->Height(), rowHeight + 2);
  // The last box of a row stretches to the row end.
  EXPECT_EQ(a->BoundsRect(), (TRect{300, 0, 798, rowHeight}));
  // Dropped on the same row before it: the row takes it there, stretched
  // up to its neighbour.
  TToolBox* b = MakeBox(tkHorizontal, 100, 20);
  ASSERT_TRUE(InsertAt(Top(), b, Boxes, {0, 0, 110, rowHeight}));
  EXPECT_EQ(b->BoundsRect(), (TRect{0, 0, 300, rowHeight}));
  EXPECT_EQ(a->Left(), 300);
  EXPECT_EQ(Top()->Height(), rowHeight + 2);
  // Over the lower part of the row: a second row below it.
  TToolBox* c = MakeBox(tkHorizontal, 100, 20);
  ASSERT_TRUE(InsertAt(Top(), c, Boxes, {150, rowHeight / 2 + 4, 260, rowHeight / 2 + 4 + rowHeight}));
  EXPECT_EQ(c->Top(), rowHeight);
  EXPECT_EQ(a->Top(), 0);
  EXPECT_EQ(Top()->Height(), 2 * rowHeight + 2);
  // Removing the lower row's box gives the room back.
  ASSERT_TRUE(Top()->RemoveControl(c));
  EXPECT_EQ(Top()->Height(), rowHeight + 2);
  delete c;

  // The bottom dock grows upward from the form's bottom edge.
  TToolBox* d = MakeBox(tkHorizontal, 100, 20);
  ASSERT_TRUE(InsertAt(Bottom(), d, Boxes, {0, -22, 110, 0}));
  EXPECT_EQ(Bottom()->Height(), d->Height() + 2);
  EXPECT_EQ(Bottom()->Top() + Bottom()->Height(), Form->ClientHeight());
  // A side dock stacks its vertical boxes along its length.
  TToolBox* e = MakeBox(tkVertical, 20, 100);
  ASSERT_TRUE(InsertAt(Left(), e, Boxes, {0, 0, 22, 110}));
  EXPECT_EQ(Left()->Width(), e->Width() + 2);
  EXPECT_EQ(e->Top(), 0);
}

// A box alone in its row stretches to the row end; one dropped into that
// room beyond the first box's own length joins the row there, and the first
// box keeps its row instead of being pushed into a new one.
TEST_F(BorderDockTest, ABoxDroppedIntoTheRoomAStretchedBoxFillsJoinsItsRow) {
  struct TCase {
    int32_t Side;  // index into Borders
    TToolBoxKind Kind;
    TRect First, Dropped;
  };
  const TCase cases[] = {{1, tkHorizontal, {0, 0, 110, 22}, {400, 0, 510, 22}},
                         {2, tkVertical, {-22, 0, 0, 110}, {-22, 300, 0, 410}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Side);
    TBorderDock* dock = Borders[c.Side];
    const bool across = c.Kind == tkVertical;
    TToolBox* first = across ? MakeBox(c.Kind, 20, 100) : MakeBox(c.Kind, 100, 20);
    ASSERT_TRUE(InsertAt(dock, first, Boxes, c.First));
    const TRect alone = first->BoundsRect();
    const int32_t thickness = across ? dock->Width() : dock->Height();
    EXPECT_GT(across ? alone.Height() : alone.Width(), 300);  // stretched

    TToolBox* dropped = across ? MakeBox(c.Kind, 20, 100) : MakeBox(c.Kind, 100, 20);
    ASSERT_TRUE(InsertAt(dock, dropped, Boxes, c.Dropped));
    const TRect a = first->BoundsRect(), b = dropped->BoundsRect();
    EXPECT_EQ(across ? dock->Width() : dock->Height(), thickness);
    EXPECT_EQ(across ? a.Left : a.Top, across ? alone.Left : alone.Top);
    EXPECT_EQ(across ? b.Left : b.Top, across ? alone.Left : alone.Top);
    EXPECT_EQ(across ? b.Top : b.Left, across ? 300 : 400);
    EXPECT_LE(across ? a.Bottom : a.Right, across ? b.Top : b.Left);
  }
}

TEST_F(BorderDockTest, ABoxShownAgainComesBackAtItsAnchor) {
  // A column of three boxes, anchored one below the other as a loaded
  // layout has them; then the first and the last are hidden.
  TToolBox* boxes[3] = {MakeBox(tkVertical, 20, 200), MakeBox(tkVertical, 20, 100),
                        MakeBox(tkVertical, 20, 150)};
  const int32_t tops[3] = {0, 202, 304};
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(InsertAt(Right(), boxes[i], Boxes, {-22, tops[i], 0, tops[i] + 22}));
  for (int i = 0; i < 3; ++i)
    static_cast<TBorderDockItem*>(Right()->GetItem(i))->Anchor = {-22, tops[i], 0, tops[i] + 152};
  Right()->Relayout();
  TToolBox *middle = boxes[1], *last = boxes[2];
  ASSERT_EQ(last->Left(), middle->Left());  // one column
  const int32_t whole = last->Height();
  boxes[0]->Hide();
  last->Hide();
  // While hidden the last box's rectangle went stale (it read the top of
  // the dock), as that of a box hidden since the layout was loaded is.
  last->SetBounds(last->Left(), 0, last->Width(), last->Height());
  const int32_t top = middle->Top();
  last->Show();
  // It comes back below the middle box, whole (stretched to the column's
  // end, which the hidden first box brought nearer), and the middle box stays.
  EXPECT_EQ(last->Left(), middle->Left());
  EXPECT_GE(last->Top(), middle->Top() + middle->Height());
  EXPECT_GE(last->Height(), whole);
  EXPECT_EQ(middle->Top(), top);
}

TEST_F(BorderDockTest, AHiddenBoxLeavesNoGapAndTakesItsRoomBackWhenShown) {
  TToolBox* boxes[3] = {MakeBox(tkVertical, 20, 200), MakeBox(tkVertical, 20, 100),
                        MakeBox(tkVertical, 20, 150)};
  const int32_t tops[3] = {0, 202, 304};
  DockColumn(boxes, tops, 3);
  TToolBox *first = boxes[0], *middle = boxes[1], *last = boxes[2];
  ASSERT_EQ(last->Left(), middle->Left());
  const int32_t middleTop = middle->Top(), lastTop = last->Top();
  ASSERT_EQ(lastTop, middleTop + middle->Height());
  middle->Hide();
  EXPECT_EQ(last->Top(), middleTop);  // moved up into the gap
  EXPECT_EQ(first->Top() + first->Height(), last->Top());
  middle->Show();
  EXPECT_EQ(middle->Top(), middleTop);
  EXPECT_EQ(last->Top(), lastTop);
  const int32_t column = first->Left();
  EXPECT_EQ(middle->Left(), column);  // back in its own column, not beside it
  EXPECT_EQ(last->Left(), column);
  // The first one hidden: both others move up by its length.
  first->Hide();
  EXPECT_EQ(middle->Top(), 0);
  EXPECT_EQ(last->Top(), middle->Height());
  first->Show();
  EXPECT_EQ(first->Left(), column);
  EXPECT_EQ(first->Top(), 0);
  EXPECT_EQ(middle->Top(), middleTop);
  EXPECT_EQ(last->Top(), lastTop);
  // Anchors taken afresh while a box is hidden (here by a removal) still
  // leave it its room.
  first->Hide();
  ASSERT_TRUE(Right()->RemoveControl(last));
  delete last;
  first->Show();
  EXPECT_EQ(first->Top(), 0);
  EXPECT_EQ(middle->Left(), column);
  EXPECT_EQ(middle->Top(), middleTop);
}

// Tool windows in a column too short for both: the first keeps the height
// its controls need and the second runs past the dock's end, never over it.
TEST_F(BorderDockTest, AToolWindowKeepsTheHeightOfItsControlsInAShortColumn) {
  auto window = [&](int32_t height) {
    auto* w = static_cast<TToolWindow*>(Windows->CreateControl());
    w->SetTitle(1, true, true);
    EXPECT_TRUE(InsertAt(w, MakeGadget(1, 100, height), Gadgets, {0, 0, 100, height}));
    return w;
  };
  const int32_t length = Right()->ClientHeight();
  TToolBox* boxes[2] = {window(length - 150), window(250)};
  const int32_t tops[2] = {0, length / 2};
  DockColumn(boxes, tops, 2);
  auto* first = static_cast<TToolWindow*>(boxes[0]);
  ASSERT_EQ(first->Left(), boxes[1]->Left());
  TControl* last = first->GetItem(0)->Control;
  EXPECT_LE(last->Top() + last->Height(), first->ClientHeight());
  EXPECT_EQ(first->ClientHeight(), first->Table->Height);
  EXPECT_GE(boxes[1]->Top(), first->Top() + first->Height());
}

TEST_F(BorderDockTest, BoxesOfTheWrongKindOrTooLargeAreRefused) {
  TToolBox* vertical = MakeBox(tkVertical, 20, 100);
  TToolBox* horizontal = MakeBox(tkHorizontal, 100, 20);
  TToolBox* tall = MakeBox(tkHorizontal, 100, 250);
  const TRect r{0, 0, 30, 30};
  EXPECT_FALSE(Top()->CanAccept(vertical, Boxes, {}, {0, 0, 22, 102}));
  EXPECT_TRUE(Left()->CanAccept(vertical, Boxes, {}, {0, 0, 22, 102}));
  EXPECT_FALSE(Left()->CanAccept(horizontal, Boxes, {}, {0, 0, 102, 22}));
  EXPECT_TRUE(Bottom()->CanAccept(horizontal, Boxes, {}, {0, 0, 102, 22}));
  EXPECT_FALSE(Bottom()->CanAccept(tall, Boxes, {}, {0, 0, 102, 252}));  // taller than a third of 600
  std::unique_ptr<TValueGadget> gadget(MakeGadget(1));
  EXPECT_FALSE(Top()->CanAccept(gadget.get(), Gadgets, {}, r));  // not a box
  horizontal->SetIsLocked(true);
  EXPECT_FALSE(Top()->CanAccept(horizontal, Boxes, {}, {0, 0, 102, 22}));
  delete vertical;
  delete horizontal;
  delete tall;
}

TEST_F(BorderDockTest, AnchorsAreSavedAndReadWithTheItems) {
  TToolBox* a = MakeBox(tkHorizontal, 100, 20);
  ASSERT_TRUE(InsertAt(Top(), a, Boxes, {40, 0, 150, 22}));
  TData saved;
  Top()->Save(&saved);
  const std::string text = DataText(saved);
  EXPECT_NE(text.find("Anchor.Left"), std::string::npos);
  // A second form's dock reads the same rows back.
  auto* copy = static_cast<TBorderDock*>(BorderDockFactory->CreateControl());
  copy->SetParent(Form.get());
  copy->SetAlign(alTop);
  copy->Show();
  copy->UpdateBounds(dsAll);
  TData read;
  DataFromText(read, text);
  copy->Load(&read);
  copy->Relayout();
  ASSERT_EQ(copy->Count(), 1);
  auto* item = dynamic_cast<TBorderDockItem*>(copy->GetItem(0));
  ASSERT_NE(item, nullptr);
  auto* original = dynamic_cast<TBorderDockItem*>(Top()->GetItem(0));
  EXPECT_EQ(item->Anchor, original->Anchor);
  EXPECT_EQ(item->AroundRect, original->AroundRect);
  // The items' blocks read back as they were written.
  TData again;
  copy->Save(&again);
  const std::string list = DataText(again);
  EXPECT_EQ(list.substr(list.find("List:")), text.substr(text.find("List:")));
}

TEST_F(BorderDockTest, ABoxDraggedOutFloatsAndDraggedBackDocks) {
  TToolBox* box = MakeBox(tkHorizontal, 100, 20);
  ASSERT_TRUE(InsertAt(Top(), box, Boxes, {0, 0, 110, 22}));
  ASSERT_EQ(box->Parent(), Top());
  // Grabbed at its grip and dragged into the middle of the form.
  TPoint grab{3, 5};
  SendSyntheticMouse(box, smDown, grab, mbLeft);
  TDockThing::Create(box, Boxes, grab.X, grab.Y, false);
  ASSERT_TRUE(Drag->Dragging);
  SendSyntheticMouse(box, smMove, {300, 300}, mbLeft);
  const TPoint floatAt = box->ClientToScreen({300, 300});
  SendSyntheticMouse(box, smUp, {300, 300}, mbLeft);
  EXPECT_FALSE(Drag->Dragging);
  EXPECT_EQ(box->Parent(), nullptr);
  EXPECT_TRUE(box->Visible());
  EXPECT_EQ(Top()->Count(), 0);
  EXPECT_EQ(Top()->Height(), 0);
  (void)floatAt;

  // Back over the bottom dock's edge: docked there.
  TPoint down{5, 5};
  SendSyntheticMouse(box, smDown, down, mbLeft);
  TDockThing::Create(box, Boxes, down.X, down.Y, false);
  TPoint target = Bottom()->ClientToScreen({200, -4});
  TPoint local = box->ScreenToClient(target);
  SendSyntheticMouse(box, smMove, local, mbLeft);
  SendSyntheticMouse(box, smUp, local, mbLeft);
  EXPECT_EQ(box->Parent(), Bottom());
  EXPECT_EQ(Bottom()->Height(), box->Height() + 2);
}

TEST_F(BorderDockTest, ALostCaptureMidDragPutsEverythingBack) {
  TToolBox* a = MakeBox(tkHorizontal, 100, 20);
  TToolBox* b = MakeBox(tkHorizontal, 100, 20);
  ASSERT_TRUE(InsertAt(Top(), a, Boxes, {0, 0, 110, 22}));
  ASSERT_TRUE(InsertAt(Top(), b, Boxes, {200, 0, 310, 22}));
  const TRect aBefore = a->BoundsRect(), bBefore = b->BoundsRect();
  const int32_t thickness = Top()->Height();
  SendSyntheticMouse(a, smDown, {3, 5}, mbLeft);
  TDockThing::Create(a, Boxes, 3, 5, false);
  // Hovering over the bottom dock opens a row there.
  TPoint over = a->ScreenToClient(Bottom()->ClientToScreen({300, -4}));
  SendSyntheticMouse(a, smMove, over, mbLeft);
  EXPECT_GT(Bottom()->Height(), 0);
  // Something else takes the capture: the drag ends as if never made.
  SetCapture(Form->Handle());
  EXPECT_FALSE(Drag->Dragging);
  ReleaseCapture();
  EXPECT_EQ(a->Parent(), Top());
  EXPECT_EQ(a->BoundsRect(), aBefore);
  EXPECT_EQ(b->BoundsRect(), bBefore);
  EXPECT_EQ(Top()->Height(), thickness);
  EXPECT_EQ(Bottom()->Height(), 0);
  EXPECT_TRUE(a->Visible());
}

}  // namespace

namespace {

TEST_F(BorderDockTest, ALayoutOfBarsAndAToolWindowReloadsToTheSameKeys) {
  auto* bars = new TToolBarFactory(nullptr, "ToolBar", "ToolBar", {}, {});
  auto* windows = new TToolWindowFactory(nullptr, "ToolWindow", "ToolWindow", {}, {});
  auto fill = [&](TDock* box, int count) {
    for (int i = 0; i < count; ++i) {
      TPoint at = box->ClientToScreen({box->ClientWidth() + 2, 2});
      box->InsertControl(MakeGadget(i, 20, 20), Gadgets, at, MakeBounds(at.X - 10, at.Y - 2, 20, 20));
    }
  };
  auto* bar = static_cast<TToolBar*>(bars->CreateControl());
  bar->SetTitle(1, false, true);
  fill(bar, 3);
  ASSERT_TRUE(InsertAt(Top(), bar, bars, {0, 0, bar->Width(), bar->Height()}));
  auto* window = static_cast<TToolWindow*>(windows->CreateControl());
  window->IsExpandLocked = true;
  fill(window, 2);
  ASSERT_TRUE(InsertAt(Top(), window, windows, {300, 0, 300 + window->Width(), window->Height()}));
  auto* side = static_cast<TToolBar*>(bars->CreateControl());
  side->SetTitle(1, false, true);
  side->SetKind(tkVertical);
  fill(side, 2);
  ASSERT_TRUE(InsertAt(Left(), side, bars, {0, 0, side->Width(), side->Height()}));

  auto save = [](TDock* dock) {
    TData data;
    dock->Save(&data);
    return DataText(data);
  };
  const std::string top = save(Top()), left = save(Left());
  // Fresh docks of a second form read the layout back.
  TForm second(nullptr);
  second.SetBounds(100, 50, 800, 600);
  TBorderDock* fresh[2] = {};
  const TAlign sides[] = {alLeft, alTop};
  for (int i = 0; i < 2; ++i) {
    fresh[i] = static_cast<TBorderDock*>(BorderDockFactory->CreateControl());
    fresh[i]->SetParent(&second);
    fresh[i]->SetAlign(sides[i]);
    fresh[i]->Show();
  }
  second.Show();
  const std::string* texts[] = {&left, &top};
  for (int i = 0; i < 2; ++i) {
    fresh[i]->UpdateBounds(dsAll);
    TData data;
    DataFromText(data, *texts[i]);
    fresh[i]->Load(&data);
    BorderDockFactory->AfterLoad(fresh[i]);
    fresh[i]->Relayout();
  }
  EXPECT_EQ(save(fresh[1]), top);
  EXPECT_EQ(save(fresh[0]), left);
  ASSERT_EQ(fresh[1]->Count(), 2);
  EXPECT_EQ(fresh[1]->GetItem(1)->Control->BoundsRect(), window->BoundsRect());
}

}  // namespace
