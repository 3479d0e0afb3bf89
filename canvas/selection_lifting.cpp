// Lifting the marked rectangle out of the current frame as the float,
// trimmed to the object inside it when asked.
#include <algorithm>
#include <memory>

#include "canvas/area.h"
#include "canvas/selection_support.h"
#include "canvas/selection_task.h"
#include "canvas/selection_trim.h"
#include "canvas/selection_undo.h"
#include "document/frames.h"
#include "foundation/geometry.h"

using namespace selection_support;

namespace {

// The colours the user sees over R of the frame, with the picture's own alpha.
std::unique_ptr<TPixels> ComposeForTrim(const TFrame* frame, const TRect& r) {
  const int32_t w = r.Right - r.Left, h = r.Bottom - r.Top;
  auto c = std::make_unique<TPixels>(w, h);
  c->Fill(PixelToRGBA(ColorToPixel(frame->PaperColor, 255)));
  const TPixels* picture = frame->Picture.get();
  if (const TPixels* paper = frame->PaperPicture.get())
    c->Blend((picture->Width - paper->Width) / 2 - r.Left, (picture->Height - paper->Height) / 2 - r.Top,
             paper);
  c->Blend(-r.Left, -r.Top, picture);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) c->PixelAt(x, y)->A = picture->PixelAt(r.Left + x, r.Top + y)->A;
  return c;
}

}  // namespace

void TSelectionTask::LiftSelection(bool trim) {
  TFrame* frame = CurrentFrame();
  if (!IsCurrent || ImagesUpdating() || !frame) return;
  State = fsDetached;
  const TRect marked = Marquee.Normalized();
  TRect r = IntersectRects(IntersectRects(marked, frame->Picture->Bounds),
                           MakeSizeRect(MaxPixelsSize, MaxPixelsSize));
  auto nothing = [&] {
    IsMarqueeEmpty = true;
    SetMode(smDefine);
    Redraw(false);
  };
  if (IsEmptyRect(r)) return nothing();
  if (trim && r.Right - r.Left >= 3 && r.Bottom - r.Top >= 3) {
    const std::array<bool, 4> clipped = {
        marked.Left<r.Left, marked.Top<r.Top, marked.Right> r.Right, marked.Bottom> r.Bottom};
    const TRect t = TrimToObject(*ComposeForTrim(frame, r), clipped);
    if (IsEmptyRect(t)) return nothing();
    r = OffsetRectXY(t, r.Left, r.Top);
  }
  HideFloat();
  struct TShowAfter {
    TSelectionTask* Task;
    ~TShowAfter() { Task->ShowFloat(); }
  } show{this};
  TPixels picture(r.Right - r.Left, r.Bottom - r.Top);
  picture.CopyFrom(-r.Left, -r.Top, frame->Picture.get());
  SetFloat(r, &picture, true, frame->PaperColor);
  if (Mode == smDefine) {
    Mode = smResize;
    // Redo of the lift brings the float back in the mode it was lifted into.
    if (TSelectionTaskUndo* undo = NewestSelectionUndo(this)) undo->After.Mode = Mode;
  }
}
