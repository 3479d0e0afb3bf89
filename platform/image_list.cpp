/*
 * Converts each added picture to a 32-bit bitmap of the list's size, so that drawing needs only an
 * index and an alpha blend. Add resolves size, format and mask pixel by pixel; AddMasked runs Add
 * first and then clears the matching pixels in the stored copy. The list owns its bitmaps, and
 * pointers from Image last until Clear, SetSize or destruction.
 */
#include "platform/image_list.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/colors.h"

namespace {

// Whether the mask marks (X, Y) transparent: a set bit of a 1-bit mask, any
// colour but black in the other formats.
bool MaskIsSet(const TBitmap* mask, int32_t x, int32_t y) {
  // Pixels beyond a smaller mask count as opaque.
  if (!mask || x >= mask->GetWidth() || y >= mask->GetHeight()) return false;
  const uint8_t* row = mask->ScanLine(y);
  switch (mask->GetPixelFormat()) {
    case pf1bit:
      // The leftmost pixel is the high bit: x = 10 reads bit 5 of byte 1.
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case pf24bit:
      return row[x * 3] | row[x * 3 + 1] | row[x * 3 + 2];
    case pf32bit:
      return row[x * 4] | row[x * 4 + 1] | row[x * 4 + 2];
    default:
      return false;
  }
}

// The blue, green, red and alpha bytes of a pixel of a 24- or 32-bit image.
bool ReadPixel(const TBitmap* image, int32_t x, int32_t y, uint8_t out[4]) {
  // On false, out is left untouched, so the zeros Add put there stand as padding.
  if (!image || x >= image->GetWidth() || y >= image->GetHeight()) return false;
  const uint8_t* row = image->ScanLine(y);
  if (image->GetPixelFormat() == pf32bit) {
    std::copy(row + x * 4, row + x * 4 + 4, out);
    return true;
  }
  if (image->GetPixelFormat() == pf24bit) {
    std::copy(row + x * 3, row + x * 3 + 3, out);
    out[3] = 255;
    return true;
  }
  return false;
}

}  // namespace

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() = default;

void TImageList::SetSize(int32_t width, int32_t height) {
  FWidth = std::clamp(width, 1, 256);
  FHeight = std::clamp(height, 1, 256);
  // The stored bitmaps have the old size, while AddMasked walks them by FWidth and FHeight.
  FImages.clear();
}

void TImageList::Clear() { FImages.clear(); }

int32_t TImageList::Add(const TBitmap* image, const TBitmap* mask) {
  auto stored = std::make_unique<TBitmap>(FWidth, FHeight, pf32bit);
  const bool keepAlpha = !mask && image && image->GetPixelFormat() == pf32bit;
  for (int32_t y = 0; y < FHeight; ++y) {
    uint8_t* row = stored->ScanLine(y);
    for (int32_t x = 0; x < FWidth; ++x) {
      uint8_t pixel[4] = {0, 0, 0, 0};
      if (ReadPixel(image, x, y, pixel)) {
        // With a mask, or from 24 bits, the mask alone decides transparency, so a source alpha is
        // overridden.
        if (!keepAlpha) pixel[3] = 255;
        if (MaskIsSet(mask, x, y)) pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
      }
      std::copy(pixel, pixel + 4, row + x * 4);
    }
  }
  FImages.push_back(std::move(stored));
  return Count() - 1;
}

int32_t TImageList::AddMasked(const TBitmap* image, TColor maskColor) {
  const int32_t index = Add(image, nullptr);
  const TColor rgb = ColorToRGB(maskColor);
  // Add has just appended this picture, so it is the last one.
  TBitmap* stored = FImages.back().get();
  for (int32_t y = 0; y < FHeight; ++y) {
    uint8_t* row = stored->ScanLine(y);
    for (int32_t x = 0; x < FWidth; ++x) {
      uint8_t* p = row + x * 4;
      // Bytes lie in blue, green, red order; alpha plays no part in the match.
      if (p[2] == GetRValue(rgb) && p[1] == GetGValue(rgb) && p[0] == GetBValue(rgb))
        p[0] = p[1] = p[2] = p[3] = 0;
    }
  }
  return index;
}

const TBitmap* TImageList::Image(int32_t index) const {
  // Checked before the cast, which would turn -1 into a huge index.
  if (index < 0 || index >= Count()) return nullptr;
  return FImages[static_cast<size_t>(index)].get();
}

void TImageList::Draw(TCanvas* canvas, int32_t x, int32_t y, int32_t index) const {
  const TBitmap* image = Image(index);
  if (!canvas || !image) return;
  // Blended by the picture's alpha, whatever mode the canvas was left in.
  const TCopyMode mode = canvas->CopyMode;
  canvas->CopyMode = cmSrcBlend;
  canvas->Draw(x, y, const_cast<TBitmap*>(image));
  canvas->CopyMode = mode;
}
