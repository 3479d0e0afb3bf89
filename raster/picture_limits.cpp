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

bool RunLengthDataCanCover(int64_t size, int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return true;
  if (size <= 0) return false;
  // 32-bit sides keep the product within 64 bits.
  const int64_t least = height * ((width + 254) / 255) * 2;
  return size * 8 >= least;
}
