// The frame and phase thumbnails: cached pictures fitted into the boxes of
// ImageDefaults, drawn whole once and afterwards redrawn only inside the part
// of the picture that changed.
#include <memory>
#include <utility>

#include "document/image_defaults.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "raster/pixels.h"

namespace {

// The picture side scaled into a thumbnail side: W x H the shared scale's
// source size, Box the scaled size of W x H.
int32_t ScaledSide(int32_t side, int32_t box, int32_t full) { return MulDiv64(side - 1, box, full) + 1; }

// The thumbnail of a picture Width x Height among others up to Largest (when
// given): the largest size fitted into the box Box, and this picture at the
// same scale, so that the thumbnails of one strip keep their proportions.
TSize FittedThumbnailSize(int32_t width, int32_t height, const TSize* largest, TSize box) {
  int32_t w = width, h = height;
  if (largest) {
    w = IntMax(w, largest->cx);
    h = IntMax(h, largest->cy);
  }
  w = IntMax(w, 1);
  h = IntMax(h, 1);
  int32_t bw = 0, bh = 0;
  ShrinkSize(w, h, box.cx, box.cy, bw, bh);
  return TSize{ScaledSide(width, bw, w), ScaledSide(height, bh, h)};
}

}  // namespace

// ---- Frame thumbnails ----

void TFrame::DropThumbnail() {
  Thumbnail.reset();
  ThumbnailSizeValid = false;
  if (Owner && Index == 0) Owner->DropThumbnail();
}

void TFrame::AddThumbnailDirtyRect(const TRect& rect) {
  ThumbnailDirtyRect = UnionRects(ThumbnailDirtyRect, rect);
  if (Owner && Index == 0) Owner->AddThumbnailDirtyRect(ThumbnailDirtyRect);
}

TSize TFrame::GetThumbnailSize() {
  if (!ThumbnailSizeValid) {
    ThumbnailSize =
        FittedThumbnailSize(Picture->Width, Picture->Height, Owner ? &Owner->MaxFrameSize : nullptr,
                            TSize{ImageDefaults.FrameThumbnailWidth, ImageDefaults.FrameThumbnailHeight});
    ThumbnailSizeValid = true;
  }
  return ThumbnailSize;
}

namespace {

// Draws the frame's paper picture and picture scaled over the thumbnail inside
// Clip (thumbnail coordinates) and flattens that part over the paper colour.
// Without Picture the picture is taken to be fully transparent, over a
// thumbnail cleared inside Clip: it would stretch to alpha 0, which changes
// nothing over the paper picture and flattens to the paper colour.
void DrawFrameThumbnail(const TFrame& frame, TPixels& thumbnail, const TRect& clip, bool picture = true) {
  const TRect bounds = thumbnail.Bounds;
  thumbnail.SetClipRect(clip);
  if (frame.PaperPicture) {
    thumbnail.StretchDraw(bounds, frame.PaperPicture.get(), true);
    const TRect c = thumbnail.ClipRect;
    if (picture && !IsEmptyRect(c)) {
      // The picture scaled into a picture of the clip's size, then laid over the paper.
      TPixels part(c.Width(), c.Height());
      part.Clear();
      part.Origin = TPoint{-c.Left, -c.Top};
      part.StretchDraw(bounds, frame.Picture.get(), true);
      part.Origin = TPoint{};
      thumbnail.DrawOver(c.Left, c.Top, &part);
    }
  } else if (picture) {
    thumbnail.StretchDraw(bounds, frame.Picture.get(), true);
  }
  thumbnail.FlattenRect(bounds, frame.PaperColor);
  thumbnail.SetClipRect(bounds);
}

}  // namespace

TPixels* TFrame::GetThumbnail() {
  if (!Thumbnail) {
    const TSize size = GetThumbnailSize();
    auto thumbnail = std::make_unique<TPixels>(size.cx, size.cy);
    thumbnail->Clear();
    // A new picture has no alpha anywhere: its stretch (about 1 ms for the
    // first paint's phase box) is skipped.
    DrawFrameThumbnail(*this, *thumbnail, thumbnail->Bounds, Picture->AnyAlpha());
    Thumbnail = std::move(thumbnail);
    ThumbnailDirtyRect = TRect{};
  } else if (!IsEmptyRect(ThumbnailDirtyRect)) {
    const TRect dirty = IntersectRects(ThumbnailDirtyRect, Picture->Bounds);
    if (!IsEmptyRect(dirty)) {
      const int32_t tw = Thumbnail->Width, th = Thumbnail->Height;
      const int32_t pw = Picture->Width, ph = Picture->Height;
      const TRect clip{MulDiv64(dirty.Left - 1, tw, pw), MulDiv64(dirty.Top - 1, th, ph),
                       MulDiv64(dirty.Right, tw, pw) + 1, MulDiv64(dirty.Bottom, th, ph) + 1};
      DrawFrameThumbnail(*this, *Thumbnail, clip);
    }
    ThumbnailDirtyRect = TRect{};
  }
  return Thumbnail.get();
}

// ---- Phase thumbnails ----

void TPhase::DropThumbnail() {
  Thumbnail.reset();
  ThumbnailSizeValid = false;
}

void TPhase::AddThumbnailDirtyRect(const TRect& rect) {
  ThumbnailDirtyRect = UnionRects(ThumbnailDirtyRect, rect);
}

TSize TPhase::GetThumbnailSize() {
  if (!ThumbnailSizeValid) {
    if (Frames.empty() || !Frames[0]) {
      ThumbnailSize = TSize{};
    } else {
      const TPixels* first = Frames[0]->Picture.get();
      ThumbnailSize =
          FittedThumbnailSize(first->Width, first->Height, Owner ? &Owner->MaxPhaseSize : nullptr,
                              TSize{ImageDefaults.PhaseThumbnailWidth, ImageDefaults.PhaseThumbnailHeight});
    }
    ThumbnailSizeValid = true;
  }
  return ThumbnailSize;
}

TPixels* TPhase::GetThumbnail() {
  if (Frames.empty() || !Frames[0]) return nullptr;
  TFrame* first = Frames[0].get();
  if (!Thumbnail) {
    const TSize size = GetThumbnailSize();
    auto thumbnail = std::make_unique<TPixels>(size.cx, size.cy);
    thumbnail->Clear();
    thumbnail->StretchDraw(thumbnail->Bounds, first->GetThumbnail(), true);
    Thumbnail = std::move(thumbnail);
    ThumbnailDirtyRect = TRect{};
  } else if (!IsEmptyRect(ThumbnailDirtyRect)) {
    const TRect dirty = IntersectRects(ThumbnailDirtyRect, first->Picture->Bounds);
    if (!IsEmptyRect(dirty)) {
      const int32_t tw = Thumbnail->Width, th = Thumbnail->Height;
      const int32_t pw = first->Picture->Width, ph = first->Picture->Height;
      const TRect clip{MulDiv64(dirty.Left, tw, pw) - 1, MulDiv64(dirty.Top, th, ph) - 1,
                       MulDiv64(dirty.Right - 1, tw, pw) + 2, MulDiv64(dirty.Bottom - 1, th, ph) + 2};
      TPixels* frameThumbnail = first->GetThumbnail();
      Thumbnail->SetClipRect(clip);
      Thumbnail->StretchDraw(Thumbnail->Bounds, frameThumbnail, true);
      Thumbnail->SetClipRect(Thumbnail->Bounds);
    }
    ThumbnailDirtyRect = TRect{};
  }
  return Thumbnail.get();
}
