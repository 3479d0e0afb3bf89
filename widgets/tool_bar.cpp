/*
 * Lays out a row or column of docked controls by a saved order and scrolls them with two arrows
 * when they do not fit. Items carry an Order; SortOrder turns it into OrderedItems whenever
 * OrderValid has been cleared, and the layout steps read that list. ComputeLayout or its preview
 * twin arranges the items and sizes the bar, the client step then decides on the arrows, and
 * ApplyBounds puts the result into effect. While an arrow is held, Scrolling suspends these steps
 * and the controls are just shifted; releasing it runs a full layout.
 */
#include "widgets/tool_bar.h"

#include <algorithm>

#include "foundation/geometry.h"
#include "foundation/settings_data.h"
#include "platform/messages.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/factory.h"
#include "widgets/separators.h"
#include "widgets/skin_size.h"

constinit const TControlClass TToolBar::Class{"TToolBar", &TToolBox::Class, NewControl<TToolBar>};

namespace {

// A vertical bar works as a horizontal one with x and y exchanged.
TRect Tr(const TRect& r, bool v) { return v ? TRect{r.Top, r.Left, r.Bottom, r.Right} : r; }
TPoint TrP(const TPoint& p, bool v) { return v ? TPoint{p.Y, p.X} : p; }

// Widened to 64 bits before the division; at a skin size of 50 a value of 64 becomes 32.
int32_t ScaledBySkin(int32_t value) { return static_cast<int32_t>(int64_t(value) * SkinSize() / 100); }

}  // namespace

// --- Items --------------------------------------------------------------------------

TToolBarItem::TToolBarItem(TDock* dock, TControl* control, TFactory* factory)
    : TDockItem(dock, control, factory) {
  Order = dock->Count() - 1;
}

void TToolBarItem::Load(TData* data) {
  TDockItem::Load(data);
  // The present order is the default, so data without the entry changes nothing.
  data->ReadInteger("Order", Order, Order);
  if (auto* bar = dynamic_cast<TToolBar*>(Dock)) bar->OrderValid = false;
}

void TToolBarItem::Save(TData* data) {
  TDockItem::Save(data);
  data->WriteInteger("Order", Order);
}

// --- Scroll arrows -----------------------------------------------------------------

TToolBarScrollNCGadget::TToolBarScrollNCGadget(TToolBar* bar, uint8_t direction)
    : TNCGadget(bar), Direction(direction), FBar(bar) {}

void TToolBarScrollNCGadget::SetEnabled(bool value) {
  if (value == Enabled) return;
  Enabled = value;
  // Reached on a change alone, so the frequent calls from UpdateArrowsEnabled cause no needless
  // repaint.
  Invalidate();
}

void TToolBarScrollNCGadget::Step() {
  if (!Enabled) return;
  const int32_t step = FBar->ArrowStep(BigStep);
  // A positive delta moves the items towards the end of the bar and so uncovers the earlier ones.
  FBar->ScrollBy(Direction == 0 ? step : -step);
}

void TToolBarScrollNCGadget::MouseDown(TMouseButton button, int32_t x, int32_t y) {
  TNCGadget::MouseDown(button, x, y);
  BigStep = button == mbRight;
  Capture();
  // Set before the first step, so that OriginChanged already takes its short path.
  FBar->Scrolling = true;
  Step();
}

// The second press of a quick pair arrives as a double click and has to scroll as well.
void TToolBarScrollNCGadget::DblClick(TMouseButton button, int32_t x, int32_t y) { MouseDown(button, x, y); }

void TToolBarScrollNCGadget::AutoRepeat() { Step(); }

void TToolBarScrollNCGadget::CaptureEnd() {
  TNCGadget::CaptureEnd();
  if (!FBar->Scrolling) return;
  // Cleared before Relayout, because the layout steps return at once while it is set.
  FBar->Scrolling = false;
  FBar->Relayout();
}

