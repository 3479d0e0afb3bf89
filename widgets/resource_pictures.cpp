#include "widgets/resource_pictures.h"

#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "raster/display_pixels.h"
#include "raster/png_image.h"

namespace {

// Names are single words: a name that could leave the folder is refused.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  return true;
}

std::unique_ptr<TPixels> LoadFile(const std::string& path, bool png) {
  auto picture = std::make_unique<TPicturePixels>();
  if (png) {
    TPNGImage image;
    image.LoadFromFile(path);
    picture->Assign(&image);
  } else {
    picture->LoadFromFile(path);
  }
  if (picture->GetEmpty()) return nullptr;
  return picture;
}

}  // namespace

std::unique_ptr<TPixels> LoadResourcePicture(const std::string& name) {
  if (!IsPlainName(name)) return nullptr;
  for (bool png : {true, false}) {
    std::string path = ResolvePath(ImagesFolder + "Resources\\" + name + (png ? ".png" : ".bmp"));
    if (path.empty() || !IsExistingFile(path)) continue;
    try {
      if (auto picture = LoadFile(path, png)) return picture;
    } catch (...) {
    }
  }
  return nullptr;
}
