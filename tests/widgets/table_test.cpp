// The grid layout: how extra space is shared by priority, how cell kinds
// decide what takes space, how controls are placed in their cells, and how
// dragging a hook rebuilds and collapses the tree.
#include "widgets/table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/controls.h"
#include "widgets/table_hooks.h"

namespace {

class TFixedHook : public TTableHook {
 public:
  TFixedHook(int32_t width, int32_t height, int32_t horz = 0, int32_t vert = 0, uint8_t kind = ckShown)
      : W(width), H(height), HP(horz), VP(vert), K(kind) {}
  int32_t W, H, HP, VP;
  uint8_t K;
  TRect Placed{-1, -1, -1, -1};
  bool Shown = false;
  void GetSize(int32_t& width, int32_t& height, int32_t& horz, int32_t& vert, uint8_t& kind) override {
    width = W, height = H, horz = HP, vert = VP, kind = K;
  }
  void Place(int32_t, int32_t, const TRect& rect, bool visible) override {
    Placed = rect;
    Shown = visible;
  }
};

std::vector<int32_t> ColumnWidths(const TTable& table) {
  std::vector<int32_t> widths;
  for (const TTableCol* c : table.Cols) widths.push_back(c->End - c->Start);
  return widths;
}

TEST(TableTest, ExtraWidthIsSharedByPriority) {
  struct TCase {
    std::vector<int32_t> Priorities;
    int32_t Extra;
    std::vector<int32_t> Shares;
  };
  const TCase cases[] = {
      {{100, 0}, 30, {30, 0}},     // only the highest share...
      {{0, 0}, 30, {15, 15}},      // ...equal ones alike
      {{0, 0, 0}, 10, {3, 3, 4}},  // cumulative rounding adds up exactly
      {{50, 0}, 30, {20, 10}},     // within 100 points: weights 100 and 50
      {{100, -50}, 30, {30, 0}},   // more than 100 points below: nothing
      {{-100, -100}, 9, {4, 5}},   // gaps alone share too
      {{0, 0}, -5, {0, 0}},        // too small: every column keeps its size
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Priorities) + " extra " + std::to_string(c.Extra));
    TTable root(nullptr, 0, 0);
    std::vector<std::unique_ptr<TFixedHook>> hooks;
    int32_t required = 0;
    for (size_t i = 0; i < c.Priorities.size(); ++i) {
      hooks.push_back(std::make_unique<TFixedHook>(10, 10, c.Priorities[i]));
      (new TTable(&root, static_cast<int32_t>(i), 0))->SetHook(hooks.back().get());
      required += 10;
    }
    root.Recalc();
    EXPECT_EQ(root.Width, required);
    EXPECT_EQ(root.Height, 10);
    root.Layout({5, 0, 5 + required + c.Extra, 10});
    std::vector<int32_t> expected;
    for (int32_t share : c.Shares) expected.push_back(10 + share);
    EXPECT_EQ(ColumnWidths(root), expected);
    EXPECT_EQ(root.Cols.front()->Start, 5);
    // Every cell gets its column's span.
    for (size_t i = 0; i < hooks.size(); ++i)
      EXPECT_EQ(hooks[i]->Placed, (TRect{root.Cols[i]->Start, 0, root.Cols[i]->End, 10}));
  }
}

