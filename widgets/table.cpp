/*
 * Builds and maintains the cell tree of a nested grid, sizes it, lays it out and moves hooks
 * within it. A child cell stands in its parent's Children and in the Items of one column and one
 * row, so AddChild, RemoveChild and the span helpers keep those lists and the cell's Col and Row
 * in step. Recalc has to run before Layout, which shares out the sizes, priorities and kinds it
 * leaves; HitTest then reads the spans Layout has set. MoveHookTo turns a hit into new lines and a
 * new cell, and the destructor folds up what the hook left behind.
 */
#include "widgets/table.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "foundation/capacity.h"
#include "foundation/geometry.h"
#include "raster/pixels.h"
#include "raster/rasters.h"

namespace {

bool TakesSpace(uint8_t kind) { return kind == ckReserved || kind == ckShown; }

// An index outside the grid or an unlisted cell changes nothing, so this also serves to undo a
// half-finished AddChild.
template <typename TSpan>
void RemoveItem(std::vector<TSpan*>& spans, int32_t index, TTable* cell) {
  if (index < 0 || index >= static_cast<int32_t>(spans.size())) return;
  auto& items = spans[static_cast<size_t>(index)]->Items;
  auto it = std::find(items.begin(), items.end(), cell);
  if (it != items.end()) items.erase(it);
}

// The widths of the spans when Total pixels are to be filled and the spans
// need Required: the extra goes to the spans of the highest priorities by
// cumulative rounding, so that the shares add up exactly.
template <typename TSpan>
std::vector<int32_t> ShareSpans(const std::vector<TSpan*>& spans, int32_t total, int32_t required) {
  std::vector<int32_t> sizes(spans.size());
  int32_t extra = total - required;
  // With no room to spare the spans keep their required sizes, so a table in too small a rectangle
  // runs over its edge instead of shrinking.
  if (extra <= 0) {
    for (size_t i = 0; i < spans.size(); ++i) sizes[i] = spans[i]->HasContent ? spans[i]->Size : 0;
    return sizes;
  }
  int32_t maxPriority = -100;
  bool any = false;
  for (const TSpan* s : spans)
    if (s->HasContent && (!any || s->Priority > maxPriority)) maxPriority = s->Priority, any = true;
  std::vector<int64_t> weights(spans.size(), 0);
  int64_t totalWeight = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    // Weights fall off from the highest priority: with a maximum of 100, a span at 100 weighs 100,
    // one at 40 weighs 40 and one at 0 gets nothing.
    if (spans[i]->HasContent)
      weights[i] = std::max<int64_t>(0, int64_t(spans[i]->Priority) + 100 - maxPriority);
    totalWeight += weights[i];
  }
  int64_t sum = 0;
  int64_t previous = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    // The span of highest priority weighs 100, so a zero total means that no span has content.
    if (totalWeight == 0) {
      sizes[i] = spans[i]->Size;
      continue;
    }
    // Ten extra pixels over three equal weights give running shares of 3, 6 and 10, hence 3, 3 and
    // 4 pixels.
    sum += weights[i];
    int64_t share = sum * extra / totalWeight;
    sizes[i] = static_cast<int32_t>(spans[i]->Size + share - previous);
    previous = share;
  }
  return sizes;
}

// Columns or rows inserted at Index, shifting the cells of the later ones.
template <typename TSpan>
void InsertSpans(std::vector<TSpan*>& spans, int32_t index, int32_t count, int32_t TTable::*position) {
  if (count < 1) return;
  index = std::clamp(index, 0, static_cast<int32_t>(spans.size()));
  // Reserved before the cells are renumbered, so that a failure here leaves their positions
  // untouched.
  spans.reserve(static_cast<size_t>(FitCapacity(static_cast<int32_t>(spans.size()) + count)));
  for (size_t i = static_cast<size_t>(index); i < spans.size(); ++i)
    for (TTable* cell : spans[i]->Items) cell->*position += count;
  std::vector<TSpan*> made;
  try {
    for (int32_t i = 0; i < count; ++i) made.push_back(new TSpan);
    spans.insert(spans.begin() + index, made.begin(), made.end());
  } catch (...) {
    for (TSpan* s : made) delete s;
    // The cells were renumbered before the spans existed, so a failure takes the shift back.
    for (size_t i = static_cast<size_t>(index); i < spans.size(); ++i)
      for (TTable* cell : spans[i]->Items) cell->*position -= count;
    throw;
  }
}

