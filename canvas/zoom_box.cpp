/*
 * Draws a cached thumbnail of the picture with a frame for the visible part, and turns mouse input
 * on it into scrolling and zooming of the drawing area. UpdateLayout derives three nested measures
 * in box pixels: the thumbnail, the scrollable extent around it, and the view frame within that
 * extent. ViewOrigin maps the area's scroll position to the frame, and MoveView maps back. Area
 * notices refresh the layout or the frame and collect dirty parts in ThumbDirty, which PaintClient
 * redraws and then clears.
 */
#include "canvas/zoom_box.h"

#include <algorithm>
#include <climits>

#include "canvas/area.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "foundation/changes.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"

namespace {

// A * B / C in 64 bits, clamped to the 32-bit range.
int32_t MulDivClamped(int64_t a, int64_t b, int64_t c) {
  // Division truncates toward zero, and c must not be 0; InvalidateThumb checks the picture size
  // before it calls this.
  return static_cast<int32_t>(std::clamp<int64_t>(a * b / c, INT32_MIN, INT32_MAX));
}

}  // namespace

constinit const TControlClass TZoomBox::Class{"TZoomBox", &TWidget::Class, NewControl<TZoomBox>};

TZoomBox::TZoomBox(TComponent* owner) : TWidget(owner) {
  Thumbnail = std::make_unique<TPixels>();
  if (Area) {
    // The object subscribed to is remembered, so the destructor can tell whether the global still
    // names the same one.
    SubscribedArea = Area;
    Area->Changes->AddChangeHandler(MakeMethod(this, &TZoomBox::AreaChanged));
  }
  if (Images) {
    SubscribedImages = Images;
    Images->Changes->AddEndUpdateHandler(MakeMethod(this, &TZoomBox::ImagesEndUpdate));
  }
  UpdateLayout();
  // This follows UpdateLayout because InvalidateThumb scales with ThumbWidth and ThumbRect.
  if (Area && !Area->Pixels->GetEmpty())
    InvalidateThumb(MakeSizeRect(Area->Pixels->Width, Area->Pixels->Height));
}

TZoomBox::~TZoomBox() {
  Destroying();
  // The stored pointer is only compared, never followed: if the global has been cleared or
  // replaced, there is nothing to unsubscribe from.
  if (SubscribedArea && Area == SubscribedArea)
    Area->Changes->RemoveChangeHandler(MakeMethod(this, &TZoomBox::AreaChanged));
  SubscribedArea = nullptr;
  if (SubscribedImages && Images == SubscribedImages)
    Images->Changes->RemoveEndUpdateHandler(MakeMethod(this, &TZoomBox::ImagesEndUpdate));
  SubscribedImages = nullptr;
}

void TZoomBox::ImagesEndUpdate(TObject*) {
  // An end notice can arrive while an outer update is still open; the flag then stays set for a
  // later notice.
  if (!NeedsRepaint || (Images && Images->Changes->GetUpdating())) return;
  NeedsRepaint = false;
  if (HandleAllocated()) Invalidate();
}

bool TZoomBox::GetPreferredSize(int32_t& width, int32_t& height) {
  width = 32;
  height = 32;
  return true;
}

void TZoomBox::AreaChanged(TObject*, int32_t flags) {
  // UpdateLayout places the frame as well, so UpdateView is needed only when the geometry is
  // unchanged. The dirty part comes last, to be scaled with the new thumbnail size.
  if (flags & acGeometry)
    UpdateLayout();
  else if (flags & (acScroll | acZoom | acZoomMarks))
    UpdateView();
  if (flags & acDirty) InvalidateThumb(Area->DirtyRect);
}

void TZoomBox::Resize() {
  TWidget::Resize();
  if (Area && Area->Geometry.ImageWidth != 0 && Area->Geometry.ImageHeight != 0) UpdateLayout();
}

