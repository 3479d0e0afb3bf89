// The selection float: its content record, its rendering through the
// corners, and how it is drawn into and taken out of the working copy.
#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

#include "canvas/area.h"
#include "canvas/selection_geometry.h"
#include "canvas/selection_support.h"
#include "canvas/selection_task.h"
#include "canvas/selection_undo.h"
#include "document/document_changes.h"
#include "document/frames.h"
#include "foundation/changes.h"
#include "foundation/geometry.h"
#include "platform/metafile.h"
#include "platform/timer.h"
#include "raster/rasters.h"

using namespace selection_support;

// ---------------------------------------------------------------------------
// TSelectionTaskOriginal

namespace {

// The float's own copy of Graphic: a TPixels or TMetafile of its own kind,
// anything else as a TPixels.
std::unique_ptr<TGraphic> PrivateCopy(TGraphic* graphic) {
  // The cast also accepts classes derived from TPixels, so such a picture comes out as a plain
  // TPixels holding only its pixels. Both constructors test for null before they call this, and
  // nothing here does.
  if (auto* pixels = dynamic_cast<TPixels*>(graphic)) {
    auto copy = std::make_unique<TPixels>(pixels->Width, pixels->Height);
    copy->CopyFrom(0, 0, pixels);
    return copy;
  }
  if (auto* metafile = dynamic_cast<TMetafile*>(graphic)) {
    auto copy = std::make_unique<TMetafile>();
    copy->Assign(metafile);
    // Set after Assign, so that the copy ends up enhanced whatever the source metafile was.
    copy->Enhanced = true;
    return copy;
  }
  auto copy = std::make_unique<TPixels>();
  copy->Assign(graphic);
  return copy;
}

// True when Graphic is already what PrivateCopy would make of it: a plain
// picture with nothing of its drawing state set.
bool IsLikeItsCopy(const TGraphic& graphic) {
  // typeid compares the exact class, so a class derived from TPixels is refused here and goes
  // through PrivateCopy, unlike with a dynamic_cast.
  if (typeid(graphic) != typeid(TPixels)) return false;
  const auto& pixels = static_cast<const TPixels&>(graphic);
  return pixels.ClipRect == pixels.Bounds && pixels.Origin == TPoint{};
}

}  // namespace

// Borrows the graphic: the caller keeps its own object, and the record holds a separate copy that
// later changes to the original do not reach. A null graphic leaves Graphic empty.
TSelectionTaskOriginal::TSelectionTaskOriginal(bool fromImage, const TRect& rect, const TQuad& corners,
                                               TColor backgroundColor, TGraphic* graphic)
    : FromImage(fromImage), BackgroundColor(backgroundColor), Corners(corners), Rect(rect) {
  if (graphic) Graphic = PrivateCopy(graphic);
}

// Takes the graphic over. A plain picture is moved in without copying its pixels; anything else is
// copied, and the object passed in is destroyed when the constructor ends.
TSelectionTaskOriginal::TSelectionTaskOriginal(bool fromImage, const TRect& rect, const TQuad& corners,
                                               TColor backgroundColor, std::unique_ptr<TGraphic> graphic)
    : FromImage(fromImage), BackgroundColor(backgroundColor), Corners(corners), Rect(rect) {
  if (!graphic) return;
  Graphic = IsLikeItsCopy(*graphic) ? std::move(graphic) : PrivateCopy(graphic.get());
}

TSelectionTaskOriginal::~TSelectionTaskOriginal() = default;

TRect TMarquee::Normalized() const {
  // The marquee's ends are both inside it, in either order, hence the + 1 for the exclusive right
  // and bottom. X1 = 5 and X2 = 2 give Left 2 and Right 6, four pixels wide, and equal ends still
  // give one pixel.
  return TRect{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2) + 1, std::max(Y1, Y2) + 1};
}

// ---------------------------------------------------------------------------
// Construction

TSelectionTask::TSelectionTask(const std::string& name) : TPictureTask(name) {
  FloatPixels = std::make_unique<TPixels>();
  SavedUnder = std::make_unique<TPixels>();
  Content = new TSelectionTaskOriginal(false, TRect{}, TQuad{}, 0, nullptr);
  // The task owns one reference to its record, which SetContent or the destructor gives back.
  Content->AddRef();
  AntsTimer = std::make_unique<TTimer>();
  AntsTimer->SetEnabled(false);
  AntsTimer->SetInterval(100);
  AntsTimer->SetOnTimer(TNotifyEvent(this, &TSelectionTask::AntsTimerTick));
}

TSelectionTask::~TSelectionTask() {
  // The timer goes first because its handler is a method of this object and reads the state torn
  // down below.
  AntsTimer.reset();
  if (Content) Content->Release();
  Content = nullptr;
  SavedUnder.reset();
  MetafilePixels.reset();
  FloatPixels.reset();
  if (UndoRefCount > 0 && UndoList) UndoList->ForgetObject(this);
}