void TToolBarScrollNCGadget::Paint(TPixels* pixels) {
  if (!Visible) return;
  const bool v = FBar->IsVertical();
  if (Enabled) {
    PaintNCButtonInset(Width, Height, Hot, Down && Hot, pixels);
    PaintNCButtonBevel(Width, Height, Hot, Down && Hot, pixels);
  }
  const int32_t along = v ? Height : Width, across = v ? Width : Height;
  // An arrow 18 long and 36 across gives min(6, 9) + 1 = 7 lines.
  const int32_t half = std::min(along / 3, across / 4) + 1;
  int32_t cx = (Width - 1) / 2, cy = (Height - 1) / 2;
  if (Enabled && Hot && Down) ++cx, ++cy;
  TRGBA color = ColorToRGBA(Enabled && Hot ? SchemeColors.Text : SchemeColors.Shadow, Enabled ? 255 : 64);
  // A filled triangle pointing to the arrow's side, one line per step.
  for (int32_t i = 0; i < half; ++i) {
    // Line i is 2 * i + 1 pixels across, growing from the tip. With 7 lines the start arrow runs
    // from -3 to 3 around the centre and the end arrow from 3 to -3.
    const int32_t from = -i, to = i + 1;
    const int32_t at = (Direction == 0 ? -half / 2 + i : half / 2 - i);
    TRect line =
        v ? TRect{cx + from, cy + at, cx + to, cy + at + 1} : TRect{cx + at, cy + from, cx + at + 1, cy + to};
    if (Enabled)
      pixels->FillRect(line, color);
    else
      pixels->FillRectOver(line, color);
  }
}

// --- The bar ---------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* owner) : TToolBox(owner) {
  ScrollStart = new TToolBarScrollNCGadget(this, 0);
  ScrollEnd = new TToolBarScrollNCGadget(this, 1);
}

TToolBar::~TToolBar() {
  delete ScrollStart;
  // Nulled at once, since UpdateArrowsEnabled, LayoutNC and WndProc test both pointers before
  // using them.
  ScrollStart = nullptr;
  delete ScrollEnd;
  ScrollEnd = nullptr;
}

void TToolBar::CreateParams(TCreateParams& params) {
  TToolBox::CreateParams(params);
  // Makes Windows repaint the whole client area when the bar changes its width or height.
  params.WindowClassStyle |= CS_HREDRAW | CS_VREDRAW;
}

TDockItem* TToolBar::CreateItem(TControl* control, TFactory* factory) {
  return new TToolBarItem(this, control, factory);
}

void TToolBar::ItemsChanging() {
  TToolBox::ItemsChanging();
  // OrderedItems holds plain pointers into Items, so it has to be rebuilt before its next use.
  OrderValid = false;
  InsertPosition = 0;
}

void TToolBar::SortOrder() {
  OrderedItems.clear();
  for (TDockItem* item : Items)
    if (auto* t = dynamic_cast<TToolBarItem*>(item)) OrderedItems.push_back(t);
  // Stable, so equal orders keep their sequence in Items. Renumbering closes gaps and ties: A5,
  // B2, C2 become B0, C1, A2.
  std::stable_sort(OrderedItems.begin(), OrderedItems.end(),
                   [](const TToolBarItem* a, const TToolBarItem* b) { return a->Order < b->Order; });
  for (size_t i = 0; i < OrderedItems.size(); ++i) OrderedItems[i]->Order = static_cast<int32_t>(i);
  OrderValid = true;
}

void TToolBar::SaveItems(TData* data) {
  // Sorted first so that the orders written run from 0 without gaps.
  if (!OrderValid) SortOrder();
  TToolBox::SaveItems(data);
}

