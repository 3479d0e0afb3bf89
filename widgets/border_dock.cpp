#include "widgets/border_dock.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/settings_data.h"
#include "platform/forms.h"
#include "widgets/appearance.h"
#include "widgets/placement_solver.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"

constinit const TControlClass TBorderDock::Class{"TBorderDock", &TDock::Class, NewControl<TBorderDock>};

TBorderDockFactory* BorderDockFactory = nullptr;

namespace {

void DefaultRowTraits(const TControl* box, TAlign side, bool& expandable, bool& shrinkable) {
  expandable = true;
  shrinkable = true;
  auto* window = dynamic_cast<const TToolWindow*>(box);
  if (!window) return;
  // A tool window keeps at least its grid; minimised it stretches only when
  // its title runs along the dock.
  shrinkable = false;
  expandable = !window->IsExpandLocked;
  if (expandable && window->IsMinimized) {
    TTitleAlign title;
    const bool along =
        window->TitleSide(title) && ((side == alTop || side == alBottom)
                                         ? (title == TTitleAlign::taTop || title == TTitleAlign::taBottom)
                                         : (title == TTitleAlign::taLeft || title == TTitleAlign::taRight));
    expandable = along;
  }
}

bool AlongRowIsX(TAlign side) { return side != alLeft && side != alRight; }

// How far a box moves toward its row's start for the boxes hidden before it
// (canonical frame): the length of the union of their anchors between the
// row start and its own anchor, among the anchors across the row from its
// own (anchors are in one frame, also when read from a file). Shown again,
// they take that room back.
int32_t HiddenLengthBefore(const std::vector<TRect>& hidden, const TRect& anchor) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (const TRect& h : hidden)
    if (h.Top < anchor.Bottom && h.Bottom > anchor.Top && h.Left < anchor.Left)
      spans.emplace_back(h.Left, std::min(h.Right, anchor.Left));
  std::sort(spans.begin(), spans.end());
  int32_t length = 0, end = std::numeric_limits<int32_t>::min();
  for (auto [lo, hi] : spans) {
    lo = std::max(lo, end);
    if (hi <= lo) continue;
    length += hi - lo;
    end = hi;
  }
  return length;
}

}  // namespace

TBoxRowTraits BoxRowTraits = DefaultRowTraits;

void InitializeBorderDocks() {
  if (!BorderDockFactory && FactoryList)
    BorderDockFactory = new TBorderDockFactory(nullptr, "BorderDock", "");
}

void FinalizeBorderDocks() { BorderDockFactory = nullptr; }

TBorderDockFactory::TBorderDockFactory(TFactoryCategory* category, const std::string& id,
                                       const std::string& caption)
    : TDockFactory(category, id, caption) {
  SetControlClass(&TBorderDock::Class);
}

// --- Items -----------------------------------------------------------------------

void TBorderDockItem::Load(TData* data) {
  TDockItem::Load(data);
  ReadDockRect(data, "Anchor", Anchor, AroundRect);
}

void TBorderDockItem::Save(TData* data) {
  TDockItem::Save(data);
  data->WriteRect("Anchor", Anchor);
}

// --- The dock -----------------------------------------------------------------------

TBorderDock::TBorderDock(TComponent* owner) : TDock(owner) {
  SetColor(clBtnFace);
  Ctl3D = true;
  ParentCtl3D = true;
}

TDockItem* TBorderDock::CreateItem(TControl* control, TFactory* factory) {
  auto* item = new TBorderDockItem(this, control, factory);
  item->Anchor = item->AroundRect;
  return item;
}

void TBorderDock::PlaceItem(TDockItem* item, const TRect& rect, const TPoint& point) {
  TDock::PlaceItem(item, rect, point);
  if (auto* b = dynamic_cast<TBorderDockItem*>(item)) {
    b->Anchor = b->AroundRect;
    b->AnchorPending = true;
  }
}

