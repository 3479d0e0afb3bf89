#include "raster/raster_registration.h"

#include "platform/picture.h"
#include "raster/display_pixels.h"
#include "raster/picture_tables.h"

void InitializePixelsUnit() {
  BuildPixelTables();
  TPicture::RegisterFileFormat<TPicturePixels>("dib", "Device Independent Bitmap");
  TPicture::RegisterFileFormat<TPicturePixels>("bmp", "Windows Bitmap");
}

void FinalizePixelsUnit() { TPicture::UnregisterGraphicClass<TPixels>(); }