int32_t TToolBar::InsertIndex(TControl*, const TRect& rect, const TDockItem* except, const TPoint& point) {
  if (!OrderValid) SortOrder();
  const bool v = IsVertical();
  const TRect r = Tr(rect, v);
  // Halfway between the middle of the dragged rectangle and the pointer: a rectangle from 100 to
  // 140 and a pointer at 130 give (119 + 130) / 2 = 124.
  const int32_t reference = ((r.Left + r.Right - 1) / 2 + TrP(point, v).X) / 2;
  for (size_t i = OrderedItems.size(); i-- > 0;) {
    const TToolBarItem* item = OrderedItems[i];
    if (item == except || !item->Visible) continue;
    const TRect a = Tr(item->AroundRect, v);
    // The last visible item whose middle lies before the reference goes in front. The result is an
    // index into OrderedItems, where skipped items still count.
    if ((a.Left + a.Right) / 2 < reference) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

void TToolBar::PlaceItem(TDockItem* item, const TRect& rect, const TPoint& point) {
  TToolBox::PlaceItem(item, rect, point);
  if (!OrderValid) SortOrder();
  const int32_t at = InsertIndex(item->Control, rect, item, point);
  // Makes room by moving up the items from that place on. Moving A to 2 in A0 B1 C2 D3 gives B1 A2
  // C3 D4, which the next SortOrder closes up.
  for (size_t i = static_cast<size_t>(std::max(at, 0)); i < OrderedItems.size(); ++i)
    OrderedItems[i]->Order = static_cast<int32_t>(i) + 1;
  // Done after the loop, which may have renumbered this very item.
  if (auto* t = dynamic_cast<TToolBarItem*>(item)) t->Order = at;
  OrderValid = false;
}

void TToolBar::PreviewInsert(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect) {
  TToolBox::PreviewInsert(control, factory, point, rect);
  InsertPosition = InsertIndex(control, rect, nullptr, point);
}

TRect TToolBar::Arrange(std::vector<TEntry>& entries) const {
  const bool v = IsVertical();
  int32_t thickness = 0;
  // A first pass finds the common thickness, because the second can't stretch or centre anything
  // without it.
  std::vector<bool> preferred(entries.size(), false);
  for (size_t i = 0; i < entries.size(); ++i) {
    TEntry& e = entries[i];
    int32_t w = 0, h = 0;
    if (e.Factory && e.Control && e.Factory->GetPreferredSize(e.Control, w, h)) {
      e.Rect = MakeBounds(0, 0, w, h);
      preferred[i] = true;
      // A separator with a preferred size follows the thickness of the others instead of setting
      // it.
      if (!dynamic_cast<TSeparator*>(e.Control)) thickness = std::max(thickness, Tr(e.Rect, v).Bottom);
    } else {
      thickness = std::max(thickness, Tr(e.Rect, v).Bottom - Tr(e.Rect, v).Top);
    }
  }
  int32_t x = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    TEntry& e = entries[i];
    const TRect c = Tr(e.Rect, v);
    if (!e.Visible || IsEmptyRect(c)) continue;
    const int32_t w = c.Right - c.Left;
    int32_t top, height;
    if (dynamic_cast<TSeparator*>(e.Control)) {
      // Separators stay 2 pixels clear of both edges: 26 long in a bar 30 thick.
      top = 2;
      height = thickness - 4;
    } else if (preferred[i]) {
      top = 0;
      height = thickness;
    } else {
      height = c.Bottom - c.Top;
      // An item without a preferred size keeps its own and is centred: 20 in a bar of 30 starts at
      // 5.
      top = (thickness - height) / 2;
    }
    e.Rect = Tr(TRect{x, top, x + w, top + height}, v);
    x += w;
  }
  TRect bounds = Tr(TRect{0, 0, x, thickness}, v);
  // A bar with nothing to show still gets an area, longer along its direction.
  if (IsEmptyRect(bounds))
    bounds = v ? MakeBounds(0, 0, ScaledBySkin(64), ScaledBySkin(128))
               : MakeBounds(0, 0, ScaledBySkin(128), ScaledBySkin(64));
  return bounds;
}

// The outer rectangle for WorkBounds.
void TToolBar::OuterRect(bool preview) {
  const TRect outset = NCOutset();
  const int32_t outW = outset.Right - outset.Left, outH = outset.Bottom - outset.Top;
  TRect r;
  // Inside a parent dock the bar asks for its full size at its present corner, without looking at
  // constraints or arrows.
  if (ParentDock()) {
    r = MakeBounds(AroundRect.Left, AroundRect.Top, WorkBounds.Width() + outW, WorkBounds.Height() + outH);
  } else {
    r = ConstrainRect(WorkBounds);
    const bool v = IsVertical();
    TRect client = SubtractRects(r, outset);
    // Moved to the origin, since NeedArrows works in client coordinates.
    client = OffsetRectXY(client, -client.Left, -client.Top);
    bool start = false, end = false;
    NeedArrows(WorkBounds, client, Origin, start, end);
    if (start || end) {
      // The items' span grown by the arrows' room is fitted again, so that a
      // bar held to its largest size keeps the arrows inside that size.
      const int32_t grow = ArrowSize * ((start ? 1 : 0) + (end ? 1 : 0));
      TRect c = Tr(r, v);
      const TRect around = Tr(AroundRect, v);
      const TRect items = Tr(WorkBounds, v);
      int32_t lo = c.Left, hi = c.Left + (items.Right - items.Left) + (v ? outH : outW) + grow;
      const TAlign align = Align();
      // An end counts as fixed where the alignment ties it to the parent: a horizontal bar at
      // alTop has both ends fixed, one at alLeft just its left end.
      const bool loFixed = v ? (align == alTop || align == alLeft || align == alRight || align == alClient)
                             : (align == alTop || align == alBottom || align == alLeft || align == alClient);
      const bool hiFixed = v ? (align == alBottom || align == alLeft || align == alRight || align == alClient)
                             : (align == alTop || align == alBottom || align == alRight || align == alClient);
      ConstrainSpan(lo, hi, v ? Constraints.MinHeight : Constraints.MinWidth, hiFixed, loFixed, around.Right,
                    around.Left, v ? Constraints.MaxHeight : Constraints.MaxWidth);
      c.Left = lo;
      c.Right = hi;
      r = Tr(c, v);
    }
    if (!Parent()) GetFloatingRect(r.Width(), r.Height(), r);
  }
  // Joined with the present rectangle, so the bar does not shrink under the pointer during a drag.
  if (preview) r = UnionRects(r, AroundRect);
  WorkAroundRect = r;
}

void TToolBar::ComputeLayout() {
  if (Scrolling) return;
  if (!OrderValid) SortOrder();
  std::vector<TEntry> entries;
  for (TToolBarItem* item : OrderedItems)
    entries.push_back({item->Control, item->Factory, item->WorkAroundRect, item->WorkVisible});
  WorkBounds = Arrange(entries);
  for (size_t i = 0; i < OrderedItems.size(); ++i) OrderedItems[i]->WorkAroundRect = entries[i].Rect;
  OuterRect(false);
}

void TToolBar::ComputePreviewLayout() {
  if (Scrolling) return;
  if (!OrderValid) SortOrder();
  const TDockItem* dragged = (PreviewIndex >= 0 && PreviewIndex < Count()) ? GetItem(PreviewIndex) : nullptr;
  std::vector<TEntry> entries;
  // Runs parallel to entries; a null owner marks the preview's own entry.
  std::vector<TToolBarItem*> owners;
  for (TToolBarItem* item : OrderedItems) {
    // The dragged item is left out, as the preview entry stands in for it.
    if (item == dragged) continue;
    entries.push_back({item->Control, item->Factory, item->WorkAroundRect, item->WorkVisible});
    owners.push_back(item);
  }
  int32_t extra = -1;
  if (PreviewKind == dpInsert) {
    TRect r = WorkPreviewRect;
    TDock* parent = ParentDock();
    if (parent && parent->Count() > 1) {
      // Not thicker than the bar in a shared row.
      const bool v = IsVertical();
      TRect c = Tr(r, v);
      const int32_t thick = v ? ClientRect.Width() : ClientRect.Height();
      if (c.Bottom - c.Top > thick) c = {c.Left, 0, c.Right, thick};
      r = Tr(c, v);
    }
    // InsertPosition was counted over the full list, which may be longer than the entries.
    extra = std::clamp(InsertPosition, 0, static_cast<int32_t>(entries.size()));
    entries.insert(entries.begin() + extra, TEntry{PreviewControl, PreviewFactory, r, true});
    owners.insert(owners.begin() + extra, nullptr);
  }
  WorkBounds = Arrange(entries);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (owners[i])
      owners[i]->WorkAroundRect = entries[i].Rect;
    else
      WorkPreviewRect = entries[i].Rect;
  }
  OuterRect(true);
}