TPoint TZoomBox::ViewOrigin() const {
  const TAreaGeometry& g = Area->Geometry;
  const int32_t cw = Area->ClientWidth(), ch = Area->ClientHeight();
  // The scroll range is mapped onto the frame's free travel. With an extent of 1000, a client of
  // 200, scroll 400, a box extent of 50 and a frame of 10, the offset is 400 * 40 / 800 = 20. When
  // the client shows the whole extent the range is not positive, so the frame is centred instead
  // of dividing.
  const int32_t vx = cw < g.ExtentWidth ? MulDiv64(Area->ScrollX, ExtentWidth - ViewWidth, g.ExtentWidth - cw)
                                        : (ExtentWidth - ViewWidth) / 2;
  const int32_t vy = ch < g.ExtentHeight
                         ? MulDiv64(Area->ScrollY, ExtentHeight - ViewHeight, g.ExtentHeight - ch)
                         : (ExtentHeight - ViewHeight) / 2;
  return TPoint{ExtentRect.Left + vx, ExtentRect.Top + vy};
}

void TZoomBox::UpdateLayout() {
  // Clearing first means that without an area or a picture all the rectangles stay empty, which
  // the painting and mouse code take as nothing to show.
  ThumbWidth = ThumbHeight = ExtentWidth = ExtentHeight = ViewWidth = ViewHeight = 0;
  ThumbRect = ExtentRect = ViewRect = TRect{};
  const int32_t bw = ClientWidth(), bh = ClientHeight();
  if (Area) {
    const TAreaGeometry& g = Area->Geometry;
    if (g.ImageWidth != 0 && g.ImageHeight != 0 && g.ZoomedWidth != 0 && g.ZoomedHeight != 0) {
      ShrinkSize(g.ImageWidth, g.ImageHeight, bw, bh, ThumbWidth, ThumbHeight);
      ThumbWidth = std::max(1, ThumbWidth);
      ThumbHeight = std::max(1, ThumbHeight);
      ThumbRect = MakeBounds((bw - ThumbWidth) / 2, (bh - ThumbHeight) / 2, ThumbWidth, ThumbHeight);
      if (g.ExtentWidth != 0 && g.ExtentHeight != 0) {
        // The extent keeps the thumbnail's scale: a thumbnail 40 wide for a zoomed picture of 800
        // makes an extent of 1000 come out 50 wide. The minimum of 1 keeps tiny results from
        // vanishing.
        ExtentWidth = std::max(1, MulDiv64(ThumbWidth, g.ExtentWidth, g.ZoomedWidth));
        ExtentHeight = std::max(1, MulDiv64(ThumbHeight, g.ExtentHeight, g.ZoomedHeight));
        ExtentRect = MakeBounds((bw - ExtentWidth) / 2, (bh - ExtentHeight) / 2, ExtentWidth, ExtentHeight);
        ViewWidth = std::max(1, MulDiv64(Area->ClientWidth(), ExtentWidth, g.ExtentWidth));
        ViewHeight = std::max(1, MulDiv64(Area->ClientHeight(), ExtentHeight, g.ExtentHeight));
        // ViewOrigin reads ExtentRect and the frame size, so it can run only after these are set.
        ViewRect = MakeBoundsAt(ViewOrigin(), ViewWidth, ViewHeight);
      }
    }
  }
  Invalidate();
}

void TZoomBox::UpdateView() {
  if (!Area || Area->Geometry.ExtentWidth == 0 || Area->Geometry.ExtentHeight == 0 || ExtentWidth == 0)
    return;
  const TRect r = MakeBoundsAt(ViewOrigin(), ViewWidth, ViewHeight);
  // An unchanged frame, as after a scroll too small to show at this scale, costs no repaint.
  if (r == ViewRect) return;
  ViewRect = r;
  Invalidate();
}

