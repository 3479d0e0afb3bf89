/*
 * Lays out items in a grid of equal cells, scrolls and paints it, and turns mouse and key input
 * into a selection. Item changes run between BeginUpdate and EndUpdate; the outermost end computes
 * the cells, then the scroll bar, then repaints and may restart rendering. Cells are kept in
 * content coordinates, and adding Origin gives client coordinates. Thumbnails come from a queue of
 * item pointers that a ticker handler works off, so the queue must be dropped before an item
 * leaves the list or the view moves. Painting draws what is ready and starts the queue when it
 * meets a cell that is not.
 */
#include "widgets/browser.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/capacity.h"
#include "foundation/geometry.h"
#include "foundation/rgba_colors.h"
#include "foundation/sorting.h"
#include "foundation/timers.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/system.h"
#include "raster/pixels.h"
#include "widgets/popup_widget.h"

constinit const TControlClass TBrowser::Class{"TBrowser", &TScrollingWidget::Class, NewControl<TBrowser>};

namespace {

// The long part of a "Short|Long" hint; the whole hint without a bar.
std::string LongHint(const std::string& hint) {
  size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

TPoint CellCentre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

int32_t Distance(TPoint a, TPoint b) { return std::abs(a.X - b.X) + std::abs(a.Y - b.Y); }

// Neighbouring rows share an edge (row 0 ends at 52, row 1 starts at 52), so equality has to count
// as above; items of the current row fail the test.
bool Above(const TRect& cell, const TRect& current) { return cell.Bottom <= current.Top; }
bool Below(const TRect& cell, const TRect& current) { return cell.Top >= current.Bottom; }
bool Any(const TRect&, const TRect&) { return true; }

}  // namespace

// ---- Items ----

TBrowserItem::TBrowserItem(TBrowser* browser) : Browser(browser) {
  if (Browser) Browser->AddItem(this);
}

TBrowserItem::~TBrowserItem() {
  // Clear and the browser's destructor null Browser first, so this call happens only when an item
  // is deleted on its own.
  if (Browser) Browser->RemoveItem(this);
}

// Needs an existing Thumbnail, which Render makes beforehand; a direct call on a fresh item would
// go through a null pointer.
void TBrowserItem::RenderThumbnail() { Thumbnail->SetSize(0, 0); }

void TBrowserItem::PaintAt(int32_t x, int32_t y, TPixels* pixels) {
  if (Thumbnail) pixels->DrawOver(x, y, Thumbnail.get());
}

void TBrowserItem::Render() {
  if (Rendered) return;
  // Set before the work, so an override of RenderThumbnail that calls GetThumbnail gets the bitmap
  // back instead of recursing.
  Rendered = true;
  if (!Thumbnail) Thumbnail = std::make_unique<TPixels>();
  RenderThumbnail();
}

TPixels* TBrowserItem::GetThumbnail() {
  if (!Rendered) Render();
  return Thumbnail.get();
}

// ---- The browser ----

TBrowser::TBrowser(TComponent* owner) : TScrollingWidget(owner) {}

TBrowser::~TBrowser() {
  StopRendering();
  // Set directly rather than by BeginUpdate and never brought back to 0, so StartRendering refuses
  // to run for the rest of the destruction.
  UpdateCount = 1;  // nothing is laid out while the items go
  for (TBrowserItem* item : Items) {
    // Without this the item's destructor would call RemoveItem and erase from Items while this
    // loop walks it.
    item->Browser = nullptr;
    delete item;
  }
  Items.clear();
}

void TBrowser::Changed() {
  if (OnChange) OnChange(this);
}

void TBrowser::ItemActivated() {
  if (OnItemActivate) OnItemActivate(this);
}

void TBrowser::UserSelected() {
  if (OnUserSelect) OnUserSelect(this);
}

void TBrowser::AddItem(TBrowserItem* item) {
  BeginUpdate();
  try {
    if (Items.size() == Items.capacity()) Items.reserve(static_cast<size_t>(GrowCapacity(Count())));
    Items.push_back(item);
  } catch (...) {
    // Keeps the bracket balanced: a count left above 0 would block layout and rendering from then
    // on.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TBrowser::RemoveItem(TBrowserItem* item) {
  // Empties the render queue, which may still hold a pointer to the item being removed.
  BeginUpdate();
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (Items[static_cast<size_t>(i)] != item) continue;
    Items.erase(Items.begin() + i);
    // The index follows its item: with item 4 selected, removing item 1 makes the index 3. When
    // the selected item itself goes, the index stays and names the item that moved into its place.
    if (i < ItemIndex) --ItemIndex;
    break;
  }
  // The selected last item went: the selection moves onto the new last one.
  if (ItemIndex >= Count()) ItemIndex = Count() - 1;
  EndUpdate();
}

void TBrowser::Clear() {
  BeginUpdate();
  std::vector<TBrowserItem*> items;
  // The list is already empty while the items are destroyed, so nothing called from their
  // destructors can find a half-deleted item in it.
  items.swap(Items);
  for (TBrowserItem* item : items) {
    item->Browser = nullptr;
    delete item;
  }
  ItemIndex = -1;
  EndUpdate();
}

void TBrowser::BeginUpdate() {
  if (UpdateCount++ == 0) StopRendering();
}

void TBrowser::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, and the count never drops below 0
  // here.
  if (UpdateCount <= 0 || --UpdateCount > 0) return;
  LayoutCells();
  UpdateScrollBar();
  Invalidate();
  if (HandleAllocated() && IsWindowVisible(WindowHandle())) StartRendering();
}