void TToolBar::ClientStep(bool preview) {
  TRect client = SubtractRects(WorkAroundRect, NCOutset());
  WorkClientRect = OffsetRectXY(client, -WorkAroundRect.Left, -WorkAroundRect.Top);
  // Half the skin size but at least 8: 16 at a skin size of 32.
  ArrowSize = std::max(8, SkinSize() / 2);
  NeedArrows(WorkBounds, WorkClientRect, Origin, StartArrowShown, EndArrowShown);
  const bool v = IsVertical();
  TRect c = Tr(WorkClientRect, v);
  if (StartArrowShown) c.Left += ArrowSize;
  if (EndArrowShown) c.Right -= ArrowSize;
  // The arrows lie outside the client area, so its coordinates begin at 0 again: 200 pixels with
  // two arrows of 16 leave 0 to 168.
  c = {0, c.Top, std::max(0, c.Right - c.Left), c.Bottom};
  WorkClientRect = Tr(c, v);
  if (preview) WorkOrigin = ClampOrigin(WorkBounds, Origin, WorkClientRect);
}

void TToolBar::ComputeClientRect() {
  if (Scrolling) return;
  ClientStep(false);
}

void TToolBar::ComputePreviewClientRect() {
  if (Scrolling) return;
  ClientStep(true);
}

