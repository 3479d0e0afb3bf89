// The design-mode drop preview of a tool window: a snapshot of the client
// area stands in for the controls, the grid's cells are framed, the target
// cell is outlined, and a mark shows where in it the control would go.
#include <algorithm>
#include <memory>

#include "foundation/geometry.h"
#include "platform/colors.h"
#include "widgets/tool_window.h"
#include "widgets/window_services.h"

namespace {

// The insertion mark along one axis of a cell with children: a 3-pixel bar
// between two spans for a new one, else the span itself.
void SpanMark(const std::vector<TTableSpan*>& spans, int32_t index, bool isNew, int32_t& lo, int32_t& hi) {
  const int32_t count = static_cast<int32_t>(spans.size());
  if (count == 0) return;
  index = std::clamp(index, 0, isNew ? count : count - 1);
  if (isNew) {
    const int32_t a = index == 0 ? spans[0]->HitStart : spans[size_t(index - 1)]->HitEnd;
    const int32_t b = index == count ? spans[size_t(count - 1)]->HitEnd : spans[size_t(index)]->HitStart;
    const int32_t x = (a + b) / 2;
    lo = x - 1, hi = x + 2;
  } else {
    lo = spans[size_t(index)]->HitStart, hi = spans[size_t(index)]->HitEnd;
  }
}

// The same beside a single control: a bar a quarter in from the side the
// control goes to.
void LeafMark(int32_t l, int32_t r, int32_t index, bool isNew, int32_t& lo, int32_t& hi) {
  if (!isNew) {
    lo = l, hi = r;
    return;
  }
  const int32_t x = index != 0 ? (3 * r + l - 3) / 4 : (3 * l + r - 1) / 4;
  lo = x - 1, hi = x + 2;
}

template <typename T>
std::vector<TTableSpan*> Spans(const std::vector<T*>& items) {
  return std::vector<TTableSpan*>(items.begin(), items.end());
}

}  // namespace

void TToolWindow::ApplyPreviewBounds() {
  TToolBox::ApplyPreviewBounds();
  if (!PreviewMode || PreviewKind == dpNone || PreviewSnapshot) return;
  // Cleared again whatever the snapshot does.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{Snapshotting};
  Snapshotting = true;
  std::unique_ptr<TBitmap> picture(SnapshotControl(this, false));
  if (!picture) return;
  PreviewSnapshot = std::make_unique<TPixels>();
  PreviewSnapshot->Assign(picture.get());
}

void TToolWindow::EndPreview() {
  TToolBox::EndPreview();
  PreviewSnapshot.reset();
}

void TToolWindow::PaintBackground(TPixels* pixels) {
  // An opaque snapshot covers the background anyway.
  if (DesignMode && PreviewMode && !Snapshotting && PreviewSnapshot && PreviewKind != dpInsert) return;
  TToolBox::PaintBackground(pixels);
}

TRect TToolWindow::DropMark() {
  TRect mark{};
  if (!DropTable) return mark;
  const TRect& inner = DropTable->InnerRect;
  if (DropTable->ChildCount() > 0) {
    if (DropTable->ColCount() == 0 || DropTable->RowCount() == 0) return mark;
    SpanMark(Spans(DropTable->Cols), DropCol, DropNewCol, mark.Left, mark.Right);
    SpanMark(Spans(DropTable->Rows), DropRow, DropNewRow, mark.Top, mark.Bottom);
  } else if (DropTable->Hook) {
    LeafMark(inner.Left, inner.Right, DropCol, DropNewCol, mark.Left, mark.Right);
    LeafMark(inner.Top, inner.Bottom, DropRow, DropNewRow, mark.Top, mark.Bottom);
  }
  return mark;
}

void TToolWindow::PaintDropPreview(TPixels* pixels) {
  if (!DesignMode || !PreviewMode || Snapshotting) return;
  if (PreviewSnapshot) {
    if (PreviewKind == dpInsert)
      pixels->DrawOverOpacity(0, 0, PreviewSnapshot.get(), 64);
    else
      pixels->CopyFrom(0, 0, PreviewSnapshot.get());
  }
  if (PreviewKind == dpNone) return;
  TToolBox::PaintDropPreview(pixels);
  if (!DropTable) return;
  const TRGBA highlight = ColorToRGBA(clHighlight, 255), highlightText = ColorToRGBA(clHighlightText, 255);
  Table->PaintFrames(pixels, 0);
  pixels->FrameRect(DropTable->InnerRect, highlight);
  // Back into its own cell: the frame alone.
  const int32_t index = IndexOfControl(PreviewControl);
  if (auto* own = index >= 0 ? dynamic_cast<TToolWindowItem*>(GetItem(index)) : nullptr)
    if (DropTable->Hook == own->Hook.get()) return;
  const TRect mark = DropMark();
  if (IsEmptyRect(mark)) return;
  const TRect ring = InflateRectXY(mark, -1, -1), hole = InflateRectXY(mark, -2, -2);
  if (IsEmptyRect(hole)) {
    pixels->FillRect(ring, highlight);
  } else {
    pixels->FrameRect(hole, highlightText);
    pixels->FillRectAround(ring, hole, highlight);
  }
  pixels->FrameRect(mark, highlightText);
}