// The anchor for where a box stands: the place it takes with the boxes hidden
// before it shown again, so that they still find their room.
TRect TBorderDock::AnchorOfPlace(const TBorderDockItem* item) const {
  const TAlign side = Align();
  return FromCanonical(side, OffsetRectXY(ToCanonical(side, item->AroundRect), item->HiddenShift, 0));
}

void TBorderDock::ItemInserted(TDockItem*) {
  const bool sideDock = !AlongRowIsX(Align());
  for (TDockItem* item : Items) {
    auto* b = dynamic_cast<TBorderDockItem*>(item);
    if (!b || !b->Visible) continue;
    auto* box = dynamic_cast<TToolBox*>(b->Control);
    if (box && box->IsLocked) {
      // A locked box keeps where along the row it was anchored.
      if (sideDock) {
        b->Anchor.Left = b->AroundRect.Left;
        b->Anchor.Right = b->AroundRect.Right;
      } else {
        b->Anchor.Top = b->AroundRect.Top;
        b->Anchor.Bottom = b->AroundRect.Bottom;
      }
    } else {
      b->Anchor = AnchorOfPlace(b);
    }
    b->AnchorPending = false;
  }
}

void TBorderDock::ItemRemoved(TControl*, TFactory*) {
  for (TDockItem* item : Items)
    if (auto* b = dynamic_cast<TBorderDockItem*>(item); b && b->Visible) {
      b->Anchor = AnchorOfPlace(b);
      b->AnchorPending = false;
    }
}

bool TBorderDock::CanAccept(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect) {
  if (!TDock::CanAccept(control, factory, point, rect)) return false;
  auto* box = dynamic_cast<TToolBox*>(control);
  if (!box) return false;
  if (box->IsLocked && !(ToolBoxes && ToolBoxes->DesignMode)) return false;
  const TAlign side = Align();
  // A tool bar lines its items up along its kind, so only a dock of that
  // direction takes it; a tool window's grid sits as well in a row as in a
  // column, and the shipped layouts dock them on every side.
  const bool anyKind = dynamic_cast<TToolWindow*>(box) != nullptr;
  if (!anyKind && (side == alTop || side == alBottom) && box->Kind != tkHorizontal) return false;
  if (!anyKind && (side == alLeft || side == alRight) && box->Kind != tkVertical) return false;
  TCustomForm* mainForm = Application ? Application->MainForm() : nullptr;
  if (mainForm) {
    if ((side == alLeft || side == alRight) && rect.Width() > mainForm->Width() / 3) return false;
    if ((side == alTop || side == alBottom) && rect.Height() > mainForm->Height() / 3) return false;
  }
  return true;
}

bool TBorderDock::HasContent() const {
  for (const TDockItem* item : Items)
    if (item->WorkVisible && !IsEmptyRect(item->WorkAroundRect)) return true;
  return PreviewMode && PreviewKind == dpInsert && !IsEmptyRect(WorkPreviewRect);
}

void TBorderDock::GetNCMargins(TRect& margins) { margins = HasContent() ? TRect{-1, -1, 1, 1} : TRect{}; }

void TBorderDock::PaintNCFrame(TPixels* pixels) {
  TDock::PaintNCFrame(pixels);
  if (HasContent()) PaintBevel(pixels, {0, 0, Width(), Height()}, -32);
}