// Frees the spans but not the cells listed in them; the class itself calls it on lines that hold
// no cells.
template <typename TSpan>
void DeleteSpans(std::vector<TSpan*>& spans, int32_t index, int32_t count, int32_t TTable::*position) {
  int32_t size = static_cast<int32_t>(spans.size());
  // A negative index shortens the count: index -1 with count 3 deletes the two spans 0 and 1.
  if (index < 0) count += index, index = 0;
  count = std::min(count, size - index);
  if (count < 1) return;
  for (int32_t i = index; i < index + count; ++i) delete spans[static_cast<size_t>(i)];
  spans.erase(spans.begin() + index, spans.begin() + index + count);
  for (size_t i = static_cast<size_t>(index); i < spans.size(); ++i)
    for (TTable* cell : spans[i]->Items) cell->*position -= count;
}

TPoint CenterOf(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// True when the point lies rather beside the centre than above or below it.
bool IsBeside(const TRect& r, int32_t x, int32_t y) {
  TPoint c = CenterOf(r);
  // Multiplying crosswise avoids a division by an empty side, and a tie counts as beside. In a 200
  // x 100 rectangle around (100, 50) the point (160, 10) gives 60 * 100 = 6000 against 40 * 200 =
  // 8000, so it lies above.
  return int64_t(std::abs(x - c.X)) * r.Height() >= int64_t(std::abs(y - c.Y)) * r.Width();
}

}  // namespace

// --- TTableHook ----------------------------------------------------------------

TTableHook::~TTableHook() {
  // Both links are cut before the cell is freed, so that the cell's Clear finds no hook and
  // doesn't reach back into this dying one.
  TTable* cell = Table;
  if (!cell) return;
  cell->Hook = nullptr;
  Table = nullptr;
  if (cell->Parent) delete cell;
}

void TTableHook::GetSize(int32_t& width, int32_t& height, int32_t& horzPriority, int32_t& vertPriority,
                         uint8_t& kind) {
  width = height = horzPriority = vertPriority = 0;
  kind = ckNeutral;
}

void TTableHook::Place(int32_t, int32_t, const TRect&, bool) {}

// --- Structure ---------------------------------------------------------------------

TTable::TTable(TTable* parent, int32_t col, int32_t row) : Col(col), Row(row) {
  if (!parent) return;
  // Checked before the grid grows, so a refused cell leaves the parent as it was.
  if (col < 0 || row < 0) throw std::out_of_range("table cell index");
  while (col >= parent->ColCount()) parent->InsertCols(parent->ColCount(), 1);
  while (row >= parent->RowCount()) parent->InsertRows(parent->RowCount(), 1);
  parent->AddChild(this);
}

TTable::~TTable() {
  Clear();
  // Kept aside because RemoveChild clears Parent; Col and Row stay readable for DeleteEmptyLines.
  TTable* p = Parent;
  if (!p) return;
  TTable* g = p->Parent;
  p->RemoveChild(this);
  if (p->Children.empty()) {
    // Deleting the parent runs this destructor again one level up, so a chain of emptied cells
    // goes until a cell with other children or the root is reached.
    if (g)
      delete p;
    else
      p->DeleteAllLines();
    return;
  }
  p->DeleteEmptyLines(Col, Row);
  if (p->ChildCount() != 1) return;
  TTable* c = p->Children[0];
  // A lone child is needless nesting. If it is a leaf and the grandparent has nothing else, its
  // hook moves up into the grandparent; otherwise the child takes the parent's place in the grid.
  if (g) {
    p->RemoveChild(c);
    g->RemoveChild(p);
    if (c->Children.empty() && g->Children.empty()) {
      g->DeleteAllLines();
      // SetHook takes the hook away from c, so deleting c afterwards leaves the hook linked to g.
      g->SetHook(c->Hook);
      delete c;
    } else {
      c->Col = p->Col;
      c->Row = p->Row;
      g->AddChild(c);
    }
    // p was unlinked from g above, so its destructor collapses nothing further.
    delete p;
  } else if (c->Children.empty()) {
    // Under the root a lone leaf dissolves into the root itself; a lone child with a grid of its
    // own stays.
    p->RemoveChild(c);
    p->DeleteEmptyLines(c->Col, c->Row);
    p->DeleteAllLines();
    p->SetHook(c->Hook);
    delete c;
  }
}

