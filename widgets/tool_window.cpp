/*
 * Lays out a tool window whose items sit in a nested grid, and lets the window collapse to its
 * title. Each item owns a hook through which the grid asks for the item's size and later hands
 * back its rectangle. The layout steps build on one another: ComputeLayout measures the grid and
 * settles the outer rectangle, ComputeClientRect spreads the grid over what the frame leaves, and
 * ApplyBounds renews the size limits from it. Loading and dropping attach items to cells through
 * the same hooks. A second pair of minimised and close states is swapped in with the alternative
 * layout.
 */
#include "widgets/tool_window.h"

#include <algorithm>
#include <optional>
#include <string>

#include "foundation/changes.h"
#include "foundation/geometry.h"
#include "foundation/settings_data.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/factory.h"
#include "widgets/label_gadget.h"
#include "widgets/separators.h"
#include "widgets/skin_size.h"
#include "widgets/tool_box_registry.h"

constinit const TControlClass TToolWindow::Class{"TToolWindow", &TToolBox::Class, NewControl<TToolWindow>};

namespace {

// Deeper grids than this in a file are not read.
constexpr int32_t MaxTableDepth = 16;

int32_t Priority(uint8_t size) { return size == 1 ? 100 : (size == 2 ? -100 : 0); }

// One axis of a control in its cell.
void PlaceSpan(uint8_t size, uint8_t align, int32_t lo, int32_t hi, int32_t extent, int32_t& from,
               int32_t& to) {
  // A size of 1 or an alignment of 3 fills the cell and ignores the extent. Otherwise the extent
  // is kept even when the cell is smaller: 30 centred in 0 to 100 gives 35 to 65, and 30 centred
  // in 0 to 20 gives -5 to 25.
  if (size == 1 || align == 3) {
    from = lo, to = hi;
    return;
  }
  if (align == 0) {
    from = lo, to = lo + extent;
  } else if (align == 2) {
    from = hi - extent, to = hi;
  } else {
    from = (lo + hi - extent) / 2, to = from + extent;
  }
}

}  // namespace

// --- Items and their grid content -------------------------------------------------

TToolWindowItem::TToolWindowItem(TDock* dock, TControl* control, TFactory* factory)
    : TDockItem(dock, control, factory), Hook(std::make_unique<TToolWindowItemTableHook>(this)) {}

TToolWindowItem::~TToolWindowItem() {
  // Leaving the grid frees the cell and collapses the grid.
  Hook.reset();
}

void TToolWindowItem::Load(TData* data) {
  TDockItem::Load(data);
  int32_t v;
  data->ReadInteger("HorzAlign", v, HorzAlign);
  // A damaged value is pulled to the nearest valid code, so 7 becomes 3; a missing key keeps the
  // present one.
  HorzAlign = static_cast<uint8_t>(std::clamp(v, 0, 3));
  data->ReadInteger("VertAlign", v, VertAlign);
  VertAlign = static_cast<uint8_t>(std::clamp(v, 0, 3));
  data->ReadInteger("HorzSize", v, HorzSize);
  HorzSize = static_cast<uint8_t>(std::clamp(v, 0, 2));
  data->ReadInteger("VertSize", v, VertSize);
  VertSize = static_cast<uint8_t>(std::clamp(v, 0, 2));
}

void TToolWindowItem::Save(TData* data) {
  TDockItem::Save(data);
  data->WriteInteger("HorzAlign", HorzAlign);
  data->WriteInteger("VertAlign", VertAlign);
  data->WriteInteger("HorzSize", HorzSize);
  data->WriteInteger("VertSize", VertSize);
}

void TToolWindowItemTableHook::GetSize(int32_t& width, int32_t& height, int32_t& horzPriority,
                                       int32_t& vertPriority, uint8_t& kind) {
  TControl* c = Item->Control;
  horzPriority = Priority(Item->HorzSize);
  vertPriority = Priority(Item->VertSize);
  const bool neutral = dynamic_cast<TSeparator*>(c) || dynamic_cast<TLabelGadget*>(c);
  // Separators and labels stay neutral whatever their own visibility; a hidden item of another
  // kind takes no room.
  if (!neutral && !Item->WorkVisible) {
    width = height = 0;
    kind = ckHidden;
    return;
  }
  kind = neutral ? ckNeutral : ckShown;
  // The factory's answer wins. Without one, a stretched axis asks for just 8: its last rectangle
  // filled the cell, and asking for that again would keep the grid from shrinking.
  if (Item->Factory && c && Item->Factory->GetPreferredSize(c, width, height)) return;
  width = Item->HorzAlign == 3 ? 8 : Item->WorkAroundRect.Width();
  height = Item->VertAlign == 3 ? 8 : Item->WorkAroundRect.Height();
}