TPoint TToolBar::ClampOrigin(const TRect& bounds, const TPoint& origin, const TRect& client) const {
  const bool v = IsVertical();
  const TRect b = Tr(bounds, v);
  TPoint o = TrP(origin, v);
  const int32_t length = Tr(client, v).Right - Tr(client, v).Left;
  // Items that fit are kept wholly inside. Longer ones may leave no gap at either end: items from
  // 0 to 300 in a length of 200 allow origins from -100 to 0.
  if (b.Right - b.Left <= length) {
    if (b.Left + o.X < 0) o.X = -b.Left;
    if (b.Right + o.X > length) o.X = length - b.Right;
  } else {
    if (b.Left + o.X > 0) o.X = -b.Left;
    if (b.Right + o.X < length) o.X = length - b.Right;
  }
  return TrP(o, v);
}

void TToolBar::NeedArrows(const TRect& bounds, const TRect& client, const TPoint& origin, bool& start,
                          bool& end) const {
  const bool v = IsVertical();
  // Clamped first, so an origin that is out of range doesn't call for an arrow. With items from 0
  // to 300, a length of 200 and the origin -40, items are hidden at both ends and both arrows are
  // needed.
  const TPoint o = TrP(ClampOrigin(bounds, origin, client), v);
  const TRect b = Tr(bounds, v);
  const int32_t length = Tr(client, v).Right - Tr(client, v).Left;
  start = b.Left + o.X < 0;
  end = b.Right + o.X > length;
  if (BothArrows && (start || end)) start = end = true;
}

void TToolBar::UpdateArrowsEnabled() {
  if (!ScrollStart || !ScrollEnd) return;
  const bool v = IsVertical();
  const TRect b = Tr(Bounds, v);
  const TPoint o = TrP(ItemOrigin, v);
  const int32_t length = v ? ClientHeight() : ClientWidth();
  // Compares the applied bounds and origin, not the working ones of a layout in progress.
  ScrollStart->SetEnabled(b.Left < -o.X);
  ScrollEnd->SetEnabled(length - o.X < b.Right);
}

// A bar of 300 x 36 steps 336 / 16 + 1 = 22 pixels, or 113 with the big step.
int32_t TToolBar::ArrowStep(bool big) const { return (Width() + Height()) / (big ? 3 : 16) + 1; }

void TToolBar::ScrollBy(int32_t delta) {
  if (delta == 0) return;
  const bool v = IsVertical();
  // The client length with the arrows' room given back.
  TRect full = Tr(ClientRect, v);
  if (StartArrowShown) full.Right += ScrollStart->Size;
  if (EndArrowShown) full.Right += ScrollEnd->Size;
  TPoint o = TrP(ItemOrigin, v);
  TPoint wanted{o.X + delta, o.Y};
  bool start = false, end = false;
  // The arrows are worked out for the wanted position, since an arrow that appears or goes changes
  // the length left for the items.
  NeedArrows(Bounds, Tr(full, v), TrP(wanted, v), start, end);
  int32_t length = full.Right - full.Left;
  if (start) length -= ScrollStart->Size;
  if (end) length -= ScrollEnd->Size;
  const TRect b = Tr(Bounds, v);
  int32_t x = wanted.X;
  if (delta < 0) {
    // With items from 0 to 300, a full length of 200 and one start arrow of 16, a wanted origin of
    // -122 stops at 184 - 300 = -116, where the last item just ends at the client's edge.
    x = std::max(x, length - b.Right);
    // Keeps the limit from pushing the items against the direction asked for.
    x = std::min(x, o.X);
  } else {
    x = std::min(x, -b.Left);
    x = std::max(x, o.X);
  }
  SetOrigin(TrP(TPoint{x, o.Y}, v));
}