void TTable::DeleteEmptyLines(int32_t col, int32_t row) {
  if (col >= 0 && col < ColCount() && Cols[static_cast<size_t>(col)]->Items.empty()) DeleteCols(col, 1);
  if (row >= 0 && row < RowCount() && Rows[static_cast<size_t>(row)]->Items.empty()) DeleteRows(row, 1);
}

void TTable::DeleteAllLines() {
  DeleteCols(0, ColCount());
  DeleteRows(0, RowCount());
}

void TTable::SetHook(TTableHook* hook) {
  if (hook == Hook) return;
  if (Hook) Hook->Table = nullptr;
  Hook = nullptr;
  if (hook) {
    // A hook sits in one cell at a time; the cell it leaves stays in the tree, empty.
    if (hook->Table) hook->Table->Hook = nullptr;
    hook->Table = this;
    Hook = hook;
  }
}

void TTable::Clear() {
  SetHook(nullptr);
  std::vector<TTable*> children;
  // The children are taken off the list and orphaned first, since their destructors would
  // otherwise unlink themselves and collapse this cell in the middle of the loop.
  children.swap(Children);
  for (TTable* child : children) {
    child->Parent = nullptr;
    delete child;
  }
  for (TTableCol* c : Cols) delete c;
  for (TTableRow* r : Rows) delete r;
  Cols.clear();
  Rows.clear();
}

void TTable::Prune() {
  // Running backwards keeps the lower indexes valid, and pruning the child first lets a cell that
  // has just become empty go in the same pass.
  for (int32_t i = ChildCount() - 1; i >= 0; --i) {
    TTable* child = Children[static_cast<size_t>(i)];
    child->Prune();
    if (!child->Children.empty() || child->Hook) continue;
    RemoveChild(child);
    DeleteEmptyLines(child->Col, child->Row);
    delete child;
  }
}

TTable* TTable::FindHook(const TTableHook* hook) {
  if (!hook) return nullptr;
  if (Hook == hook) return this;
  for (TTable* child : Children)
    if (TTable* found = child->FindHook(hook)) return found;
  return nullptr;
}

TTable* TTable::CellAt(int32_t row, int32_t col) const {
  if (row < 0 || col < 0 || row >= RowCount() || col >= ColCount()) return nullptr;
  const auto& rowItems = Rows[static_cast<size_t>(row)]->Items;
  const auto& colItems = Cols[static_cast<size_t>(col)]->Items;
  // The cell would stand in both lists, so the shorter one is searched.
  for (TTable* cell : rowItems.size() <= colItems.size() ? rowItems : colItems)
    if (cell->Row == row && cell->Col == col) return cell;
  return nullptr;
}

void TTable::AddChild(TTable* child) {
  if (Children.size() == Children.capacity())
    Children.reserve(static_cast<size_t>(GrowCapacity(ChildCount())));
  // Searching from the end makes adding in order cheap; a cell for an occupied place goes behind
  // the one already there.
  size_t at = Children.size();
  while (at > 0) {
    const TTable* before = Children[at - 1];
    if (before->Row < child->Row || (before->Row == child->Row && before->Col <= child->Col)) break;
    --at;
  }
  Children.insert(Children.begin() + static_cast<ptrdiff_t>(at), child);
  child->Parent = this;
  try {
    // at() throws for a place outside the grid, and the handlers undo the steps already taken so
    // that the three lists agree.
    Cols.at(static_cast<size_t>(child->Col))->Items.push_back(child);
    try {
      Rows.at(static_cast<size_t>(child->Row))->Items.push_back(child);
    } catch (...) {
      RemoveItem(Cols, child->Col, child);
      throw;
    }
  } catch (...) {
    Children.erase(Children.begin() + static_cast<ptrdiff_t>(at));
    child->Parent = nullptr;
    throw;
  }
}