void TToolWindowItemTableHook::Place(int32_t width, int32_t height, const TRect& rect, bool visible) {
  TRect r;
  PlaceSpan(Item->HorzSize, Item->HorzAlign, rect.Left, rect.Right, width, r.Left, r.Right);
  PlaceSpan(Item->VertSize, Item->VertAlign, rect.Top, rect.Bottom, height, r.Top, r.Bottom);
  Item->WorkAroundRect = r;
  Item->WorkVisible = visible;
}

// --- The minimise button --------------------------------------------------------------

TMinMaxNC::TMinMaxNC(TToolWindow* window) : TNCGadget(window), FWindow(window) {}

void TMinMaxNC::Click() { FWindow->SetMinimized(!FWindow->IsMinimized); }

void TToolWindow::GetTabOrderList(std::vector<TWinControl*>& list) {
  if (IsMinimized) return;
  TToolBox::GetTabOrderList(list);
}

// --- The window ---------------------------------------------------------------------

TToolWindow::TToolWindow(TComponent* owner)
    : TToolBox(owner), Table(std::make_unique<TTable>(nullptr, 0, 0)) {
  MinMax = new TMinMaxNC(this);
  Bounds = MakeBounds(0, 0, static_cast<int32_t>(int64_t(128) * SkinSize() / 100),
                      static_cast<int32_t>(int64_t(64) * SkinSize() / 100));
}

TToolWindow::~TToolWindow() {
  // The items' hooks leave the grid before it goes.
  while (!Items.empty()) {
    // The item leaves the list before it dies, and its control is noted first because the window
    // frees that too, after the item.
    TDockItem* item = Items.back();
    Items.pop_back();
    TControl* control = item->Control;
    delete item;
    delete control;
  }
  Table.reset();
  delete MinMax;
  MinMax = nullptr;
}

TDockItem* TToolWindow::CreateItem(TControl* control, TFactory* factory) {
  return new TToolWindowItem(this, control, factory);
}

void TToolWindow::SetMinimized(bool value) {
  if (value == IsMinimized) return;
  // Declared here to live until the return, so the changes made below reach the registry's
  // listeners within one bracket; without a registry there is none.
  std::optional<TUpdateScope> bracket;
  if (ToolBoxes) bracket.emplace(ToolBoxes->Changes);
  IsMinimized = value;
  if (Visible()) {
    if (value) {
      // Makes a later HideBoxNow collapse a floating window again instead of hiding it. A window
      // that is not visible keeps its old value.
      CloseState = 1;
      // The collapsed controls can no longer hold the focus.
      ReleaseFocus();
    } else if (IsFloating()) {
      BringToFront();
    } else if (IsDocked() && !DesignMode) {
      RestoreFocus();
    }
  }
  if (MinMax) MinMax->Invalidate();
  Relayout();
  UpdateIsShown();
}

bool TToolWindow::NeedsRelayout() {
  // More than a question: each call past the association test exchanges the two layouts' states,
  // so an extra call would switch them back.
  const bool answer = TToolBox::NeedsRelayout();
  if (Association && Association->IsLayoutIndependent) return answer;
  std::swap(IsMinimized, AltIsMinimized);
  if (IsMinimized) ReleaseFocus();
  std::swap(CloseState, AltCloseState);
  if (LayoutVisible) {
    if (MinMax) MinMax->Invalidate();
    UpdateIsShown();
  }
  const bool dragged = DockDragControl && DockDragControl == this;
  // Resizes a top-level window; one being carried by a dock drag is left alone, as is any during
  // shutdown or preview.
  if (!Destroying && !IsDestroying() && !PreviewMode && !Parent() && Application && Application->MainForm() &&
      !dragged)
    AdjustFloatingSize();
  return true;
}

void TToolWindow::TitleDblClick() { SetMinimized(!IsMinimized); }

void TToolWindow::ShowBoxNow() {
  if (IsMinimized) SetMinimized(false);
  Show();
  if (IsFloating() && !IsMinimized) BringToFront();
}

void TToolWindow::HideBoxNow() {
  // Collapsing needs a title to remain on the screen, so a docked or untitled window is really
  // hidden even with a CloseState of 1.
  if (CloseState == 1 && !IsDocked() && IsTitleWhenFloat && HasTitle())
    SetMinimized(true);
  else
    Hide();
}

bool TToolWindow::GetIsShown() { return !IsMinimized && TToolBox::GetIsShown(); }

