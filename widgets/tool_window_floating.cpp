// The floating size memory of tool windows: the client size the window
// wants, recorded for a normal and for a maximised main form; the
// anchoring of the axis across the title strip, which keeps a window that
// lies inside the form on its far edge and one that spans the form on its
// title edge; and the stretching of a spanning window with the form.
#include <algorithm>

#include "foundation/geometry.h"
#include "foundation/settings_data.h"
#include "platform/forms.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"

namespace {

// Client sizes from a file, kept far from overflowing sums.
constexpr int32_t MaxClientSize = 1 << 15;

// The placement of the main form's current state; nil when there is none.
const TToolBoxPlacement* PlacementNow(const TToolWindow& w) {
  TRect form;
  bool maximized = false, minimized = false;
  if (!MainFormBounds(form, maximized, minimized) || minimized) return nullptr;
  const TToolBoxPlacement& p = maximized ? w.MaximizedPlacement : w.NormalPlacement;
  return p.IsSet ? &p : nullptr;
}

bool IsLayoutIndependent(const TToolWindow& w) { return w.Association && w.Association->IsLayoutIndependent; }

// One axis of a placement, named as for the horizontal one.
struct TSpan {
  int32_t DeltaLo, DeltaHi, Size;       // along the axis
  int32_t CrossLo, CrossHi, CrossSize;  // across it
};

// The mode of the axis across the title; Near is the title on the low side
// (left or top), Locked the axis's size lock.
uint8_t TitleAxisMode(const TSpan& s, bool nearTitle, bool locked) {
  const int32_t m = std::max(0, s.Size - 32);
  const int32_t half = (s.DeltaLo + s.Size - s.DeltaHi) / 2;
  // Reaches at least 32 pixels into the form from both ends across the axis.
  const bool overlaps = s.CrossLo + s.CrossSize >= 32 && s.CrossHi - s.CrossSize <= -32;
  const bool spans =
      (-half) / 2 <= s.DeltaLo && s.DeltaLo <= half && -half <= s.DeltaHi && s.DeltaHi <= half / 2;
  if (nearTitle) {
    if (s.DeltaLo + s.DeltaHi <= 0) return s.DeltaLo < -m ? 2 : 0;
    if (s.DeltaHi <= m && overlaps) return 3;
    if (locked) return 1;
    return spans ? 0 : 1;
  }
  if (s.DeltaLo + s.DeltaHi >= 0) return s.DeltaHi > m ? 1 : 3;
  if (s.DeltaLo >= -m && overlaps) return 0;
  if (locked) return 2;
  return spans ? 3 : 2;
}

// Whether the size follows the form on an axis: the window was recorded at
// least half as wide as the form with each edge within half a form of the
// form's matching edge.
bool Follows(int32_t deltaLo, int32_t deltaHi, int32_t size) {
  const int32_t half = (deltaLo + size - deltaHi) / 2;
  return half <= size && -half <= deltaLo && deltaLo <= half && -half <= deltaHi && deltaHi <= half;
}

}  // namespace

TToolWindowClientSize* TToolWindow::CurrentClientSize() {
  TRect form;
  bool maximized = false, minimized = false;
  if (!MainFormBounds(form, maximized, minimized) || minimized) return nullptr;
  return maximized ? &MaximizedClientSize : &NormalClientSize;
}

void TToolWindow::StoreBounds(TDockStoreFlags flags) {
  TToolBox::StoreBounds(flags);
  if (!(flags & dsClientRect) || IsMinimized || Destroying || IsDestroying() || IsDocked()) return;
  if (KeepingLoadedClientSizes) return;
  TRect form;
  bool maximized = false, minimized = false;
  if (!MainFormBounds(form, maximized, minimized)) {
    NormalClientSize.IsSet = MaximizedClientSize.IsSet = false;
    return;
  }
  // A window smaller than its frame has no client area, not a negative one.
  const TToolWindowClientSize now{std::max(ClientRect.Width(), 0), std::max(ClientRect.Height(), 0), true};
  if (IsLayoutIndependent(*this)) {
    NormalClientSize = MaximizedClientSize = now;
    return;
  }
  if (minimized) return;
  (maximized ? MaximizedClientSize : NormalClientSize) = now;
}

