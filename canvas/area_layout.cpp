// TArea: mapping between client and picture coordinates, zoom steps, the
// zoom anchor, scroll bars and the image rectangle.
#include <algorithm>

#include "canvas/area.h"
#include "canvas/task.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "raster/pixels.h"

// ---- Mapping ----

TPoint TArea::ClientToImage(const TPoint& p) const {
  const int32_t w = Geometry.ImageWidth, h = Geometry.ImageHeight;
  const int32_t zw = Geometry.ZoomedWidth, zh = Geometry.ZoomedHeight;
  if (zw == 0 || zh == 0) return {0, 0};
  // The second term matters only when the picture is shown reduced, where one client pixel covers
  // several picture pixels and the middle one is wanted. With w = 400 and zw = 100, a point 10
  // pixels from the left edge gives 40 + 400 / 200 = 42. Enlarged, the integer division yields 0.
  return {MulDiv64(p.X - ImageRect.Left, w, zw) + w / (2 * zw),
          MulDiv64(p.Y - ImageRect.Top, h, zh) + h / (2 * zh)};
}

TRect TArea::ClientToImageRect(const TRect& r) const {
  const int32_t w = Geometry.ImageWidth, h = Geometry.ImageHeight;
  const int32_t zw = Geometry.ZoomedWidth, zh = Geometry.ZoomedHeight;
  if (zw == 0 || zh == 0) return {};
  const TRect& ir = ImageRect;
  TRect out;
  out.Left = MulDiv64(r.Left - ir.Left, w, zw);
  out.Top = MulDiv64(r.Top - ir.Top, h, zh);
  // Enlarged, the last client pixel inside R is mapped and one added, so a picture pixel that is
  // only partly covered still counts. With w = 100 and zw = 400, a right edge at 5 has its last
  // pixel 4 in column 1, giving 2.
  out.Right = w < zw ? MulDiv64(r.Right - ir.Left - 1, w, zw) + 1 : MulDiv64(r.Right - ir.Left, w, zw);
  out.Bottom = h < zh ? MulDiv64(r.Bottom - ir.Top - 1, h, zh) + 1 : MulDiv64(r.Bottom - ir.Top, h, zh);
  return out;
}

// Grows the result by a pixel on each side, so it can reach outside the picture; PaintPicture
// intersects it with the bounds of Pixels before reading any.
TRect TArea::ClientToImageRectOuter(const TRect& r) const {
  const int32_t w = Geometry.ImageWidth, h = Geometry.ImageHeight;
  const int32_t zw = Geometry.ZoomedWidth, zh = Geometry.ZoomedHeight;
  if (zw == 0 || zh == 0) return {};
  const TRect& ir = ImageRect;
  const int32_t zx = w < zw ? 1 : 0, zy = h < zh ? 1 : 0;
  return {MulDiv64(r.Left - ir.Left, w, zw) - 1, MulDiv64(r.Top - ir.Top, h, zh) - 1,
          MulDiv64(r.Right - zx - ir.Left, w, zw) + zx + 1, MulDiv64(r.Bottom - zy - ir.Top, h, zh) + zy + 1};
}

TPoint TArea::ImageToClient(const TPoint& p) const {
  const int32_t w = Geometry.ImageWidth, h = Geometry.ImageHeight;
  const int32_t zw = Geometry.ZoomedWidth, zh = Geometry.ZoomedHeight;
  if (w == 0 || h == 0) return {0, 0};
  // Enlarged, the last term moves the point to the middle of the zoomed pixel: with w = 100 and zw
  // = 400, column 3 gives 12 + 2 = 14 from the picture's left edge.
  return {MulDiv64(p.X, zw, w) + ImageRect.Left + zw / (2 * w),
          MulDiv64(p.Y, zh, h) + ImageRect.Top + zh / (2 * h)};
}

TRect TArea::ImageToClientRect(const TRect& r) const {
  const int32_t w = Geometry.ImageWidth, h = Geometry.ImageHeight;
  const int32_t zw = Geometry.ZoomedWidth, zh = Geometry.ZoomedHeight;
  if (w == 0 || h == 0) return {};
  const TRect& ir = ImageRect;
  TRect out;
  out.Left = MulDiv64(r.Left, zw, w) + ir.Left;
  out.Top = MulDiv64(r.Top, zh, h) + ir.Top;
  // Reduced, the last picture pixel is mapped and one added, so a narrow rectangle does not
  // vanish: with w = 400 and zw = 100, columns 0 to 1 still cover one client pixel.
  out.Right = zw < w ? MulDiv64(r.Right - 1, zw, w) + ir.Left + 1 : MulDiv64(r.Right, zw, w) + ir.Left;
  out.Bottom = zh < h ? MulDiv64(r.Bottom - 1, zh, h) + ir.Top + 1 : MulDiv64(r.Bottom, zh, h) + ir.Top;
  return out;
}

