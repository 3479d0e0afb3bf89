#pragma once
// TTable: a nested grid layout. Every cell is either a leaf holding one
// content hook or an inner cell whose children stand in columns and rows.
// Recalc sizes the tree bottom-up from the hooks' sizes, kinds and stretch
// priorities; Layout hands every cell its rectangle top-down and places the
// hooks. HitTest and MoveHookTo find and make the place a dragged hook lands
// on; freeing a cell collapses the cells that became empty or single.
#include <cstdint>
#include <vector>

#include "platform/types.h"

class TPixels;
class TTable;
class TTableHook;

// Cell kinds.
enum : uint8_t {
  ckNeutral = 0,   // takes the kind of its parent (the root takes ckShown)
  ckHidden = 1,    // takes no space, hidden
  ckFloating = 2,  // takes no space, shown centred in the parent's rectangle
  ckReserved = 3,  // takes space, hidden
  ckShown = 4,     // takes space, shown
};

// A column of a table (a row is its vertical twin): the cells in it (owned
// by the table's Children), its size and span after Layout.
struct TTableSpan {
  std::vector<TTable*> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  int32_t Size = 0;
  int32_t Priority = 0;
  int32_t Start = 0;
  int32_t End = 0;
  int32_t HitStart = 0;
  int32_t HitEnd = 0;
  bool HasContent = false;
};
struct TTableCol : TTableSpan {};
struct TTableRow : TTableSpan {};

// The content of a leaf cell.
class TTableHook {
 public:
  TTableHook() = default;
  TTableHook(const TTableHook&) = delete;
  TTableHook& operator=(const TTableHook&) = delete;
  // Leaves the cell it sits in and frees that cell when it has a parent.
  virtual ~TTableHook();

  TTable* Table = nullptr;

  // The content's required size, stretch priorities (-100..100) and kind.
  virtual void GetSize(int32_t& width, int32_t& height, int32_t& horzPriority, int32_t& vertPriority,
                       uint8_t& kind);
  // Puts the content into Rect; Width and Height are the cell's required size.
  virtual void Place(int32_t width, int32_t height, const TRect& rect, bool visible);
};

class TTable {
 public:
  // With a parent, columns and rows are added until (Col, Row) exists and the
  // cell joins the parent's children; a nil parent makes a root.
  TTable(TTable* parent, int32_t col, int32_t row);
  TTable(const TTable&) = delete;
  TTable& operator=(const TTable&) = delete;
  // Clears the cell, then collapses the parent: an emptied parent goes too
  // (the root keeps itself), a parent left with one child gives its place to it.
  virtual ~TTable();

  TTable* Parent = nullptr;
  int32_t Col = 0;
  int32_t Row = 0;
  TTableHook* Hook = nullptr;
  // Sorted by Row, then Col; owned. Raw: a cell leaves this list and may
  // free its emptied parent when it is freed (so does a hook's cell).
  std::vector<TTable*> Children;
  std::vector<TTableCol*> Cols;
  std::vector<TTableRow*> Rows;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t HorzPriority = 0;
  int32_t VertPriority = 0;
  uint8_t Kind = ckNeutral;
  TRect OuterRect;
  TRect InnerRect;

  int32_t ChildCount() const { return static_cast<int32_t>(Children.size()); }
  int32_t ColCount() const { return static_cast<int32_t>(Cols.size()); }
  int32_t RowCount() const { return static_cast<int32_t>(Rows.size()); }

  // Links Hook (or nil) and this cell both ways; the hook leaves its old cell.
  void SetHook(TTableHook* hook);
  // Detaches the hook and frees every child, column and row (no collapsing).
  void Clear();
  // Removes the descendants that hold neither children nor a hook.
  void Prune();
  TTable* FindHook(const TTableHook* hook);
  // The child at that place; nil when none (also outside the grid).
  TTable* CellAt(int32_t row, int32_t col) const;

  // Sizes the tree; afterwards the root's Width and Height are its preferred size.
  void Recalc();
  void Layout(const TRect& rect);

  // Where a dragged item of Width x Height dropped at (X, Y) would go: into
  // Table at (Col, Row), in a new column and/or row there.
  void HitTest(int32_t x, int32_t y, int32_t width, int32_t height, TTable*& table, int32_t& col,
               int32_t& row, bool& newCol, bool& newRow);
  // Moves the hook to that place; the cell that holds it afterwards (the
  // grid may have collapsed around it), or nil when the place is an
  // occupied leaf.
  TTable* MoveHookTo(int32_t x, int32_t y, int32_t width, int32_t height, TTableHook* hook);
  // The design-mode frames of the cells; called on the root with depth 0.
  void PaintFrames(TPixels* pixels, int32_t depth);

  void AddChild(TTable* child);
  void RemoveChild(TTable* child);
  void InsertCols(int32_t index, int32_t count);
  void InsertRows(int32_t index, int32_t count);
  void DeleteCols(int32_t index, int32_t count);
  void DeleteRows(int32_t index, int32_t count);

 private:
  void RecalcKinds();
  void ResolveKinds(const TTable* parent);
  void RecalcSizes();
  void DeleteEmptyLines(int32_t col, int32_t row);
  void DeleteAllLines();
};