bool TToolWindow::CanAccept(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect) {
  return !IsMinimized && TToolBox::CanAccept(control, factory, point, rect);
}

void TToolWindow::LoadProperties(TData* data) {
  TToolBox::LoadProperties(data);
  {
    TDataKeyScope floating(*data, "Floating");
    LoadClientSize(data, "Normal", NormalClientSize);
    LoadClientSize(data, "Maximized", MaximizedClientSize);
  }
  int32_t closeState = 0;
  data->ReadInteger("CloseState", closeState, 0);
  CloseState = static_cast<uint8_t>(std::clamp(closeState, 0, 1));
  data->ReadBool("IsMinimized", IsMinimized, false);
  data->ReadBool("IsWidthLocked", IsWidthLocked, IsWidthLocked);
  data->ReadBool("IsHeightLocked", IsHeightLocked, IsHeightLocked);
  data->ReadBool("IsExpandLocked", IsExpandLocked, IsExpandLocked);
  TDataKeyScope altLayout(*data, "AltLayout");
  // The main layout's values serve as defaults, so they must be read first; a file without these
  // keys gives both layouts the same state.
  data->ReadBool("IsMinimized", AltIsMinimized, IsMinimized);
  data->ReadInteger("CloseState", closeState, CloseState);
  AltCloseState = static_cast<uint8_t>(std::clamp(closeState, 0, 1));
}

void TToolWindow::SaveProperties(TData* data) {
  TToolBox::SaveProperties(data);
  {
    TDataKeyScope floating(*data, "Floating");
    SaveClientSize(data, "Normal", NormalClientSize);
    SaveClientSize(data, "Maximized", MaximizedClientSize);
  }
  data->WriteInteger("CloseState", CloseState);
  data->WriteBool("IsMinimized", IsMinimized);
  data->WriteBool("IsWidthLocked", IsWidthLocked);
  data->WriteBool("IsHeightLocked", IsHeightLocked);
  data->WriteBool("IsExpandLocked", IsExpandLocked);
  TDataKeyScope altLayout(*data, "AltLayout");
  data->WriteBool("IsMinimized", AltIsMinimized);
  data->WriteInteger("CloseState", AltCloseState);
}

void TToolWindow::SaveTable(TTable* cell, TData* data) {
  // A cell with children writes them, a leaf writes its item, and an empty leaf writes nothing. An
  // item in the second cell ends up under Table, Cell[1], Item.
  if (cell->ChildCount() > 0) {
    data->WriteInteger("Count", cell->ChildCount());
    for (int32_t n = 0; n < cell->ChildCount(); ++n) {
      TTable* child = cell->Children[static_cast<size_t>(n)];
      TDataKeyScope cellKey(*data, "Cell[" + std::to_string(n) + "]");
      data->WriteInteger("IndexX", child->Col);
      data->WriteInteger("IndexY", child->Row);
      SaveTable(child, data);
    }
    return;
  }
  if (auto* hook = dynamic_cast<TToolWindowItemTableHook*>(cell->Hook)) {
    TDataKeyScope itemKey(*data, "Item");
    SaveItem(data, hook->Item);
  }
}

void TToolWindow::LoadTable(TTable* cell, TData* data, int32_t depth) {
  // An item ends the descent, as in SaveTable; a cell that already has a hook is left as it is.
  if (data->KeyExists("Item")) {
    if (cell->Hook) return;
    TDockItem* item = nullptr;
    {
      TDataKeyScope itemKey(*data, "Item");
      item = LoadItem(data);
    }
    if (auto* windowItem = dynamic_cast<TToolWindowItem*>(item)) cell->SetHook(windowItem->Hook.get());
    return;
  }
  if (depth >= MaxTableDepth) return;
  int32_t count = 0;
  data->ReadInteger("Count", count, 0);
  // No more cells than the block holds keys.
  count = std::clamp(count, 0, data->GetCurrent() ? data->GetCurrent()->Count : 0);
  for (int32_t n = 0; n < count; ++n) {
    const std::string key = "Cell[" + std::to_string(n) + "]";
    if (!data->KeyExists(key)) continue;
    TDataKeyScope cellKey(*data, key);
    int32_t col = 0, row = 0;
    data->ReadInteger("IndexX", col, 0);
    data->ReadInteger("IndexY", row, 0);
    // Indexes beyond what a grid of this many cells can use are damage.
    col = std::clamp(col, 0, count);
    row = std::clamp(row, 0, count);
    // Declared outside the try so the handler can free it; if the constructor threw, it is still
    // null and the delete does nothing.
    TTable* child = nullptr;
    try {
      child = new TTable(cell, col, row);
      LoadTable(child, data, depth + 1);
    } catch (...) {
      delete child;
      throw;
    }
  }
}