void TSelectionTask::SetContent(TSelectionTaskOriginal* content) {
  if (content == Content) return;
  try {
    // The new reference is taken before the old one is given up, so a failure leaves Content as it
    // was. A record whose count is still 0 has no other owner and is freed here, while one already
    // counted belongs to someone else and is left alone.
    content->AddRef();
  } catch (...) {
    if (content->GetRefCount() == 0) content->Free();
    throw;
  }
  TSelectionTaskOriginal* old = Content;
  Content = content;
  if (old) old->Release();
}

void TSelectionTask::MakeEmpty(TColor backgroundColor) {
  // This allocates and may throw, so it comes before any other state changes. The flags below
  // describe an empty float as already rendered, which spares a later RenderFloat any work.
  SetContent(new TSelectionTaskOriginal(false, TRect{}, TQuad{}, backgroundColor, nullptr));
  IsEmpty = true;
  MetafilePixels.reset();
  FloatPixels->SetSize(0, 0);
  IsRendered = true;
  IsUntransformed = true;
  Corners = TQuad{};
  Bounds = TRect{};
}

// ---------------------------------------------------------------------------
// Rendering

TPixels* TSelectionTask::GetFloatPixels() {
  // Rendering is put off until the pixels are asked for or drawn. The returned pointer stays owned
  // by the task, and an empty float gives null.
  if (IsEmpty) return nullptr;
  if (!IsRendered) RenderFloat();
  return FloatPixels.get();
}

namespace {

// The length of an edge, plus 1 - 2^-17, truncated and kept within the picture limit.
int32_t EdgePixels(TFloatPoint a, TFloatPoint b) {
  // In effect this rounds up: a length of 10.5 gives 11, while one of exactly 10 becomes 10.99999
  // and stays 10. The clamp comes before the cast, so a huge length cannot overflow the integer.
  const double length = GetFloatPointLength(SubtractFloatPoints(b, a)) + 1 - QuadInset;
  return static_cast<int32_t>(std::clamp(std::trunc(length), 0.0, double(MaxPixelsSize)));
}

}  // namespace