TEST(TableTest, KindsDecideWhatTakesSpaceAndWhatShows) {
  TTable empty(nullptr, 0, 0);
  empty.Recalc();
  EXPECT_EQ(empty.Width, 0);
  EXPECT_EQ(empty.Height, 0);
  empty.Layout({1, 2, 30, 40});
  EXPECT_EQ(empty.OuterRect, (TRect{1, 2, 30, 40}));

  // Root: a shown 20 x 10 cell beside a sub-table whose content is hidden:
  // its gap takes that kind and no space either.
  TTable root(nullptr, 0, 0);
  TFixedHook shown(20, 10);
  (new TTable(&root, 0, 0))->SetHook(&shown);
  auto* sub = new TTable(&root, 1, 0);
  TFixedHook hidden(50, 50, 0, 0, ckHidden);
  TSpaceTableHook gap(8);
  (new TTable(sub, 0, 0))->SetHook(&hidden);
  (new TTable(sub, 0, 1))->SetHook(&gap);
  root.Recalc();
  EXPECT_EQ(sub->Kind, ckHidden);
  EXPECT_EQ(root.Width, 20);
  EXPECT_EQ(root.Height, 10);

  // A gap in a shown table takes its size both ways; a floating cell none,
  // and is shown centred in its parent at its own size.
  TTable other(nullptr, 0, 0);
  TFixedHook a(20, 10);
  TSpaceTableHook gap2(8);
  TFixedHook floating(6, 4, 0, 0, ckFloating);
  (new TTable(&other, 0, 0))->SetHook(&a);
  (new TTable(&other, 1, 0))->SetHook(&gap2);
  auto* sub2 = new TTable(&other, 0, 1);
  auto* floatCell = new TTable(sub2, 0, 0);
  floatCell->SetHook(&floating);
  TFixedHook reserved(0, 0, 0, 0, ckReserved);
  (new TTable(sub2, 1, 0))->SetHook(&reserved);
  other.Recalc();
  EXPECT_EQ(other.Width, 28);
  EXPECT_EQ(other.Height, 10 + 0);
  EXPECT_EQ(sub2->Kind, ckReserved);
  EXPECT_EQ(floatCell->Kind, ckFloating);
  other.Layout({0, 0, 28, 10});
  EXPECT_EQ(a.Placed, (TRect{0, 0, 20, 10}));
  EXPECT_TRUE(a.Shown);
  EXPECT_TRUE(floating.Shown);
  EXPECT_EQ(floating.Placed.Width(), 6);
  EXPECT_EQ(floating.Placed.Height(), 4);
}

TEST(TableTest, ControlHookPlacesByAlignment) {
  struct TCase {
    uint8_t Horz, Vert;
    TRect Bounds;
  };
  // A 10 x 6 control in the cell (0, 0, 40, 20).
  const TCase cases[] = {
      {paCentredLowest, paCentredLowest, {15, 7, 25, 13}},
      {paNear, paFar, {0, 14, 10, 20}},
      {paFar, paNear, {30, 0, 40, 6}},
      {paStretched, paCentred, {0, 7, 40, 13}},
      {paStretchedHighest, paStretched, {0, 0, 40, 20}},
      {9, 9, {15, 7, 25, 13}},
  };
  for (const TCase& c : cases) {
    TControl control(nullptr);
    control.SetBounds(100, 100, 10, 6);
    TControlTableHook hook(&control, c.Horz, c.Vert);
    TTable root(nullptr, 0, 0);
    root.SetHook(&hook);
    root.Recalc();
    root.Layout({0, 0, 40, 20});
    EXPECT_EQ(control.BoundsRect(), c.Bounds) << int(c.Horz) << " " << int(c.Vert);
    EXPECT_TRUE(control.Visible());
    root.SetHook(nullptr);
  }
  // Priorities follow the alignment; an invisible control stays hidden and
  // takes no space, even when it is shown later.
  TControl control(nullptr);
  control.SetBounds(0, 0, 10, 6);
  control.SetVisible(false);
  TControlTableHook hook(&control, paCentredLowest, paStretchedHighest);
  int32_t w, h, hp, vp;
  uint8_t kind;
  hook.GetSize(w, h, hp, vp, kind);
  EXPECT_EQ(hp, -100);
  EXPECT_EQ(vp, 100);
  EXPECT_EQ(kind, ckHidden);
  TTable root(nullptr, 0, 0);
  TFixedHook beside(5, 5);
  (new TTable(&root, 0, 0))->SetHook(&hook);
  (new TTable(&root, 1, 0))->SetHook(&beside);
  control.SetVisible(true);
  root.Recalc();
  EXPECT_EQ(root.Width, 5);
  root.Layout({0, 0, 5, 5});
  EXPECT_FALSE(control.Visible());
}

// A root with two leaves side by side, laid out at 40 x 20 each.
class TableDragTest : public testing::Test {
 protected:
  void SetUp() override {
    (new TTable(&Root, 0, 0))->SetHook(&A);
    (new TTable(&Root, 1, 0))->SetHook(&B);
    Relayout();
  }
  void Relayout() {
    Root.Recalc();
    Root.Layout({0, 0, Root.Width, Root.Height});
  }
  TTable Root{nullptr, 0, 0};
  TFixedHook A{40, 20}, B{40, 20}, C{10, 10};
};