void TToolWindow::LoadItems(TData* data) {
  {
    TDataKeyScope table(*data, "Table");
    LoadTable(Table.get(), data);
  }
  // Items the grid did not place go in at the centre of their rectangle.
  for (TDockItem* item : Items) {
    auto* w = dynamic_cast<TToolWindowItem*>(item);
    if (!w || w->Hook->Table) continue;
    const TRect& r = w->AroundRect;
    // The centre pixel of a half-open rectangle: 10 to 20 gives (10 + 20 - 1) / 2 = 14.
    Table->MoveHookTo((r.Left + r.Right - 1) / 2, (r.Top + r.Bottom - 1) / 2, r.Width(), r.Height(),
                      w->Hook.get());
  }
  Table->Prune();
}

void TToolWindow::SaveItems(TData* data) {
  TDataKeyScope table(*data, "Table");
  SaveTable(Table.get(), data);
}

void TToolWindow::PlaceItem(TDockItem* item, const TRect& rect, const TPoint& point) {
  TToolBox::PlaceItem(item, rect, point);
  auto* w = dynamic_cast<TToolWindowItem*>(item);
  if (!w) return;
  // A drop on the part of its own cell that the item covers leaves the grid untouched.
  if (TTable* cell = w->Hook->Table)
    if (IsPointInRect(IntersectRects(w->AroundRect, cell->InnerRect), point)) return;
  Table->MoveHookTo(point.X, point.Y, rect.Width(), rect.Height(), w->Hook.get());
}

void TToolWindow::PreviewInsert(TControl* control, TFactory* factory, const TPoint& point,
                                const TRect& rect) {
  TToolBox::PreviewInsert(control, factory, point, rect);
  TTable* table = nullptr;
  int32_t col = 0, row = 0;
  bool newCol = false, newRow = false;
  const int32_t index = IndexOfControl(control);
  auto* own = index >= 0 ? dynamic_cast<TToolWindowItem*>(GetItem(index)) : nullptr;
  // The same test as in PlaceItem, so the mark shown agrees with where the drop goes; the hit test
  // is skipped and the position stays 0.
  if (own && own->Hook->Table &&
      IsPointInRect(IntersectRects(own->AroundRect, own->Hook->Table->InnerRect), point))
    table = own->Hook->Table;
  else
    Table->HitTest(point.X, point.Y, rect.Width(), rect.Height(), table, col, row, newCol, newRow);
  // Called over and over during a drag, so it repaints just when the target changes.
  if (table != DropTable || col != DropCol || row != DropRow || newCol != DropNewCol ||
      newRow != DropNewRow) {
    DropTable = table, DropCol = col, DropRow = row, DropNewCol = newCol, DropNewRow = newRow;
    Invalidate();
  }
}

void TToolWindow::PreviewRemove(TControl* control) {
  TToolBox::PreviewRemove(control);
  if (DropTable) {
    DropTable = nullptr, DropCol = DropRow = 0, DropNewCol = DropNewRow = false;
    Invalidate();
  }
}

void TToolWindow::ComputeLayout() {
  Table->Recalc();
  const int32_t gw = Table->Width, gh = Table->Height;
  WorkBounds = MakeBounds(0, 0, gw, gh);
  // Floating or docked, the size recorded for the main form's state; else the current one.
  int32_t cw = ClientRect.Width(), ch = ClientRect.Height();
  if (!Parent() || IsDocked())
    if (const TToolWindowClientSize* recorded = CurrentClientSize(); recorded && recorded->IsSet)
      cw = recorded->Width, ch = recorded->Height;
  // The grid is the floor: a recorded width of 80 with a grid of 100 gives 100.
  int32_t w = std::max(cw, gw), h = std::max(ch, gh);
  const TRect outset = NCOutset();
  const int32_t ow = outset.Right - outset.Left, oh = outset.Bottom - outset.Top;
  TTitleAlign side = TTitleAlign::taTop;
  const bool hasSide = TitleSide(side);
  const bool across = side == TTitleAlign::taLeft || side == TTitleAlign::taRight;
  if (TDock* dock = ParentDock()) {
    const TAlign a = dock->Align();
    if (!IsExpandLocked) {
      // A dock at the left or right keeps the width and shrinks the height to the grid; at the top
      // or bottom it is the reverse. With a grid of 100 by 40 and a size of 300 by 60, a top dock
      // gives 100 by 60 and a left dock 300 by 40, as long as neither axis is locked.
      if (!IsWidthLocked && a != alLeft && a != alRight) w = gw;
      if (!IsHeightLocked && a != alTop && a != alBottom) h = gh;
    }
    int32_t outerW = w + ow, outerH = h + oh;
    // Just the frame is left: in width with a title at the left or right, in height otherwise.
    if (IsMinimized) {
      if (across)
        outerW = ow;
      else
        outerH = oh;
    }
    TRect r = MakeBounds(AroundRect.Left, AroundRect.Top, outerW, outerH);
    // Anchored at the title's edge, so the title stays put while the window collapses: an area of
    // 100 to 300 and a width of 20 give 280 to 300.
    if (hasSide && side == TTitleAlign::taRight)
      r = MakeBounds(AroundRect.Right - outerW, AroundRect.Top, outerW, outerH);
    if (hasSide && side == TTitleAlign::taBottom)
      r = MakeBounds(AroundRect.Left, AroundRect.Bottom - outerH, outerW, outerH);
    WorkAroundRect = r;
    return;
  }
  int32_t outerW = w + ow, outerH = h + oh;
  if (IsMinimized) {
    if (across)
      outerW = ow;
    else
      outerH = oh;
  }
  TRect r = MakeBounds(AroundRect.Left, AroundRect.Top, outerW, outerH);
  // A top-level window takes its rectangle from GetFloatingRect; a child outside a dock keeps its
  // top left corner.
  if (!Parent()) GetFloatingRect(outerW, outerH, r);
  WorkAroundRect = r;
}