void TZoomBox::MoveView(int32_t x, int32_t y) {
  if (!Area || IsEmptyRect(ExtentRect) || IsEmptyRect(ViewRect)) return;
  // The frame is centred on x and held inside the extent. A frame as large as the extent takes the
  // same centred place that ViewOrigin gives it.
  const int32_t l = ViewWidth < ExtentWidth
                        ? std::clamp(x - ViewWidth / 2, ExtentRect.Left, ExtentRect.Right - ViewWidth)
                        : (ExtentWidth - ViewWidth) / 2 + ExtentRect.Left;
  const int32_t t = ViewHeight < ExtentHeight
                        ? std::clamp(y - ViewHeight / 2, ExtentRect.Top, ExtentRect.Bottom - ViewHeight)
                        : (ExtentHeight - ViewHeight) / 2 + ExtentRect.Top;
  const TRect r = MakeBounds(l, t, ViewWidth, ViewHeight);
  if (r == ViewRect) return;
  const TAreaGeometry& g = Area->Geometry;
  const int32_t cw = Area->ClientWidth(), ch = Area->ClientHeight();
  // A box pixel may stand for hundreds of area pixels, or the frame may not
  // move along an axis at all: the area keeps its scroll position along an
  // axis the frame did not move on, so a sideways drag does not jump the
  // view up or down.
  const int32_t sx = l == ViewRect.Left ? Area->ScrollX
                     : ViewWidth < ExtentWidth
                         ? MulDiv64(l - ExtentRect.Left, g.ExtentWidth - cw, ExtentWidth - ViewWidth)
                         : 0;
  const int32_t sy = t == ViewRect.Top ? Area->ScrollY
                     : ViewHeight < ExtentHeight
                         ? MulDiv64(t - ExtentRect.Top, g.ExtentHeight - ch, ExtentHeight - ViewHeight)
                         : 0;
  // The frame is stored before the area scrolls, so a scroll notice that comes back through
  // UpdateView is compared with the new frame and not the old one.
  ViewRect = r;
  Area->SetScrollPos(TPoint{sx, sy});
  Invalidate();
  Update();
}

void TZoomBox::InvalidateThumb(const TRect& r) {
  const TRect client = MakeSizeRect(ClientWidth(), ClientHeight());
  const int32_t w = Area ? Area->Geometry.ImageWidth : 0, h = Area ? Area->Geometry.ImageHeight : 0;
  TRect box = client;
  if (w != 0 && h != 0) {
    // 64 bits: the whole-picture rectangle of the area reaches the 32-bit limits.
    box = TRect{MulDivClamped(r.Left, ThumbWidth, w), MulDivClamped(r.Top, ThumbHeight, h),
                MulDivClamped(r.Right, ThumbWidth, w), MulDivClamped(r.Bottom, ThumbHeight, h)};
    // The sum is made in 64 bits, since an edge already clamped to the 32-bit limit would overflow
    // when shifted.
    auto shift = [](int32_t v, int64_t by) {
      return static_cast<int32_t>(std::clamp<int64_t>(v + by, INT32_MIN, INT32_MAX));
    };
    // One pixel more on each side covers what truncation lost. For a picture 1000 wide, a
    // thumbnail of 50 at left 10 and a dirty span of 110 to 150, the scaled span 5 to 7 becomes 14
    // to 18.
    box = TRect{shift(box.Left, int64_t(ThumbRect.Left) - 1), shift(box.Top, int64_t(ThumbRect.Top) - 1),
                shift(box.Right, int64_t(ThumbRect.Left) + 1), shift(box.Bottom, int64_t(ThumbRect.Top) + 1)};
  }
  box = IntersectRects(box, client);
  if (IsEmptyRect(box)) return;
  // Dirty parts add up until a paint clears them, even while the box has no window handle.
  ThumbDirty = UnionRects(ThumbDirty, box);
  if (HandleAllocated()) InvalidateRect(box);
}