void TSelectionTask::RenderFloat() {
  if (IsRendered) return;
  const bool smooth = AntiAliasing();
  if (!IsEmpty && !IsEmptyRect(Bounds) && Content->Graphic) {
    FloatPixels->SetSize(Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
    // FloatPixels covers just Bounds, so the corners are shifted until the top left of Bounds lies
    // at (0, 0).
    const TQuad q = OffsetQuad(Corners, -Bounds.Left, -Bounds.Top);
    if (auto* pixels = dynamic_cast<TPixels*>(Content->Graphic.get())) {
      FloatPixels->DrawTransformed(pixels, q, smooth);
    } else {
      // A metafile is first drawn into an upright picture, then distorted like any other. Taking
      // the longer of each pair of opposite edges keeps detail along the longer one.
      const int32_t w = std::max(EdgePixels(Corners[0], Corners[1]), EdgePixels(Corners[3], Corners[2]));
      const int32_t h = std::max(EdgePixels(Corners[0], Corners[3]), EdgePixels(Corners[1], Corners[2]));
      // The intermediate picture is reused while its size and smoothing stay the same, so a plain
      // move does not draw the metafile again. The test does not look at the content, and
      // SetContent leaves MetafilePixels alone: whoever swaps the record must reset it, as
      // MakeEmpty does.
      if (!MetafilePixels || MetafilePixels->Width != w || MetafilePixels->Height != h ||
          smooth != RenderedAntiAliasing) {
        if (!MetafilePixels) MetafilePixels = std::make_unique<TPixels>();
        MetafilePixels->SetSize(w, h);
        MetafilePixels->RenderGraphic(Content->Graphic.get(), smooth);
      }
      FloatPixels->DrawTransformed(MetafilePixels.get(), q, smooth);
    }
  } else if (IsEmpty) {
    FloatPixels->SetSize(0, 0);
  }
  IsRendered = true;
  RenderedAntiAliasing = IsEmpty ? false : smooth;
}

// ---------------------------------------------------------------------------
// The working copy

void TSelectionTask::SaveUnder() {
  if (IsSavedUnder) return;
  const TRect r = IntersectRects(Bounds, Area->Pixels->Bounds);
  // A float wholly outside the picture saves nothing and leaves IsSavedUnder false, which makes
  // the matching RestoreUnder do nothing.
  if (IsEmptyRect(r)) return;
  SavedUnderRect = r;
  // A float dragged over an edge covers a part of another size at every
  // move: the storage is kept while it holds the part and is not much
  // larger, so a big float does not take fresh memory at each step.
  const int32_t w = r.Right - r.Left, h = r.Bottom - r.Top;
  // Counted in 64 bits because the product can pass 32. A kept store of 100 by 100 is 10000
  // pixels: it serves a part of 80 by 70 (twice that is 11200) but is replaced for one of 60 by 60
  // (7200).
  const int64_t kept = int64_t(SavedUnder->Width) * SavedUnder->Height;
  if (SavedUnder->Width < w || SavedUnder->Height < h || kept > 2 * int64_t(w) * h) SavedUnder->SetSize(w, h);
  // The rectangle is in the target's coordinates and the offset says where the source's origin
  // falls: for a part at (30, 20) the picture is placed at (-30, -20). The size must be passed
  // because the store may be larger than the part.
  SavedUnder->CopyFromWithin(-r.Left, -r.Top, Area->Pixels.get(), MakeSizeRect(w, h));
  IsSavedUnder = true;
}

void TSelectionTask::RestoreUnder() {
  if (!IsSavedUnder) return;
  // Uses the rectangle noted by SaveUnder rather than Bounds, since Bounds may have changed after
  // the save.
  Area->Pixels->CopyFromWithin(SavedUnderRect.Left, SavedUnderRect.Top, SavedUnder.get(), SavedUnderRect);
  ChangedRect = UnionRects(ChangedRect, SavedUnderRect);
  IsSavedUnder = false;
}

void TSelectionTask::DrawFloat() {
  if (!IsRendered) RenderFloat();
  TPixels* work = Area->Pixels.get();
  // An opaque float first erases its own shape from the working copy, so that see-through places
  // in it do not show the picture beneath. A transparent one is only blended over.
  if (!IsTransparent) {
    TPoint points[4];
    for (int i = 0; i < 4; ++i) points[i] = TPoint{int32_t(Corners[i].X), int32_t(Corners[i].Y)};
    TRaster raster;
    RasterPolygon(4, points, true, raster);
    TPixels* mask = nullptr;
    TRect maskBounds;
    TPixels::CreatePolygonMask(raster, TRGBA{0, 0, 0, 255}, mask, maskBounds, TPoint{}, work->Bounds,
                               AntiAliasing());
    // CreatePolygonMask hands back a raw pointer that this function must free. It can stay null,
    // in which case there is nothing to erase.
    std::unique_ptr<TPixels> owned(mask);
    if (mask) work->EraseFrom(maskBounds.Left, maskBounds.Top, mask);
  }
  work->DrawOver(Bounds.Left, Bounds.Top, FloatPixels.get());
  ChangedRect = UnionRects(ChangedRect, Bounds);
}

void TSelectionTask::RefreshChanged() {
  // While refreshing is held, ChangedRect is kept and goes on growing, so the first call after the
  // hold covers all of the steps at once.
  if (IsRefreshHeld || IsEmptyRect(ChangedRect)) return;
  InvalidBounds = UnionRects(InvalidBounds, InflateRectXY(Area->ImageToClientRect(ChangedRect), 1, 1));
  Area->ComposeDisplayRect(ChangedRect);
  ChangedRect = TRect{};
}

void TSelectionTask::StoreIntoFrame(const TRect& rect) {
  TFrame* frame = CurrentFrame();
  if (ImagesUpdating() || !frame) return;
  const TRect r = IntersectRects(rect, frame->Picture->Bounds);
  if (IsEmptyRect(r)) return;
  // The flag marks the change as the tool's own while the frame announces it. The update scope
  // ends inside the try block, so whatever its destructor sets off still sees the flag; both ways
  // out clear it.
  IsSelfChange = true;
  try {
    TUpdateScope scope(*frame->Changes);
    frame->Picture->CopyFromWithin(0, 0, Area->Pixels.get(), r);
    frame->InvalidateRect(r);
    frame->Changes->Changed(dcFramePictureRect);
  } catch (...) {
    IsSelfChange = false;
    Area->InvalidateImageRect(r);
    throw;
  }
  IsSelfChange = false;
  Area->InvalidateImageRect(r);
}

void TSelectionTask::ClearHole(const TRect& rect) {
  Area->Pixels->FillRect(rect, TRGBA{});
  ChangedRect = UnionRects(ChangedRect, rect);
}

void TSelectionTask::RestoreFromFrame(const TRect& rect) {
  TFrame* frame = CurrentFrame();
  if (!frame) return;
  Area->Pixels->CopyFromWithin(0, 0, frame->Picture.get(), rect);
  ChangedRect = UnionRects(ChangedRect, rect);
}

// ---------------------------------------------------------------------------
// Hiding and showing

void TSelectionTask::HideFloat() {
  // Calls nest: only the step from 1 to 0 takes the float away. After two hides from 1 the count
  // is -1, and two shows are needed before it is drawn again.
  if (--ShowCount != 0) return;
  IsFloatShown = false;
  // In define mode, or with the float in place, ShowFloat put nothing into the working copy, so
  // there is nothing to take out. The two conditions must stay alike.
  if (Mode != smDefine && State != fsInPlace) {
    RestoreUnder();
    RefreshChanged();
  }
  Redraw(false);
}

void TSelectionTask::ShowFloat() {
  if (ShowCount == 0 && !IsEmpty) {
    IsFloatShown = true;
    if (Mode != smDefine && State != fsInPlace) {
      // The order matters: saving after drawing would keep the float's own pixels as the
      // background.
      SaveUnder();
      DrawFloat();
      RefreshChanged();
    }
    Redraw(false);
  }
  // Counted even when nothing was shown, so that each ShowFloat stays paired with a HideFloat.
  ++ShowCount;
}