void TBrowser::ResetThumbnails() {
  BeginUpdate();
  // Only the flags are reset; the bitmaps stay allocated, and Render fills them again.
  for (TBrowserItem* item : Items) item->Rendered = false;
  EndUpdate();
}

void TBrowser::SetCellSize(int32_t width, int32_t height, int32_t spacing) {
  if (width == CellWidth && height == CellHeight && spacing == Spacing) return;
  CellWidth = width;
  CellHeight = height;
  Spacing = spacing;
  ResetThumbnails();
}

int32_t TBrowser::ViewWidth() {
  TRect m;
  GetNCMargins(m);
  // The band's left and top are negative outsets, so adding them takes them off the width. The
  // result stops at 0 when the band is larger than the bounds.
  return std::max(Width() + m.Left - m.Right, 0);
}

int32_t TBrowser::ViewHeight() {
  TRect m;
  GetNCMargins(m);
  return std::max(Height() + m.Top - m.Bottom, 0);
}

void TBrowser::LayoutCells() {
  // Laid out for the width without the bar; the bar's room is taken only
  // when the rows do not fit.
  int32_t clientWidth = ViewWidth() + (VertBar ? VertBar->Thickness : 0);
  int32_t clientHeight = ViewHeight();
  const int32_t step = CellWidth + 2 * Spacing;
  const int32_t rowStep = CellHeight + 2 * Spacing;
  // Places the cells row by row and returns the content height; without apply it only measures.
  // Limit is the largest x at which a cell may start. With the default step of 68 and a width of
  // 300 it is 232, so cells start at 0, 68, 136 and 204, and the fifth, at 272, wraps. The first
  // item never wraps, so a view narrower than a cell still gets one column.
  auto place = [&](int32_t limit, bool apply) {
    int32_t x = 0, y = 0, right = 0, bottom = 0;
    for (size_t i = 0; i < Items.size(); ++i) {
      if (i > 0) {
        x += step;
        if (x > limit) x = 0, y += rowStep;
      }
      if (apply) Items[i]->Cell = {x, y, x + step, y + rowStep};
      right = std::max(right, x + step);
      bottom = std::max(bottom, y + rowStep);
    }
    if (apply) ContentWidth = right, ContentHeight = bottom;
    return bottom;
  };
  int32_t limit = clientWidth - step;
  // The first pass measures at full width; only on overflow is the bar's room taken off, and the
  // second pass then stores the cells.
  if (place(limit, false) > clientHeight) limit -= VertBar ? VertBar->SystemSize : 16;
  place(limit, true);
  ClampOrigin();
}

void TBrowser::ClampOrigin() {
  Origin.X = 0;
  int32_t h = ViewHeight();
  if (ContentHeight <= h)
    Origin.Y = 0;
  else
    Origin.Y = std::clamp(Origin.Y, h - ContentHeight, 0);
}

void TBrowser::UpdateScrollBar() {
  if (VertBar) VertBar->SetParams(-Origin.Y, ContentHeight, ViewHeight());
}

void TBrowser::ScrollBy(int32_t dy) {
  if (dy == 0) return;
  Origin.Y += dy;
  ClampOrigin();
  UpdateScrollBar();
  Invalidate();
}