void TZoomBox::PaintClient(TPixels* pixels) {
  // The tool box shows through around the page: a box filled with its own
  // window colour would hide a white page in white.
  if (dynamic_cast<TWidget*>(Parent()))
    PaintParentBackground(pixels);
  else
    PaintBackground(pixels);
  const int32_t cw = ClientWidth(), ch = ClientHeight();
  const bool resized = Thumbnail->Width != cw || Thumbnail->Height != ch;
  // While the documents change (a long load) they are not read: the
  // thumbnail drawn last stays, and what it lacks is drawn once the change
  // is over.
  const bool updating = Images && Images->Changes->GetUpdating();
  if (updating && (resized || !IsEmptyRect(ThumbDirty))) NeedsRepaint = true;
  if (!updating && resized) {
    Thumbnail->SetSize(cw, ch);
    ThumbDirty = MakeSizeRect(cw, ch);
  }
  if (!updating && !IsEmptyRect(ThumbDirty)) {
    // The clip limits the redraw to the stale part, and must be widened again before the cached
    // thumbnail is used further.
    Thumbnail->SetClipRect(ThumbDirty);
    if (Area)
      Area->PaintThumbnail(Thumbnail.get(), ThumbRect);
    else
      Thumbnail->Clear();
    Thumbnail->SetClipRect(Thumbnail->Bounds);
    ThumbDirty = TRect{};
  }
  pixels->Blend(0, 0, Thumbnail.get());
  if (!IsEmptyRect(ViewRect) && RectsOverlap(ViewRect, ExtentRect)) {
    TRGBA veil = Scheme.Face;
    veil.A = 128;
    // The veil dims all but the inside of the frame; shrinking the hole by one pixel puts the
    // frame's own border under the veil.
    pixels->FillRectOverAround(MakeSizeRect(cw, ch), InflateRectXY(ViewRect, -1, -1), veil);
    const TRect& v = ViewRect;
    // The four strips share no pixel, so no corner is shaded or lightened twice.
    pixels->ShadeRect(TRect{v.Left, v.Top, v.Left + 1, v.Bottom}, 32);
    pixels->ShadeRect(TRect{v.Left + 1, v.Top, v.Right, v.Top + 1}, 32);
    pixels->HighlightRect(TRect{v.Right - 1, v.Top + 1, v.Right, v.Bottom}, 32);
    pixels->HighlightRect(TRect{v.Left + 1, v.Bottom - 1, v.Right - 1, v.Bottom}, 32);
  }
}

void TZoomBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseDown(button, shift, x, y);
  // A press outside the frame moves it first, so the grab offset below is taken from where the
  // frame ends up.
  if (!IsPointInRect(ViewRect, TPoint{x, y})) MoveView(x, y);
  GrabOffset = TPoint{x - ViewRect.Left, y - ViewRect.Top};
}

void TZoomBox::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseMove(shift, x, y);
  // The added half sizes cancel the centring in MoveView, so the grabbed spot stays under the
  // pointer. A frame 10 wide at left 20, pressed at 23 and dragged to 28, gets MoveView(30) and
  // lands at 25.
  if (shift.Contains(ssLeft)) MoveView(x + ViewWidth / 2 - GrabOffset.X, y + ViewHeight / 2 - GrabOffset.Y);
}

bool TZoomBox::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (!Area || Area->Geometry.ImageWidth == 0 || Area->Geometry.ImageHeight == 0 || wheelDelta == 0 ||
      shift.Contains(ssMiddle) || ThumbWidth == 0 || ThumbHeight == 0)
    return false;
  const int32_t zoom = Area->NextZoom(wheelDelta);
  // The scope joins the notices of the anchor and zoom changes into one update.
  TUpdateScope scope(*Area->Changes);
  const TPoint p = ScreenToClient(mousePos);
  const TAreaGeometry& g = Area->Geometry;
  // Converts the pointer to zoomed picture pixels: 10 pixels into a thumbnail 40 wide, with a
  // zoomed width of 800, is 200. This has to use the geometry from before SetZoom.
  const int32_t ax = MulDiv64(p.X - ThumbRect.Left, g.ZoomedWidth, ThumbWidth);
  const int32_t ay = MulDiv64(p.Y - ThumbRect.Top, g.ZoomedHeight, ThumbHeight);
  Area->SetZoomAnchor(ax, ay, Area->ClientWidth() / 2, Area->ClientHeight() / 2);
  Area->SetZoom(zoom, Area->IsGrid, Area->IsTransparent);
  return true;
}
