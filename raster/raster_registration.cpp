/*
 * Registers TPicturePixels with TPicture for the dib and bmp extensions, and undoes it through the
 * base class TPixels.
 */
#include "raster/raster_registration.h"

#include "platform/picture.h"
#include "raster/display_pixels.h"

void InitializePixelsUnit() {
  TPicture::RegisterFileFormat<TPicturePixels>("dib", "Device Independent Bitmap");
  TPicture::RegisterFileFormat<TPicturePixels>("bmp", "Windows Bitmap");
}

void FinalizePixelsUnit() { TPicture::UnregisterGraphicClass<TPixels>(); }