void TBrowser::ScrollContents(int32_t, int32_t) {
  Origin.Y = -VertBar->Position;
  Invalidate();
  // The queue's order depends on the scroll position, so it is rebuilt to bring the newly visible
  // cells to the front.
  if (Rendering) {
    StopRendering();
    StartRendering();
  }
}

int32_t TBrowser::ItemAt(int32_t x, int32_t y) const {
  TPoint p{x - Origin.X, y - Origin.Y};
  for (int32_t i = 0; i < Count(); ++i)
    if (IsPointInRect(Items[static_cast<size_t>(i)]->Cell, p)) return i;
  return -1;
}

void TBrowser::InvalidateCell(int32_t index) {
  if (index < 0 || index >= Count() || !HandleAllocated()) return;
  TRect r = InflateRectXY(Items[static_cast<size_t>(index)]->Cell, Spacing, Spacing);
  InvalidateRect(OffsetRectByPoint(r, Origin));
}

void TBrowser::SetItemIndex(int32_t index) {
  if (index == ItemIndex) return;
  // An index out of range clears the selection; Changed is still called below.
  if (index < -1 || index >= Count()) index = -1;
  InvalidateCell(ItemIndex);
  ItemIndex = index;
  if (index >= 0) {
    const TRect& cell = Items[static_cast<size_t>(index)]->Cell;
    int32_t h = ViewHeight();
    int32_t top = -Origin.Y;
    // Scrolls just far enough. In a view of 200 at the top, a cell from 208 to 260 gives top 60.
    // The minimum below handles cells above the view, and shows the top of a cell taller than the
    // view.
    if (cell.Bottom > top + h) top = cell.Bottom - h;
    int32_t old = Origin.Y;
    Origin.Y = -std::min(cell.Top, top);
    ClampOrigin();
    int32_t wanted = Origin.Y;
    // Origin was moved only to learn the clamped target; it is put back so that ScrollBy can apply
    // the difference and update the bar and the window.
    Origin.Y = old;
    if (wanted != old) ScrollBy(wanted - old);
    InvalidateCell(index);
    // Only a browser on the screen speaks to the status line: a chooser that
    // selects its file in a closed popup has nothing to say about the pointer.
    if (Application && Showing())
      Application->SetHint(LongHint(Items[static_cast<size_t>(index)]->GetHint()));
  }
  Changed();
}

// ---- Rendering ----

void TBrowser::StartRendering() {
  // The Rendering test keeps the ticker handler from being added twice. Inside an update bracket
  // the outermost EndUpdate starts the work instead.
  if (Rendering || Items.empty() || UpdateCount > 0 || !Every) return;
  int32_t h = ViewHeight();
  std::vector<TSortItem> keys;
  for (int32_t i = 0; i < Count(); ++i) {
    TBrowserItem* item = Items[static_cast<size_t>(i)];
    if (item->Rendered) continue;
    int32_t y = CellCentre(item->Cell).Y + Origin.Y;
    int32_t key;
    // With a view of 200, a centre at -30 and one at 230 both get key 230, as each lies 30
    // outside. Centres in view draw a random number for the view's height, which is above 0
    // whenever that branch is reached.
    if (y < 0)
      key = h - y;  // above: the view's height plus the distance
    else if (y < h)
      key = Random(h);
    else
      key = y;
    keys.push_back({i, key});
  }
  if (keys.empty()) return;
  SortByKey(0, static_cast<int32_t>(keys.size()) - 1, keys);
  RenderQueue.clear();
  for (const TSortItem& k : keys) RenderQueue.push_back(Items[static_cast<size_t>(k.Value)]);
  RenderPos = 0;
  Every->AddHandler(TEveryEvent(this, &TBrowser::RenderStep));
  Rendering = true;
}

void TBrowser::StopRendering() {
  if (Every) Every->RemoveHandler(TEveryEvent(this, &TBrowser::RenderStep));
  RenderQueue.clear();
  RenderPos = 0;
  Rendering = false;
}

void TBrowser::RenderStep(int32_t, int32_t) {
  while (RenderPos < static_cast<int32_t>(RenderQueue.size())) {
    TBrowserItem* item = RenderQueue[static_cast<size_t>(RenderPos++)];
    // GetThumbnail may have rendered the item since it was queued; such items are passed over
    // without using up the tick.
    if (item->Rendered) continue;
    item->Render();
    if (HandleAllocated()) {
      const TRect& c = item->Cell;
      int32_t tw = item->Thumbnail ? item->Thumbnail->Width : 0;
      int32_t th = item->Thumbnail ? item->Thumbnail->Height : 0;
      TPoint centre = CellCentre(c);
      // The right and bottom edges are built from the left and top plus the full size, so an odd
      // size loses no pixel to the halving.
      TRect r{centre.X - tw / 2, centre.Y - th / 2, centre.X - tw / 2 + tw, centre.Y - th / 2 + th};
      InvalidateRect(OffsetRectByPoint(r, Origin));
    }
    break;
  }
  if (RenderPos >= static_cast<int32_t>(RenderQueue.size())) StopRendering();
}

