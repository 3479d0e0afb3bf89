#include "brushes/lazy_canvas_picture.h"

#include <algorithm>

#include "brushes/zeroed_pixels.h"
#include "raster/pixels.h"

TLazyCanvasPicture::TLazyCanvasPicture() = default;
TLazyCanvasPicture::~TLazyCanvasPicture() = default;

void TLazyCanvasPicture::Start(int32_t width, int32_t height, TBuilder builder) {
  Reset();
  // Fresh anonymous pages: transparent already, and only the built tiles' pages are made.
  auto picture = std::make_unique<TZeroedPixels>();
  picture->SetSize(width, height);
  TilesX = (picture->Width + TileWidth - 1) / TileWidth;
  TilesY = (picture->Height + TileHeight - 1) / TileHeight;
  Built.assign(size_t(TilesX) * size_t(TilesY), 0);
  Builder = std::move(builder);
  Picture = std::move(picture);
}

void TLazyCanvasPicture::Adopt(std::unique_ptr<TPixels> picture) {
  Reset();
  Picture = std::move(picture);
}

void TLazyCanvasPicture::Reset() {
  Picture.reset();
  Builder = nullptr;
  Built.clear();
  TilesX = TilesY = 0;
}

bool TLazyCanvasPicture::IsBuiltAt(int32_t x, int32_t y) const {
  if (!Picture || x < 0 || y < 0 || x >= Picture->Width || y >= Picture->Height) return false;
  return Built.empty() || Built[size_t(y / TileHeight) * size_t(TilesX) + size_t(x / TileWidth)] != 0;
}

TPixels* TLazyCanvasPicture::Prepare(const TRect& rect) {
  if (!Picture || Built.empty()) return Picture.get();
  const TRect r = IntersectRects(rect, Picture->Bounds);
  if (IsEmptyRect(r)) return Picture.get();
  const int32_t tx0 = r.Left / TileWidth, tx1 = (r.Right - 1) / TileWidth + 1;
  const int32_t ty0 = r.Top / TileHeight, ty1 = (r.Bottom - 1) / TileHeight + 1;
  // The clip is the builder's window; it goes back to the whole picture
  // even when the builder raises.
  struct TRestoreClip {
    TPixels& Pixels;
    ~TRestoreClip() { Pixels.SetClipRect(Pixels.Bounds); }
  } restore{*Picture};
  for (int32_t ty = ty0; ty < ty1; ++ty) {
    uint8_t* row = &Built[size_t(ty) * size_t(TilesX)];
    int32_t tx = tx0;
    while (tx < tx1) {
      if (row[tx]) {
        ++tx;
        continue;
      }
      // A run of unbuilt tiles is built in one go.
      const int32_t first = tx;
      while (tx < tx1 && !row[tx]) ++tx;
      Picture->SetClipRect(TRect{first * TileWidth, ty * TileHeight, std::min(tx * TileWidth, Picture->Width),
                                 std::min((ty + 1) * TileHeight, Picture->Height)});
      try {
        Builder(*Picture);
      } catch (...) {
        Picture->Clear();  // a half-drawn run would be drawn over again next time
        throw;
      }
      std::fill(row + first, row + tx, uint8_t(1));
    }
  }
  return Picture.get();
}