// The outer rectangle for the content's bounds: the thickness follows the
// content; the edges the alignment fixes stay where they are.
TRect TBorderDock::BorderConstrainRect(const TRect& bounds) {
  const TRect outset = NCOutset();
  if (ParentDock()) return OffsetRectXY(AddRects(bounds, outset), AroundRect.Left, AroundRect.Top);
  TRect r = OffsetRectXY(bounds, WorkAroundRect.Left + ClientRect.Left + Origin.X,
                         WorkAroundRect.Top + ClientRect.Top + Origin.Y);
  r = AddRects(r, outset);
  const TAlign align = Align();
  const bool leftFixed = align == alTop || align == alBottom || align == alLeft || align == alClient;
  const bool rightFixed = align == alTop || align == alBottom || align == alRight || align == alClient;
  const bool topFixed = align == alTop || align == alLeft || align == alRight || align == alClient;
  const bool bottomFixed = align == alBottom || align == alLeft || align == alRight || align == alClient;
  auto fit = [](int32_t& lo, int32_t& hi, bool loFixed, bool hiFixed, int32_t oldLo, int32_t oldHi,
                int32_t min, int32_t max) {
    int32_t size = std::max(0, hi - lo);
    if (min > 0 && size < min) size = min;
    if (max > 0 && size > max) size = max;
    if (loFixed && hiFixed) {
      lo = oldLo;
      hi = oldHi;
    } else if (loFixed) {
      lo = oldLo;
      hi = lo + size;
    } else if (hiFixed) {
      hi = oldHi;
      lo = hi - size;
    } else {
      hi = lo + size;
    }
  };
  fit(r.Left, r.Right, leftFixed, rightFixed, AroundRect.Left, AroundRect.Right, Constraints.MinWidth,
      Constraints.MaxWidth);
  fit(r.Top, r.Bottom, topFixed, bottomFixed, AroundRect.Top, AroundRect.Bottom, Constraints.MinHeight,
      Constraints.MaxHeight);
  return r;
}

// The anchors of the boxes hidden in this dock (canonical frame); the one
// being dragged is not among them, so the preview still shows its place.
std::vector<TRect> TBorderDock::HiddenAnchors(bool preview) const {
  std::vector<TRect> hidden;
  for (size_t i = 0; i < Items.size(); ++i) {
    const TDockItem* item = Items[i];
    const bool dragged = preview && PreviewKind != dpNone && PreviewIndex == int32_t(i);
    if (item->WorkVisible || dragged) continue;
    auto* b = dynamic_cast<const TBorderDockItem*>(item);
    hidden.push_back(ToCanonical(Align(), b ? b->Anchor : item->AroundRect));
  }
  return hidden;
}

void TBorderDock::Solve(bool preview) {
  const TAlign side = Align();
  const std::vector<TRect> hidden = HiddenAnchors(preview);
  std::vector<TPlaceEntry> entries;
  std::vector<TDockItem*> owners;  // nil for the hovering box
  if (preview && PreviewKind == dpInsert && !IsEmptyRect(WorkPreviewRect)) {
    TRect r = ToCanonical(side, WorkPreviewRect);
    entries.push_back({r, r, r, true});
    owners.push_back(nullptr);
  }
  for (TDockItem* item : Items) {
    if (!item->WorkVisible || (preview && IsEmptyRect(item->WorkAroundRect))) continue;
    auto* b = dynamic_cast<TBorderDockItem*>(item);
    TPlaceEntry e;
    e.Anchor = ToCanonical(side, b ? b->Anchor : item->AroundRect);
    e.Work = ToCanonical(side, item->WorkAroundRect);
    e.Around = ToCanonical(side, item->AroundRect);
    e.Pending = b && b->AnchorPending;
    // Where a box was just dropped, a box stretched to its row end claims
    // only its own length: the stretch is room left over, which the dropped
    // box may take without pushing it into a row of its own.
    if (b && !e.Pending && b->OwnLength > 0)
      e.Around.Right = std::min(e.Around.Right, e.Around.Left + b->OwnLength);
    if (!preview && b) {
      // Along the row where the packer will put it: a box shown again at its
      // anchor (the rectangle it kept while hidden is stale), any other where
      // it stands once the boxes hidden or shown since the last layout have
      // given or taken their room, so that a box shown again finds it free.
      const int32_t shift = HiddenLengthBefore(hidden, e.Anchor);
      if (!b->WasLaidOut)
        e.Work = OffsetRectXY(e.Work, e.Anchor.Left - shift - e.Work.Left, 0);
      else
        e.Work = OffsetRectXY(e.Work, b->HiddenShift - shift, 0);
    }
    entries.push_back(e);
    owners.push_back(item);
  }
  std::vector<TRect> solved = SolvePlaces(entries);
  WorkBounds = preview ? Bounds : TRect{};
  for (size_t i = 0; i < solved.size(); ++i) {
    TRect r = FromCanonical(side, solved[i]);
    if (owners[i])
      owners[i]->WorkAroundRect = r;
    else
      WorkPreviewRect = r;
    WorkBounds = UnionRects(WorkBounds, r);
  }
  WorkAroundRect = BorderConstrainRect(WorkBounds);
}