TRect TArea::ImageToClientRectOuter(const TRect& r) const {
  const int32_t w = Geometry.ImageWidth, h = Geometry.ImageHeight;
  const int32_t zw = Geometry.ZoomedWidth, zh = Geometry.ZoomedHeight;
  if (w == 0 || h == 0) return {};
  const TRect& ir = ImageRect;
  const int32_t zx = zw < w ? 1 : 0, zy = zh < h ? 1 : 0;
  return {MulDiv64(r.Left, zw, w) + ir.Left - 1, MulDiv64(r.Top, zh, h) + ir.Top - 1,
          MulDiv64(r.Right - zx, zw, w) + ir.Left + zx + 1, MulDiv64(r.Bottom - zy, zh, h) + ir.Top + zy + 1};
}

// ---- Zoom ----

void TArea::SetZoom(int32_t zoom, bool isGrid, bool isTransparent) {
  if (IsInLayout) return;
  zoom = std::clamp(zoom, MinZoom, MaxZoom);
  if (zoom == Zoom && isGrid == IsGrid && isTransparent == IsTransparent) return;
  TUpdateScope scope(*Changes);
  const bool zoomChanged = zoom != Zoom;
  Zoom = zoom;
  IsGrid = isGrid;
  IsTransparent = isTransparent;
  // A switch to 100 leaves LastZoom alone, so it still holds the zoom in use before.
  if (zoom != 100) LastZoom = zoom;
  if (zoomChanged) {
    UpdateGeometry(false);
    Changes->Changed(acZoom);
  } else {
    Changes->Changed(acZoomMarks);
  }
}

int32_t TArea::NextZoom(int32_t direction) const {
  const int32_t z = std::clamp(Zoom, MinZoom, MaxZoom);
  // Snaps to a whole hundred downwards from 100 up (250 gives 200) and to 100 / k upwards below it
  // (30 gives 100 / 3 = 33). The clamp above keeps both divisors from being zero.
  const int32_t n = z >= 100 ? z / 100 * 100 : 100 / (100 / z);
  if (direction == 0) return n;
  if (direction < 0) {
    // From 250 the snapped 200 is already a step down. From 30 the snapped 33 is not, so the
    // search below finds 25.
    if (n < z) return n;
    int32_t below = MinZoom;
    // This search and the one for zooming in both rely on ZoomLevels being in ascending order.
    for (int32_t level : ZoomLevels)
      if (level < n) below = level;
    return below;
  }
  if (z < n) return n;
  for (int32_t level : ZoomLevels)
    if (level > n) return level;
  return MaxZoom;
}

// Must be called before the zoom changes: it records the zoomed size of the moment, against which
// UpdateScrollBars later scales the anchor. Any scroll in between replaces the anchor with the
// view's centre.
void TArea::SetZoomAnchor(int32_t anchorX, int32_t anchorY, int32_t clientX, int32_t clientY) {
  if (IsInLayout) return;
  ZoomAnchor.AnchorX = anchorX;
  ZoomAnchor.AnchorY = anchorY;
  ZoomAnchor.AnchorZoomedWidth = Geometry.ZoomedWidth;
  ZoomAnchor.AnchorZoomedHeight = Geometry.ZoomedHeight;
  ZoomAnchor.AnchorClientX = clientX;
  ZoomAnchor.AnchorClientY = clientY;
  ZoomAnchor.AnchorClientWidth = ClientWidth();
  ZoomAnchor.AnchorClientHeight = ClientHeight();
}

// ---- Scrolling ----

void TArea::SetScrollPos(const TPoint& p) {
  if (p.X == ScrollX && p.Y == ScrollY) return;
  int32_t dx = 0, dy = 0;
  HorzBar->SetPosition(p.X, dx);
  VertBar->SetPosition(p.Y, dy);
  // The bars have to move first, because UpdateImageRect reads the scroll position back from them.
  if (dx || dy) ScrollContents(dx, dy);
}

void TArea::ScrollContents(int32_t dx, int32_t dy) {
  TScrollingWidget::ScrollContents(dx, dy);
  // ImageRect must be current before either follow call, since UpdateSamples maps the pointer
  // through it.
  UpdateImageRect(true);
  Changes->Changed(acScroll);
  if (Tablet->Mode != tmNone)
    FollowDragPointer();
  else
    FollowStillPointer();
}

// ---- Layout ----