// ---- Painting ----

void TBrowser::PaintClient(TPixels* pixels) {
  TScrollingWidget::PaintClient(pixels);
  // A browser inside a popup is drawn as focused even when the keyboard focus is elsewhere.
  bool focused = dynamic_cast<TPopupWidget*>(Parent()) != nullptr || Focused();
  TRGBA back;
  if (!BackgroundColor(Color(), back)) back = ColorToRGBA(Color(), 255);
  TRGBA ink = ColorToRGBA(clWindowText, 255);
  TRGBA highlight = ColorToRGBA(clHighlight, 255);
  TRGBA grid = BlendRGBA(back, ink, 32);
  TPoint saved = pixels->Origin;
  // From here on drawing uses content coordinates, and view is the visible part in the same
  // system; the saved origin must be restored before returning.
  pixels->Origin = {saved.X + Origin.X, saved.Y + Origin.Y};
  TRect view{0, -Origin.Y, ViewWidth(), -Origin.Y + ViewHeight()};
  bool unrendered = false;
  for (int32_t i = 0; i < Count(); ++i) {
    TBrowserItem* item = Items[static_cast<size_t>(i)];
    const TRect& c = item->Cell;
    if (!RectsOverlap(c, view)) continue;
    if (i == ItemIndex) {
      TRGBA s = !item->Enabled ? BlendRGBA(back, ink, focused ? 96 : 32)
                : focused      ? highlight
                               : BlendRGBA(back, highlight, 128);
      if (HoverSelect)
        pixels->FrameRect(c, BlendRGBA(back, s, 128));
      else
        pixels->FillRectAround(c, InflateRectXY(c, -Spacing, -Spacing), s);
    } else {
      // One pixel outside the thumbnail area, which lies Spacing inside the cell.
      pixels->FrameRect(InflateRectXY(c, -(Spacing - 1), -(Spacing - 1)), grid);
    }
    if (item->Rendered) {
      if (item->Thumbnail) {
        TPoint centre = CellCentre(c);
        item->PaintAt(centre.X - item->Thumbnail->Width / 2, centre.Y - item->Thumbnail->Height / 2, pixels);
      }
    } else {
      unrendered = true;
    }
  }
  pixels->Origin = saved;
  if (unrendered && !Rendering) StartRendering();
}

bool TBrowser::GetPreferredSize(int32_t& width, int32_t& height) {
  TRect m;
  GetNCMargins(m);
  int32_t bar = VertBar ? VertBar->Thickness : 0;
  // Room for one column and the bar. The bar's current thickness is taken out of the band and its
  // system size added, so the result does not depend on whether the bar is showing.
  width = (VertBar ? VertBar->SystemSize : 16) + CellWidth + 2 * Spacing + (m.Right - bar - m.Left);
  height = CellHeight + 2 * Spacing + (m.Bottom - m.Top);
  return true;
}

// ---- Window, mouse and keys ----

void TBrowser::CreateWnd() {
  TScrollingWidget::CreateWnd();
  StartRendering();
}

void TBrowser::ShowingChanged() {
  TScrollingWidget::ShowingChanged();
  if (Showing()) StartRendering();
}

void TBrowser::Resize() {
  LayoutCells();
  UpdateScrollBar();
  Invalidate();
  // Both the cells and the view height may have changed, and the queue was sorted by them.
  if (Rendering) {
    StopRendering();
    StartRendering();
  }
  TScrollingWidget::Resize();
}

void TBrowser::FocusChanged() {
  InvalidateCell(ItemIndex);
  TScrollingWidget::FocusChanged();
}

void TBrowser::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  int32_t i = ItemAt(x, y);
  if (i >= 0) {
    // The index is set before the events so that their handlers read the new selection. A click on
    // the item already selected skips the change but still fires both events.
    SetItemIndex(i);
    ItemActivated();
    UserSelected();
  }
  TScrollingWidget::MouseDown(button, shift, x, y);
}