TEST_F(TableDragTest, DropOnTheMiddleOfALeafSplitsItAndDropOnItselfKeepsIt) {
  (new TTable(&Root, 2, 0))->SetHook(&C);
  Relayout();
  // The middle of A: A's cell becomes a sub-table with A and C side by side,
  // and C's old column goes.
  TTable* cell = Root.MoveHookTo(20, 10, 10, 10, &C);
  ASSERT_NE(cell, nullptr);
  TTable* sub = cell->Parent;
  ASSERT_NE(sub, &Root);
  EXPECT_EQ(sub->Parent, &Root);
  EXPECT_EQ(Root.FindHook(&A)->Parent, sub);
  EXPECT_EQ(Root.FindHook(&A)->Col, 0);
  EXPECT_EQ(cell->Col, 1);
  EXPECT_EQ(Root.ColCount(), 2);
  EXPECT_EQ(Root.FindHook(&B)->Col, 1);
  Relayout();
  EXPECT_EQ(Root.Width, 90);
  // Dropping C onto its own cell changes nothing.
  TRect r = cell->InnerRect;
  EXPECT_EQ(Root.MoveHookTo((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, 10, 10, &C), cell);
  EXPECT_EQ(Root.FindHook(&C), cell);
}

TEST_F(TableDragTest, DropInTheEdgeZoneMakesANewColumnOrRow) {
  // Left edge of B: a new column between A and B.
  TTable* cell = Root.MoveHookTo(42, 10, 10, 10, &C);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->Parent, &Root);
  EXPECT_EQ(cell->Col, 1);
  EXPECT_EQ(Root.FindHook(&B)->Col, 2);
  EXPECT_EQ(Root.ColCount(), 3);
  Relayout();
  EXPECT_EQ(ColumnWidths(Root), (std::vector<int32_t>{40, 10, 40}));

  // Bottom edge of A: A's column gets a new row below it.
  cell = Root.MoveHookTo(20, 19, 10, 10, &C);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->Row, 1);
  EXPECT_EQ(cell->Col, 0);
  EXPECT_EQ(Root.ColCount(), 2);  // the column C left is gone
  Relayout();
  EXPECT_EQ(Root.Width, 80);
  EXPECT_EQ(Root.Height, 30);
}

TEST_F(TableDragTest, FreeingCellsCollapsesTheTree) {
  // A sub-table of two cells in B's place.
  // Just below the middle of B: B moves down into a sub-table, C below it.
  TTable* sub = Root.MoveHookTo(60, 13, 10, 10, &C);
  ASSERT_NE(sub, nullptr);
  TTable* bCell = Root.FindHook(&B);
  ASSERT_EQ(bCell->Parent, sub->Parent);
  TTable* subTable = sub->Parent;
  EXPECT_EQ(subTable->Parent, &Root);
  EXPECT_EQ(subTable->RowCount(), 2);

  // Freeing the last-but-one cell of the sub-table puts the other leaf in its
  // parent's slot.
  delete sub;
  TTable* b = Root.FindHook(&B);
  EXPECT_EQ(b->Parent, &Root);
  EXPECT_EQ(b->Col, 1);
  EXPECT_EQ(b->Row, 0);
  EXPECT_EQ(Root.ChildCount(), 2);
  EXPECT_EQ(C.Table, nullptr);

  // A hook that goes frees its cell; the root left with one leaf takes it.
  {
    TFixedHook gone(1, 1);
    Root.FindHook(&A)->SetHook(&gone);
  }
  EXPECT_EQ(Root.ChildCount(), 0);
  EXPECT_EQ(Root.Hook, &B);
  EXPECT_EQ(Root.ColCount(), 0);
  EXPECT_EQ(B.Table, &Root);
  Root.SetHook(nullptr);
}

TEST(TableTest, PruneAndCellAt) {
  TTable root(nullptr, 0, 0);
  TFixedHook a(1, 1);
  (new TTable(&root, 0, 0))->SetHook(&a);
  new TTable(&root, 2, 1);
  new TTable(&root, 1, 0);
  EXPECT_EQ(root.ColCount(), 3);
  EXPECT_EQ(root.CellAt(1, 2)->Col, 2);
  EXPECT_EQ(root.CellAt(1, 1), nullptr);
  EXPECT_EQ(root.CellAt(5, 0), nullptr);
  EXPECT_EQ(root.CellAt(-1, 0), nullptr);
  // Children stay sorted by row, then column.
  EXPECT_EQ(root.Children[1]->Col, 1);
  root.Prune();
  EXPECT_EQ(root.ChildCount(), 1);
  EXPECT_EQ(root.ColCount(), 1);
  EXPECT_EQ(root.RowCount(), 1);
  EXPECT_EQ(root.CellAt(0, 0)->Hook, &a);
}

}  // namespace