void TToolBar::OriginChanged() {
  // A layout sets the origin itself; reacting here would start another one inside it.
  if (InLayout) return;
  if (!Scrolling) {
    TToolBox::OriginChanged();
    return;
  }
  // Scrolling moves the controls without a new layout.
  Origin = ItemOrigin;
  for (TDockItem* item : Items)
    if (item->Visible && !item->ControlDock())
      item->Control->SetBoundsRect(OffsetRectByPoint(item->AroundRect, ItemOrigin));
  UpdateArrowsEnabled();
  Invalidate();
}

void TToolBar::ApplyBounds() {
  TToolBox::ApplyBounds();
  if (Scrolling) {
    UpdateArrowsEnabled();
    return;
  }
  SetOrigin(ClampOrigin(Bounds, Origin, ClientRect));
  // The frame is recalculated just when an arrow's size or visibility differs, which spares the
  // window needless frame changes.
  const bool changed = ScrollStart->Size != ArrowSize || ScrollEnd->Size != ArrowSize ||
                       ScrollStart->Visible != StartArrowShown || ScrollEnd->Visible != EndArrowShown;
  if (changed) {
    ScrollStart->Size = ScrollEnd->Size = ArrowSize;
    ScrollStart->SetVisible(StartArrowShown);
    ScrollEnd->SetVisible(EndArrowShown);
    if (HandleAllocated())
      SetWindowPos(WindowHandle(), 0, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateArrowsEnabled();
}

void TToolBar::RelayoutIfRoot() {
  TToolBox::RelayoutIfRoot();
  UpdateArrowsEnabled();
}

void TToolBar::KindChanged() {
  TToolBox::KindChanged();
  for (TDockItem* item : Items) {
    auto* separator = dynamic_cast<TSeparator*>(item->Control);
    if (!separator || separator->Kind == skSpace) continue;
    // Separators stand across the bar, so a vertical bar gets horizontal ones.
    separator->SetKind(IsVertical() ? skHorizontal : skVertical);
    // Turning may change the separator's bounds; the scroll offset is taken off again to match how
    // AroundRect is kept.
    item->AroundRect = SubtractPointFromRect(separator->BoundsRect(), ItemOrigin);
  }
  OrderValid = false;
}

void TToolBar::LayoutNC(int32_t windowWidth, int32_t windowHeight) {
  TToolBox::LayoutNC(windowWidth, windowHeight);
  if (!ScrollStart || !ScrollEnd) return;
  TRect m;
  TToolBox::GetNCMargins(m);
  // Left and top margins count as negative: with margins of -3 and 3, a window 200 wide has the
  // inner span 3 to 197.
  const TRect inner{-m.Left, -m.Top, windowWidth - m.Right, windowHeight - m.Bottom};
  if (IsVertical()) {
    ScrollStart->SetBounds(inner.Left, inner.Top, inner.Width(), ScrollStart->Size);
    ScrollEnd->SetBounds(inner.Left, inner.Bottom - ScrollEnd->Size, inner.Width(), ScrollEnd->Size);
  } else {
    ScrollStart->SetBounds(inner.Left, inner.Top, ScrollStart->Size, inner.Height());
    ScrollEnd->SetBounds(inner.Right - ScrollEnd->Size, inner.Top, ScrollEnd->Size, inner.Height());
  }
}

void TToolBar::WndProc(TMessage& message) {
  if (message.Msg == WM_NCCALCSIZE) {
    TToolBox::WndProc(message);
    // In both forms of this message LParam points at a rectangle first, which the base class has
    // already reduced to its own client area.
    auto* r = reinterpret_cast<TRect*>(message.LParam);
    if (!r || !ScrollStart || !ScrollEnd) return;
    // The arrows take their room at the two ends of the bar.
    if (IsVertical()) {
      if (StartArrowShown) r->Top += ScrollStart->Size;
      if (EndArrowShown) r->Bottom -= ScrollEnd->Size;
    } else {
      if (StartArrowShown) r->Left += ScrollStart->Size;
      if (EndArrowShown) r->Right -= ScrollEnd->Size;
    }
    return;
  }
  TToolBox::WndProc(message);
}

TToolBarFactory::TToolBarFactory(TFactoryCategory* category, const std::string& id,
                                 const std::string& caption, TToolBoxTitleDragEvent onTitleDrag,
                                 TToolBoxAfterLoadEvent onAfterLoad)
    : TToolBoxFactory(category, id, caption, onTitleDrag, onAfterLoad) {
  // Makes the inherited factory create tool bars.
  SetControlClass(&TToolBar::Class);
}