void TArea::UpdateImageRect(bool reanchor) {
  ScrollX = HorzBar->Position;
  ScrollY = VertBar->Position;
  const int32_t zw = Geometry.ZoomedWidth, zh = Geometry.ZoomedHeight;
  const int32_t ew = std::max(Geometry.ExtentWidth, ClientWidth());
  const int32_t eh = std::max(Geometry.ExtentHeight, ClientHeight());
  // Centres the picture in the extent or the client area, whichever is larger. Extent 1200, zoomed
  // width 1000 and scroll 300 put the left edge at 100 - 300 = -200.
  const int32_t left = (ew - zw) / 2 - ScrollX, top = (eh - zh) / 2 - ScrollY;
  ImageRect = {left, top, left + zw, top + zh};
  if (reanchor && Geometry.ExtentWidth > 0 && Geometry.ExtentHeight > 0) {
    // Takes the client centre as the anchor, less the margin: in the same case a client width of
    // 600 gives 300 + 300 - 100 = 500, the middle of the picture.
    ZoomAnchor.AnchorX = ClientWidth() / 2 + ScrollX;
    if (zw < Geometry.ExtentWidth) ZoomAnchor.AnchorX -= (Geometry.ExtentWidth - zw) / 2;
    ZoomAnchor.AnchorY = ClientHeight() / 2 + ScrollY;
    if (zh < Geometry.ExtentHeight) ZoomAnchor.AnchorY -= (Geometry.ExtentHeight - zh) / 2;
    ZoomAnchor.AnchorZoomedWidth = zw;
    ZoomAnchor.AnchorZoomedHeight = zh;
    ZoomAnchor.AnchorClientX = ZoomAnchor.AnchorClientY = 0;
    ZoomAnchor.AnchorClientWidth = ZoomAnchor.AnchorClientHeight = 0;
  }
}

void TArea::UpdateScrollBars() {
  if (IsInLayout) return;
  // Showing or hiding a bar can resize the client area and bring WM_SIZE back here; the flag makes
  // that nested UpdateGeometry return at once. It must be cleared on every exit, or later zooms
  // and layouts would be ignored.
  IsInLayout = true;
  try {
    const TAreaGeometry& g = Geometry;
    const TZoomAnchor& a = ZoomAnchor;
    // The client size without bars.
    int32_t cw = ClientWidth() + VertBar->Thickness;
    int32_t ch = ClientHeight() + HorzBar->Thickness;
    auto position = [](int32_t anchor, int32_t zoomed, int32_t anchorZoomed, int32_t extent,
                       int32_t anchorClient, int32_t client, int32_t anchorClientSize) {
      int32_t pos;
      if (anchorZoomed == 0) {
        pos = extent / 2;
      } else {
        // Scales the anchor to the new zoom: 500 of 1000 becomes 1000 of 2000, and an extent of
        // 2200 adds a margin of 100. Less half a client width of 600, the position is 800.
        pos = MulDiv64(anchor, zoomed, anchorZoomed);
        if (zoomed < extent) pos += (extent - zoomed) / 2;
      }
      pos -= anchorClientSize == 0 ? client / 2 : MulDiv64(anchorClient, client, anchorClientSize);
      return pos;
    };
    const int32_t vThick = VertBar->SystemSize, hThick = HorzBar->SystemSize;
    bool horz = g.ExtentWidth > 1 && cw < g.ExtentWidth;
    bool vert = g.ExtentHeight > 1 && ch < g.ExtentHeight;
    // One bar takes room from the other direction: a width of 500 holds an extent of 495, but not
    // once a vertical bar 17 wide is there.
    if (vert && !horz && cw - vThick < g.ExtentWidth && g.ExtentWidth > 1) horz = true;
    if (horz && !vert && ch - hThick < g.ExtentHeight && g.ExtentHeight > 1) vert = true;
    if (vert) cw -= vThick;
    if (horz) ch -= hThick;
    cw = std::max(cw, 0);
    ch = std::max(ch, 0);
    const int32_t px = position(a.AnchorX, g.ZoomedWidth, a.AnchorZoomedWidth, g.ExtentWidth, a.AnchorClientX,
                                cw, a.AnchorClientWidth);
    const int32_t py = position(a.AnchorY, g.ZoomedHeight, a.AnchorZoomedHeight, g.ExtentHeight,
                                a.AnchorClientY, ch, a.AnchorClientHeight);
    // The bars' range is the whole extent, so a bar shows exactly when the
    // test above asked for it.
    HorzBar->SetParams(px, g.ExtentWidth, cw);
    VertBar->SetParams(py, g.ExtentHeight, ch);
    // Without a window the bars do not ask for the new client size themselves.
    if (!HandleAllocated()) FrameChanged();
    // Keeps the anchor as it was taken, so repeated zooms scale from the same point and rounding
    // does not add up.
    UpdateImageRect(false);
  } catch (...) {
    IsInLayout = false;
    throw;
  }
  IsInLayout = false;
}

void TArea::UpdateGeometry(bool recompose) {
  if (IsInLayout || !Task) return;
  {
    TUpdateScope scope(*Changes);
    // The geometry comes first, as the bars, the scroll position and ImageRect are all worked out
    // from it.
    Task->GetGeometry(Geometry);
    UpdateScrollBars();
    if (recompose) {
      // Pixels must already have its new size here. The background is composed before the display,
      // which ComposePictureDisplay starts as a copy of it.
      BackgroundPixels->SetSize(Pixels->Width, Pixels->Height);
      DisplayPixels->SetSize(Pixels->Width, Pixels->Height);
      ComposeBackgroundRect(BackgroundPixels->Bounds);
      ComposeDisplayRect(DisplayPixels->Bounds);
      Invalidate();
    }
    Changes->Changed(acGeometry);
  }
  // A new zoom or picture size moves the picture under the pointer.
  FollowStillPointer();
}