void TToolWindow::GetAnchoring(uint8_t& horz, uint8_t& vert) {
  TToolBox::GetAnchoring(horz, vert);
  const TToolBoxPlacement* p = PlacementNow(*this);
  if (!p) {
    horz = vert = 0;
    return;
  }
  TTitleAlign side;
  if (!TitleSide(side)) return;
  if (side == TTitleAlign::taLeft || side == TTitleAlign::taRight) {
    const TSpan s{p->DeltaLeft, p->DeltaRight, p->Width, p->DeltaTop, p->DeltaBottom, p->Height};
    horz = TitleAxisMode(s, side == TTitleAlign::taLeft, IsWidthLocked);
  } else {
    const TSpan s{p->DeltaTop, p->DeltaBottom, p->Height, p->DeltaLeft, p->DeltaRight, p->Width};
    vert = TitleAxisMode(s, side == TTitleAlign::taTop, IsHeightLocked);
  }
}

void TToolWindow::AdjustFloatingSize() {
  if (IsExpandLocked || IsLayoutIndependent(*this)) return;
  const TToolBoxPlacement* p = PlacementNow(*this);
  TToolWindowClientSize* size = CurrentClientSize();
  TRect form;
  bool maximized = false, minimized = false;
  if (!p || !size || !MainFormBounds(form, maximized, minimized)) return;
  uint8_t horz = 0, vert = 0;
  GetAnchoring(horz, vert);
  const bool width =
      !IsWidthLocked && (horz == 0 || horz == 3) && Follows(p->DeltaLeft, p->DeltaRight, p->Width);
  const bool height =
      !IsHeightLocked && (vert == 0 || vert == 3) && Follows(p->DeltaTop, p->DeltaBottom, p->Height);
  if (!width && !height) return;
  Table->Recalc();
  const TRect outset = NCOutset();
  if (!size->IsSet) *size = {ClientRect.Width(), ClientRect.Height(), true};
  if (width)
    size->Width =
        std::max(Table->Width, form.Width() - p->DeltaLeft + p->DeltaRight - (outset.Right - outset.Left));
  if (height)
    size->Height =
        std::max(Table->Height, form.Height() - p->DeltaTop + p->DeltaBottom - (outset.Bottom - outset.Top));
  size->IsSet = true;
}

void TToolWindow::FloatingRelayout() {
  if (Destroying || IsDestroying() || Parent() || DockDragControl == this) return;
  if (!Application || !Application->MainForm()) return;
  if (!PreviewMode && !IsLayoutIndependent(*this)) AdjustFloatingSize();
  TToolBox::FloatingRelayout();
}

void TToolWindow::RelayoutIfRoot() {
  // The box's frame change records the client size of the window as it
  // stands, which is still its size at creation or its grid: the sizes just
  // loaded are what the window wants, so a saved workspace comes back as it was.
  struct TKeep {
    bool& Flag;
    explicit TKeep(bool& flag) : Flag(flag) { Flag = true; }
    ~TKeep() { Flag = false; }
  } keep(KeepingLoadedClientSizes);
  TToolBox::RelayoutIfRoot();
}

void TToolWindow::LoadClientSize(TData* data, const char* key, TToolWindowClientSize& size) {
  size.IsSet = data->KeyExists(key);
  if (!size.IsSet) return;
  TDataKeyScope sizeKey(*data, key);
  data->ReadInteger("Client.Width", size.Width, ClientRect.Width());
  data->ReadInteger("Client.Height", size.Height, ClientRect.Height());
  size.Width = std::clamp(size.Width, 0, MaxClientSize);
  size.Height = std::clamp(size.Height, 0, MaxClientSize);
}

void TToolWindow::SaveClientSize(TData* data, const char* key, const TToolWindowClientSize& size) {
  if (!size.IsSet) return;
  TDataKeyScope sizeKey(*data, key);
  data->WriteInteger("Client.Width", size.Width);
  data->WriteInteger("Client.Height", size.Height);
}
