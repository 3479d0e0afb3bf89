/*
 * Loads a named picture from disk, trying the PNG file first and the BMP only when that is
 * missing, empty or unreadable.
 */
#include "widgets/resource_pictures.h"

#include "foundation/resource_files.h"
#include "raster/display_pixels.h"
#include "raster/png_image.h"

namespace {

std::unique_ptr<TPixels> LoadFile(const std::string& path, bool png) {
  auto picture = std::make_unique<TPicturePixels>();
  if (png) {
    TPNGImage image;
    image.LoadFromFile(path);
    picture->Assign(&image);
  } else {
    picture->LoadFromFile(path);
  }
  // An empty picture counts as a failure, so the caller goes on to the next extension.
  if (picture->GetEmpty()) return nullptr;
  return picture;
}

}  // namespace

std::unique_ptr<TPixels> LoadResourcePicture(const std::string& name) {
  for (bool png : {true, false}) {
    const std::string path = ResourceFilePath(name, png ? ".png" : ".bmp");
    if (path.empty()) continue;
    try {
      if (auto picture = LoadFile(path, png)) return picture;
    } catch (...) {
    }
  }
  return nullptr;
}