// Neither frees the child nor drops the lines it leaves empty; that is up to the caller.
void TTable::RemoveChild(TTable* child) {
  auto it = std::find(Children.rbegin(), Children.rend(), child);
  if (it == Children.rend()) return;
  Children.erase(std::next(it).base());
  RemoveItem(Cols, child->Col, child);
  RemoveItem(Rows, child->Row, child);
  child->Parent = nullptr;
}

void TTable::InsertCols(int32_t index, int32_t count) { InsertSpans(Cols, index, count, &TTable::Col); }
void TTable::InsertRows(int32_t index, int32_t count) { InsertSpans(Rows, index, count, &TTable::Row); }
void TTable::DeleteCols(int32_t index, int32_t count) { DeleteSpans(Cols, index, count, &TTable::Col); }
void TTable::DeleteRows(int32_t index, int32_t count) { DeleteSpans(Rows, index, count, &TTable::Row); }

// --- Sizing and layout ---------------------------------------------------------------

void TTable::Recalc() {
  // The order matters: kinds rise from the hooks, are then settled from the top down, and only
  // settled kinds tell which cells add to the sizes.
  RecalcKinds();
  ResolveKinds(Parent);
  RecalcSizes();
}

void TTable::RecalcKinds() {
  if (!Children.empty()) {
    Kind = ckNeutral;
    for (TTable* child : Children) {
      child->RecalcKinds();
      // The highest kind wins, so one shown child makes the whole cell shown while a neutral one
      // decides nothing.
      Kind = std::max(Kind, child->Kind);
    }
  } else if (Hook) {
    Hook->GetSize(Width, Height, HorzPriority, VertPriority, Kind);
  } else {
    Width = Height = 0;
    HorzPriority = VertPriority = -100;
    Kind = ckNeutral;
  }
}

void TTable::ResolveKinds(const TTable* parent) {
  if (Kind == ckNeutral) Kind = parent ? parent->Kind : uint8_t(ckShown);
  // A floating cell keeps its kind just under a parent that is not shown, such as one whose
  // highest child is reserved; elsewhere it becomes an ordinary shown cell and takes space.
  if (Kind == ckFloating && (!parent || parent->Kind == ckShown)) Kind = ckShown;
  for (TTable* child : Children) child->ResolveKinds(this);
  // Marked after the children are settled, since HasContent depends on their final kinds.
  auto mark = [](auto& spans) {
    for (auto* s : spans)
      s->HasContent =
          std::any_of(s->Items.begin(), s->Items.end(), [](TTable* t) { return TakesSpace(t->Kind); });
  };
  mark(Cols);
  mark(Rows);
}

void TTable::RecalcSizes() {
  // A leaf keeps the size that RecalcKinds got from its hook.
  if (Children.empty()) return;
  for (TTable* child : Children) child->RecalcSizes();
  for (TTableCol* c : Cols) {
    c->Size = 0;
    c->Priority = -100;
    for (TTable* t : c->Items)
      if (TakesSpace(t->Kind))
        c->Size = std::max(c->Size, t->Width), c->Priority = std::max(c->Priority, t->HorzPriority);
  }
  for (TTableRow* r : Rows) {
    r->Size = 0;
    r->Priority = -100;
    for (TTable* t : r->Items)
      if (TakesSpace(t->Kind))
        r->Size = std::max(r->Size, t->Height), r->Priority = std::max(r->Priority, t->VertPriority);
  }
  Width = Height = 0;
  HorzPriority = VertPriority = -100;
  if (!TakesSpace(Kind)) return;
  for (TTableCol* c : Cols)
    if (c->HasContent) Width += c->Size, HorzPriority = std::max(HorzPriority, c->Priority);
  for (TTableRow* r : Rows)
    if (r->HasContent) Height += r->Size, VertPriority = std::max(VertPriority, r->Priority);
}