void TToolWindow::GetDragSize(int32_t& width, int32_t& height) {
  // In these cases the caller's size stands; below it can shrink to the grid but not grow.
  if (!IsDocked() || IsExpandLocked || IsMinimized) return;
  Table->Recalc();
  const TRect outset = NCOutset();
  if (!IsWidthLocked) width = std::min(width, Table->Width + outset.Right - outset.Left);
  if (!IsHeightLocked) height = std::min(height, Table->Height + outset.Bottom - outset.Top);
}

void TToolWindow::ComputePreviewLayout() {
  ComputeLayout();
  // The drop mark is kept in DropTable and its companions, so no preview rectangle is reserved.
  WorkPreviewRect = {};
}

void TToolWindow::ComputeClientRect() {
  TRect client = SubtractRects(WorkAroundRect, NCOutset());
  // Made relative to the window: an outer corner at (100, 50) and a frame of 4 left and 20 top
  // give (4, 20).
  WorkClientRect = OffsetRectXY(client, -WorkAroundRect.Left, -WorkAroundRect.Top);
  WorkOrigin = {0, 0};
  // The grid places every item through its hook.
  Table->Layout(MakeBounds(0, 0, WorkClientRect.Width(), WorkClientRect.Height()));
}

void TToolWindow::ComputePreviewClientRect() {
  // Runs first, because the grid layout sets WorkVisible through Place and would undo the hiding
  // below.
  ComputeClientRect();
  // The snapshot stands in for the controls while the preview runs.
  if (PreviewKind != dpNone)
    for (TDockItem* item : Items) item->WorkVisible = false;
}

void TToolWindow::ApplyBounds() {
  // The grid is the least the user may size the window to. The limits are
  // lifted only for the layout's own move; the ones that hold afterwards
  // are handed on.
  Constraints.MinWidth = Constraints.MinHeight = 0;
  TToolBox::ApplyBounds();
  const TRect outset = NCOutset();
  const int32_t ow = outset.Right - outset.Left, oh = outset.Bottom - outset.Top;
  // Collapsed, the minimum drops to the frame; the grid's own minimum would force the window open
  // again.
  Constraints.MinWidth = IsMinimized ? ow : Table->Width + ow;
  Constraints.MinHeight = IsMinimized ? oh : Table->Height + oh;
  ConstraintsChanged();
  if (SizeMoveState == 0 && MinMax) MinMax->Invalidate();
}

void TToolWindow::ConstraintsChanged() {
  // A locked window keeps its bounds even when the limits just changed.
  if (!IsLocked) AdjustSize();
}

void TToolWindow::AdjustSize() {
  // Setting the same bounds again keeps them to the limits; realigning hands
  // a floating window's limits to the window manager.
  SetBounds(Left(), Top(), Width(), Height());
  Realign();
}

TToolWindowFactory::TToolWindowFactory(TFactoryCategory* category, const std::string& id,
                                       const std::string& caption, TToolBoxTitleDragEvent onTitleDrag,
                                       TToolBoxAfterLoadEvent onAfterLoad)
    : TToolBoxFactory(category, id, caption, onTitleDrag, onAfterLoad) {
  SetControlClass(&TToolWindow::Class);
}
