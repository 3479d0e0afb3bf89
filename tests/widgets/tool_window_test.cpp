// Tool windows: controls dropped beside one another make a grid, the design
// preview marks where a dragged control would go, the window minimises to
// its title, and the grid's settings read back, damaged ones loading what
// they can.
#include "widgets/tool_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/colors.h"
#include "platform/edits.h"
#include "raster/pixels.h"
#include "tool_box_form_fixture.h"
#include "widgets/command.h"
#include "widgets/tool_box_registry.h"

using namespace dock_test;

namespace {

class ToolWindowTest : public ToolWindowFixture {
 protected:
  TToolWindow* MakeWindow() { return NewWindow(MakeBounds(450, 100, 100, 60)); }
};

TEST_F(ToolWindowTest, AControlDroppedBesideAnotherMakesARowOfTwoColumns) {
  TToolWindow* w = MakeWindow();
  TValueGadget* first = MakeGadget(1, 40, 30);
  ASSERT_TRUE(InsertAt(w, first, Gadgets, {0, 0, 40, 30}));
  EXPECT_EQ(w->Table->Width, 40);
  // Right of the first control's centre, further to the side than above or below.
  TValueGadget* second = MakeGadget(2, 40, 30);
  const TPoint at = w->ClientToScreen(TPoint{first->Left() + first->Width() - 3, first->Top() + 15});
  ASSERT_TRUE(w->InsertControl(second, Gadgets, at, MakeBounds(at.X - 20, at.Y - 15, 40, 30)));
  ASSERT_EQ(w->Table->ChildCount(), 2);
  EXPECT_EQ(w->Table->ColCount(), 2);
  EXPECT_EQ(w->Table->RowCount(), 1);
  EXPECT_EQ(w->Table->Width, 80);
  const TRect outset = w->NCOutset();
  EXPECT_GE(w->Width(), 80 + outset.Right - outset.Left);
  EXPECT_LT(first->Left(), second->Left());
  EXPECT_EQ(first->Top(), second->Top());
}

TEST_F(ToolWindowTest, TheDesignPreviewMarksWhereTheControlWouldGo) {
  TToolWindow* w = MakeWindow();
  TValueGadget* first = MakeGadget(1, 40, 30);
  ASSERT_TRUE(InsertAt(w, first, Gadgets, {0, 0, 40, 30}));
  w->BeginDesign();
  w->BeginRootPreview();
  const TRGBA highlight = ColorToRGBA(clHighlight, 255);
  auto paint = [&] {
    auto p = std::make_unique<TPixels>(w->ClientWidth(), w->ClientHeight());
    p->Fill(TRGBA{200, 200, 200, 255});
    w->PaintDropPreview(p.get());
    return p;
  };
  // Right of the first control's cell centre: a 3-pixel bar three quarters across the cell.
  TTable* cell = static_cast<TToolWindowItem*>(w->GetItem(0))->Hook->Table;
  ASSERT_NE(cell, nullptr);
  const TRect r = cell->InnerRect;
  const int32_t cy = (r.Top + r.Bottom) / 2, x = (3 * r.Right + r.Left - 3) / 4;
  std::unique_ptr<TValueGadget> second(MakeGadget(2, 40, 30));
  TPoint at = w->ClientToScreen(TPoint{r.Right - 3, cy});
  w->ShowInsertPreview(second.get(), Gadgets, at, MakeBounds(at.X - 20, at.Y - 15, 40, 30));
  ASSERT_EQ(w->DropTable, cell);
  EXPECT_TRUE(w->DropNewCol);
  EXPECT_FALSE(w->DropNewRow);
  EXPECT_EQ(w->DropMark(), (TRect{x - 1, r.Top, x + 2, r.Bottom}));
  ASSERT_NE(w->PreviewSnapshot, nullptr);
  EXPECT_FALSE(first->Visible());  // the snapshot stands in for it
  std::unique_ptr<TPixels> beside = paint();
  EXPECT_EQ(PixelToRGBA(beside->GetPixel(x, cy)), highlight);
  EXPECT_NE(PixelToRGBA(beside->GetPixel(x - 4, cy)), highlight);
  // Back into its own cell: the cell's frame and no bar.
  at = w->ClientToScreen(TPoint{first->Left() + 20, first->Top() + 15});
  w->ShowInsertPreview(first, Gadgets, at, MakeBounds(at.X - 20, at.Y - 15, 40, 30));
  std::unique_ptr<TPixels> home = paint();
  EXPECT_NE(PixelToRGBA(home->GetPixel(x, cy)), highlight);
  EXPECT_EQ(PixelToRGBA(home->GetPixel(r.Left, cy)), highlight);
  w->EndRootPreview();
  EXPECT_EQ(w->PreviewSnapshot, nullptr);
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(w->Table->ChildCount(), 0);  // the grid is unchanged: one leaf
  w->EndDesign();
}

TEST_F(ToolWindowTest, MinimisingLeavesTheTitleAndTheToggleRestores) {
  TToolWindow* w = MakeWindow();
  ASSERT_TRUE(InsertAt(w, MakeGadget(1, 40, 30), Gadgets, {0, 0, 40, 30}));
  const TRect outset = w->NCOutset();
  const int32_t width = w->Width(), height = w->Height();
  w->SetMinimized(true);
  EXPECT_EQ(w->Height(), outset.Bottom - outset.Top);  // frame and title strip only
  EXPECT_EQ(w->Width(), width);
  EXPECT_FALSE(w->GetIsShown());
  EXPECT_EQ(w->CloseState, 1);
  std::unique_ptr<TValueGadget> other(MakeGadget(3));
  EXPECT_FALSE(w->CanAccept(other.get(), Gadgets, {}, {}));
  // Hiding through the toggle now collapses instead; showing restores.
  w->HideBoxNow();
  EXPECT_TRUE(w->Visible());
  w->ShowBoxNow();
  EXPECT_FALSE(w->IsMinimized);
  EXPECT_EQ(w->Height(), height);  // the client size it had before
}

// Restored or shown again, a floating window comes in front of the main
// window and is the active one.
TEST_F(ToolWindowTest, AFloatingWindowShownAgainIsActive) {
  TToolWindow* w = MakeWindow();
  ASSERT_TRUE(InsertAt(w, MakeGadget(1, 40, 30), Gadgets, {0, 0, 40, 30}));
  auto activateForm = [&] {
    Application->BringToFront();
    Application->ProcessMessages();
    ASSERT_EQ(GetActiveWindow(), Form->WindowHandle());
  };
  w->SetMinimized(true);
  activateForm();
  w->ShowBox();
  Application->ProcessMessages();
  EXPECT_FALSE(w->IsMinimized);
  EXPECT_EQ(GetActiveWindow(), w->WindowHandle());

  activateForm();
  w->ShowBoxNow();
  Application->ProcessMessages();
  EXPECT_EQ(GetActiveWindow(), w->WindowHandle());
}

TEST_F(ToolWindowTest, AMinimisedWindowsControlsLeaveTheTabOrder) {
  TToolWindow* w = MakeWindow();
  auto* edit = new TEdit(w);
  edit->SetParent(w);
  std::vector<TWinControl*> list;
  w->GetTabOrderList(list);
  EXPECT_EQ(std::count(list.begin(), list.end(), edit), 1);
  w->SetMinimized(true);
  list.clear();
  w->GetTabOrderList(list);
  EXPECT_TRUE(list.empty());
  w->SetMinimized(false);
  w->GetTabOrderList(list);
  EXPECT_EQ(std::count(list.begin(), list.end(), edit), 1);
}

TEST_F(ToolWindowTest, TheGridReadsBackAndDamagedBlocksLoadWhatTheyCan) {
  const std::string text =
      "Table:\n"
      "  Count = 3\n"
      "  Cell[0]:\n    IndexX = 0\n    IndexY = 0\n    Item:\n      FactoryId = Test|Gadget\n"
      "      AroundRect.Width = 40\n      AroundRect.Height = 30\n      Visible = True\n"
      "      Control:\n        Value = 7\n      END\n    END\n  END\n"
      "  Cell[1]:\n    IndexX = 1\n    IndexY = 0\n    Item:\n      FactoryId = Test|Gadget\n"
      "      AroundRect.Width = 20\n      AroundRect.Height = 30\n      Visible = True\n"
      "      HorzAlign = 99\n    END\n  END\n"
      "  Cell[2]:\n    IndexX = 2\n    IndexY = 0\n    Item:\n      FactoryId = No|Such\n    END\n  END\n"
      "END\n";
  TData data;
  DataFromText(data, text);
  TToolWindow* w = MakeWindow();
  w->LoadItems(&data);
  w->Relayout();
  ASSERT_EQ(w->Count(), 2);
  EXPECT_EQ(w->Table->ChildCount(), 2);  // the cell without an item is pruned
  EXPECT_EQ(w->Table->RowCount(), 1);
  EXPECT_EQ(static_cast<TToolWindowItem*>(w->GetItem(1))->HorzAlign, 3);  // clamped
  EXPECT_EQ(w->Table->Width, 48);  // a filling control asks for 8 pixels
  TData saved;
  w->SaveItems(&saved);
  TToolWindow* again = MakeWindow();
  again->LoadItems(&saved);
  TData resaved;
  again->SaveItems(&resaved);
  EXPECT_EQ(DataText(resaved), DataText(saved));

  // Counts and indexes past what the block holds cost nothing.
  TData damaged;
  DataFromText(
      damaged,
      "Table:\n  Count = 100000\n  Cell[0]:\n    IndexX = 2000000000\n    IndexY = -5\n  END\nEND\n");
  TToolWindow* third = MakeWindow();
  third->LoadItems(&damaged);
  third->Relayout();
  EXPECT_EQ(third->Count(), 0);
}

// A stored two-cell grid whose second item cannot be made leaves the first
// cell alone under the root; moving its item beside itself collapses the
// grid around the cell it moves to.
TEST_F(ToolWindowTest, MovingTheOnlyItemOfAGridBesideItselfKeepsItsCell) {
  const std::string text =
      "Table:\n"
      "  Count = 2\n"
      "  Cell[0]:\n    IndexX = 0\n    IndexY = 0\n    Item:\n      FactoryId = Test|Gadget\n"
      "      AroundRect.Width = 40\n      AroundRect.Height = 30\n      Visible = True\n    END\n  END\n"
      "  Cell[1]:\n    IndexX = 1\n    IndexY = 0\n    Item:\n      FactoryId = No|Such\n    END\n  END\n"
      "END\n";
  TData data;
  DataFromText(data, text);
  TToolWindow* w = MakeWindow();
  w->LoadItems(&data);
  w->Relayout();
  ASSERT_EQ(w->Count(), 1);
  ASSERT_EQ(w->Table->ChildCount(), 1);
  auto* item = static_cast<TToolWindowItem*>(w->GetItem(0));
  TControl* control = item->Control;
  const TRect r = item->Hook->Table->InnerRect;
  w->BeginDesign();
  const TPoint at = w->ClientToScreen(TPoint{r.Right + 1, (r.Top + r.Bottom) / 2});
  ASSERT_TRUE(w->InsertControl(control, Gadgets, at, MakeBounds(at.X - 20, at.Y - 15, 40, 30)));
  w->EndDesign();
  // The hook sits in a cell of the grid, which holds nothing else.
  TTable* cell = item->Hook->Table;
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(w->Table->FindHook(item->Hook.get()), cell);
  EXPECT_EQ(cell->Hook, item->Hook.get());
  EXPECT_LE(w->Table->ChildCount(), 1);
  w->Relayout();
  EXPECT_EQ(w->Count(), 1);
  delete w;
}

}  // namespace