void TTable::Layout(const TRect& rect) {
  OuterRect = rect;
  // Keeps nested frames apart: under a parent with the inner span 0 to 100, a child laid out over
  // 0 to 50 shrinks to 1 to 49 and is cut by 2 to 98, which leaves 2 to 49.
  InnerRect =
      Parent ? IntersectRects(InflateRectXY(rect, -1, -1), InflateRectXY(Parent->InnerRect, -2, -2)) : rect;
  if (Hook) {
    switch (Kind) {
      case ckShown:
        Hook->Place(Width, Height, rect, true);
        break;
      case ckFloating: {
        // Centred over the parent's rectangle, not the cell's own: 30 pixels over 0 to 100 take 35
        // to 65.
        const TRect& around = Parent ? Parent->OuterRect : rect;
        int32_t left = (around.Left + around.Right - Width) / 2;
        int32_t top = (around.Top + around.Bottom - Height) / 2;
        Hook->Place(Width, Height, {left, top, left + Width, top + Height}, true);
        break;
      }
      default:
        Hook->Place(Width, Height, rect, false);
        break;
    }
  }
  if (Children.empty()) return;
  std::vector<int32_t> widths = ShareSpans(Cols, rect.Width(), Width);
  std::vector<int32_t> heights = ShareSpans(Rows, rect.Height(), Height);
  TRect inner = InflateRectXY(InnerRect, -2, -2);
  int32_t x = rect.Left;
  for (size_t i = 0; i < Cols.size(); ++i) {
    TTableCol* c = Cols[i];
    c->Start = x;
    c->End = x += widths[i];
    // The pixel left out at each end makes a strip between neighbours that belongs to neither,
    // which HitTest takes as a wish for a new column.
    c->HitStart = std::max(c->Start + 1, inner.Left);
    c->HitEnd = std::min(c->End - 1, inner.Right);
  }
  int32_t y = rect.Top;
  for (size_t i = 0; i < Rows.size(); ++i) {
    TTableRow* r = Rows[i];
    r->Start = y;
    r->End = y += heights[i];
    r->HitStart = std::max(r->Start + 1, inner.Top);
    r->HitEnd = std::min(r->End - 1, inner.Bottom);
  }
  for (TTable* child : Children) {
    const TTableCol* c = Cols[static_cast<size_t>(child->Col)];
    const TTableRow* r = Rows[static_cast<size_t>(child->Row)];
    child->Layout({c->Start, r->Start, c->End, r->End});
  }
}

// --- Dragging -------------------------------------------------------------------------

void TTable::HitTest(int32_t x, int32_t y, int32_t width, int32_t height, TTable*& table, int32_t& col,
                     int32_t& row, bool& newCol, bool& newRow) {
  table = this;
  col = row = 0;
  newCol = newRow = false;
  // A cell that is not shown offers a new column at its end. The hook of a leaf counts as one
  // column, because MoveHookTo first gives it a child cell of its own.
  if (Kind != ckShown && (Parent || !Children.empty())) {
    col = ColCount() + (Hook ? 1 : 0);
    newCol = true;
    return;
  }
  if (Children.empty()) {
    if (!Hook) return;
    TPoint c = CenterOf(InnerRect);
    if (IsBeside(InnerRect, x, y)) {
      // An occupied leaf is split at the side of the point: column 0 lies before the content,
      // column 1 after it.
      col = x >= c.X ? 1 : 0;
      newCol = true;
    } else {
      row = y >= c.Y ? 1 : 0;
      newRow = true;
    }
    return;
  }
  // Both count as new until a line's hit span holds the point. Two columns of 50 in a root 100
  // wide have the hit spans 2 to 49 and 51 to 98, so x = 50 asks for a new column.
  newCol = newRow = true;
  for (int32_t i = 0; i < ColCount(); ++i) {
    const TTableCol* c = Cols[static_cast<size_t>(i)];
    if (c->HasContent && x >= c->HitStart && x < c->HitEnd) col = i, newCol = false;
  }
  for (int32_t i = 0; i < RowCount(); ++i) {
    const TTableRow* r = Rows[static_cast<size_t>(i)];
    if (r->HasContent && y >= r->HitStart && y < r->HitEnd) row = i, newRow = false;
  }
  TTable* cell = !newCol && !newRow ? CellAt(row, col) : nullptr;
  if (cell) {
    const TRect& r = cell->InnerRect;
    if (cell->Children.empty() && cell->Hook) {
      // A band along the leaf's edges asks for a new line in this table, the middle for a split of
      // the leaf. The band is half the dragged size but at most a quarter of the cell: 80 pixels
      // over a cell 100 wide give min(80, 50) / 2 = 25.
      int32_t hz = std::min(width, r.Width() / 2) / 2;
      int32_t vz = std::min(height, r.Height() / 2) / 2;
      newCol = x < r.Left + hz || x > r.Right - hz;
      newRow = y < r.Top + vz || y > r.Bottom - vz;
    } else if (!cell->Children.empty()) {
      newCol = x < r.Left || x > r.Right;
      newRow = y < r.Top || y > r.Bottom;
    }
    if (newCol && newRow) {
      if (IsBeside(r, x, y))
        newRow = false;
      else
        newCol = false;
    }
  }
  if (newCol)
    for (int32_t i = 0; i < ColCount(); ++i) {
      const TTableCol* c = Cols[static_cast<size_t>(i)];
      // The new column goes behind the last one whose middle lies left of the point: x = 50 passes
      // the middle 25 but not 74, which gives column 1.
      if (c->HasContent && (c->HitStart + c->HitEnd) / 2 < x) col = i + 1;
    }
  if (newRow)
    for (int32_t i = 0; i < RowCount(); ++i) {
      const TTableRow* r = Rows[static_cast<size_t>(i)];
      if (r->HasContent && (r->HitStart + r->HitEnd) / 2 < y) row = i + 1;
    }
  if (!newCol && !newRow && cell) cell->HitTest(x, y, width, height, table, col, row, newCol, newRow);
}

