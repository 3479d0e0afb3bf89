#include "raster/picture_limits.h"

#include <string>

#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "raster/pixels.h"

void CheckPictureSize(int64_t width, int64_t height) {
  if (width < 0) width = -width;
  if (height < 0) height = -height;
  if (width <= MaxPixelsSize && height <= MaxPixelsSize) return;
  throw Exception(FormatText(txtPictureTooLarge, std::to_string(width) + " x " + std::to_string(height)),
                  "picture size");
}

bool RunLengthDataMayMake(int64_t size, int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return true;
  if (size <= 0) return false;  // not even the end code: a damaged header
  // 32-bit sides keep the product within 64 bits; the picture's bytes are
  // compared by division, as they might not be.
  const int64_t least = height * ((width + 254) / 255) * 2;
  if (size * 8 >= least) return true;
  return height <= LoadAllowance(size) / 4 / width;
}