void TBrowser::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  int32_t i = ItemAt(x, y);
  // Comparing with ItemIndex makes UserSelected fire once per item entered, not on each mouse
  // move.
  if (HoverSelect && i >= 0 && i != ItemIndex) {
    SetItemIndex(i);
    UserSelected();
  }
  std::string hint = i >= 0 ? Items[static_cast<size_t>(i)]->GetHint() : std::string();
  if (hint != Hint()) {
    SetHint(hint);
    if (Application) Application->CancelHint();
  }
  TScrollingWidget::MouseMove(shift, x, y);
}

bool TBrowser::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TScrollingWidget::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // A third of the view, 67 for a height of 200; the added 1 keeps the step above 0 in a tiny
  // view.
  int32_t amount = ViewHeight() / 3 + 1;
  if (wheelDelta < 0)
    ScrollBy(-amount);
  else if (wheelDelta > 0)
    ScrollBy(amount);
  return true;
}

int32_t TBrowser::NearestItem(bool forward, TPoint target,
                              bool (*pass)(const TRect& cell, const TRect& current)) {
  // ItemIndex must name an item; KeyDown handles -1 before calling.
  const TRect& current = Items[static_cast<size_t>(ItemIndex)]->Cell;
  int32_t best = -1, bestDistance = 0;
  if (forward) {
    for (int32_t i = ItemIndex + 1; i < Count(); ++i) {
      const TRect& c = Items[static_cast<size_t>(i)]->Cell;
      if (!pass(c, current)) continue;
      int32_t d = Distance(CellCentre(c), target);
      // The strict comparison keeps the first of equally near items, the one closest to the
      // selection in list order.
      if (best < 0 || d < bestDistance) best = i, bestDistance = d;
    }
  } else {
    for (int32_t i = ItemIndex - 1; i >= 0; --i) {
      const TRect& c = Items[static_cast<size_t>(i)]->Cell;
      if (!pass(c, current)) continue;
      int32_t d = Distance(CellCentre(c), target);
      if (best < 0 || d < bestDistance) best = i, bestDistance = d;
    }
  }
  return best;
}

void TBrowser::KeyDown(uint16_t& key, TShiftState shift) {
  TScrollingWidget::KeyDown(key, shift);
  // The inherited handler consumes a key by setting it to 0.
  if (key == 0) return;
  int32_t old = ItemIndex, last = Count() - 1;
  int32_t next = old;
  bool handled = true;
  switch (key) {
    case VK_RETURN:
      ItemActivated();
      UserSelected();
      key = 0;
      return;
    case VK_LEFT:
      if (old > 0) next = old - 1;
      break;
    case VK_RIGHT:
      // With nothing selected, old is -1 and this picks item 0; in an empty browser last is -1 too
      // and nothing moves.
      if (old < last) next = old + 1;
      break;
    case VK_HOME:
      if (last >= 0) next = 0;
      break;
    case VK_END:
      next = last;
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (Items.empty()) break;
      if (old < 0) {
        next = 0;
        break;
      }
      const TRect& c = Items[static_cast<size_t>(old)]->Cell;
      TPoint centre = CellCentre(c);
      int32_t h = ViewHeight();
      int32_t found = -1;
      if (key == VK_UP)
        found = NearestItem(false, centre, Above);
      else if (key == VK_DOWN)
        found = NearestItem(true, centre, Below);
      else if (key == VK_PRIOR)
        found = NearestItem(false, {centre.X, 2 * c.Bottom - c.Top - h}, Any);
      else
        found = NearestItem(true, {centre.X, 2 * c.Top - c.Bottom + h}, Any);
      if (found >= 0) next = found;
      break;
    }
    default:
      handled = false;
  }
  if (!handled) return;
  // A navigation key is consumed even when the selection cannot move, such as VK_LEFT on the first
  // item.
  key = 0;
  if (next != old) {
    SetItemIndex(next);
    UserSelected();
  }
}

void TBrowser::WndProc(TMessage& message) {
  if (message.Msg == CM_WANTSPECIALKEY) {
    uint16_t key = static_cast<uint16_t>(message.WParam);
    bool wanted = key == VK_RETURN || key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT ||
                  key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    // Claims the keys for KeyDown. GetKeyState is negative while a key is down, so with Ctrl held
    // they go the inherited way.
    if (wanted && GetKeyState(VK_CONTROL) >= 0) {
      message.Result = 1;
      return;
    }
  }
  TScrollingWidget::WndProc(message);
}