TTable* TTable::MoveHookTo(int32_t x, int32_t y, int32_t width, int32_t height, TTableHook* hook) {
  TTable* old = FindHook(hook);
  TTable* target;
  int32_t col, row;
  bool newCol, newRow;
  HitTest(x, y, width, height, target, col, row, newCol, newRow);
  // Dropped on its own cell, the hook stays and the grid is left alone.
  if (target == old) return target;
  if (target->Children.empty()) {
    if (!newCol && !newRow) {
      if (target->Hook) return nullptr;
      target->SetHook(hook);
      return target;
    }
    if (target->Hook) {
      // The occupied leaf becomes a table: its content moves to a child at (0, 0), and the new
      // line is inserted beside that.
      auto* below = new TTable(target, 0, 0);
      below->SetHook(target->Hook);
    }
  }
  bool colInserted = false, rowInserted = false;
  TTable* cell = nullptr;
  try {
    if (newCol) target->InsertCols(col, 1), colInserted = true;
    if (newRow) target->InsertRows(row, 1), rowInserted = true;
    cell = new TTable(target, col, row);
  } catch (...) {
    // The failed constructor left no cell in the new lines, so they can be dropped again.
    if (rowInserted) target->DeleteRows(row, 1);
    if (colInserted) target->DeleteCols(col, 1);
    throw;
  }
  // The hook moves before its old cell goes: freeing that cell may collapse
  // the new one into its parent, which then holds the hook.
  cell->SetHook(hook);
  if (old && old->Parent) delete old;
  return hook->Table;
}

// --- Design frames ---------------------------------------------------------------------

void TTable::PaintFrames(TPixels* pixels, int32_t depth) {
  if (Kind != ckShown) return;
  if (!IsEmptyRect(InnerRect)) {
    // Deeper frames are fainter: alpha 64 at depth 0, 52 at depth 3 and 0 from depth 16 on.
    TRGBA color = MakeRGBA(0, 0, 0, static_cast<uint8_t>(std::max(0, 64 - 4 * depth)));
    bool allShown =
        std::all_of(Children.begin(), Children.end(), [](TTable* t) { return t->Kind == ckShown; });
    if (allShown) {
      pixels->FrameRectOver(InnerRect, color);
    } else {
      // Four coloured and four transparent entries dash the outline of a cell that has children
      // which are not shown.
      TRaster outline;
      RasterRectangle(InnerRect.Left, InnerRect.Top, InnerRect.Right - 1, InnerRect.Bottom - 1, outline);
      TRGBA none = MakeRGBA(0, 0, 0, 0);
      const TRGBA colors[8] = {color, color, color, color, none, none, none, none};
      pixels->DrawRasterColors(outline, colors, 8, 0, true, false);
    }
  }
  for (TTable* child : Children) child->PaintFrames(pixels, depth + 1);
}