void TBorderDock::ClientStep() {
  TRect client = SubtractRects(WorkAroundRect, NCOutset());
  WorkClientRect = OffsetRectXY(client, -WorkAroundRect.Left, -WorkAroundRect.Top);
  switch (Align()) {
    case alTop:
    case alLeft:
      WorkOrigin = {0, 0};
      break;
    case alBottom:
      WorkOrigin = {0, WorkClientRect.Height()};
      break;
    case alRight:
      WorkOrigin = {WorkClientRect.Width(), 0};
      break;
    default:
      break;
  }
}

void TBorderDock::Pack(bool preview) {
  ClientStep();
  const TAlign side = Align();
  const int32_t length = AlongRowIsX(side) ? WorkClientRect.Width() : WorkClientRect.Height();
  std::vector<TRowEntry> entries;
  std::vector<TDockItem*> owners;
  if (preview && PreviewKind == dpInsert && !IsEmptyRect(WorkPreviewRect)) {
    TRowEntry e;
    e.Anchor = e.Work = ToCanonical(side, WorkPreviewRect);
    e.IsPreview = true;
    BoxRowTraits(PreviewControl, side, e.Expandable, e.Shrinkable);
    entries.push_back(e);
    owners.push_back(nullptr);
  }
  const std::vector<TRect> hidden = HiddenAnchors(preview);
  for (TDockItem* item : Items) {
    if (!item->WorkVisible) continue;
    auto* b = dynamic_cast<TBorderDockItem*>(item);
    TRowEntry e;
    e.Anchor = ToCanonical(side, b ? b->Anchor : item->AroundRect);
    e.Work = ToCanonical(side, item->WorkAroundRect);
    const int32_t shift = HiddenLengthBefore(hidden, e.Anchor);
    e.Anchor = OffsetRectXY(e.Anchor, -shift, 0);
    if (b && !preview && b->AnchorPending && e.Anchor.Left > 0 && e.Anchor.Right > length) {
      // Dropped past the row end, a box comes in as far as its preview
      // showed: its dropped length ends at the row end.
      const int32_t start = std::max(0, length - (e.Anchor.Right - e.Anchor.Left));
      e.Anchor = OffsetRectXY(e.Anchor, std::min(0, start - e.Anchor.Left), 0);
    }
    if (b && !preview) {
      b->HiddenShift = shift;
      b->OwnLength = e.Work.Right - e.Work.Left;
    }
    BoxRowTraits(item->Control, side, e.Expandable, e.Shrinkable);
    entries.push_back(e);
    owners.push_back(item);
  }
  std::vector<TRect> packed = PackRows(entries, length);
  if (!preview)
    for (TDockItem* item : Items)
      if (auto* b = dynamic_cast<TBorderDockItem*>(item)) b->WasLaidOut = item->WorkVisible;
  WorkBounds = preview ? Bounds : TRect{};
  for (size_t i = 0; i < packed.size(); ++i) {
    TRect r = FromCanonical(side, packed[i]);
    if (owners[i])
      owners[i]->WorkAroundRect = r;
    else
      WorkPreviewRect = r;
    WorkBounds = UnionRects(WorkBounds, r);
  }
}

void TBorderDock::ComputeLayout() { Solve(false); }
void TBorderDock::ComputePreviewLayout() { Solve(true); }
void TBorderDock::ComputeClientRect() { Pack(false); }
void TBorderDock::ComputePreviewClientRect() { Pack(true); }
