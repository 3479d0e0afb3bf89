/*
 * Keeps the two marks and the list of loaded menu pictures as shared state, filled by
 * InitializeMenus and released by FinalizeMenus. LoadMenuPicture chains a read, which touches none
 * of that state, with a keep step that recolours the picture and takes ownership of it. Callers
 * get plain pointers that stay valid until FinalizeMenus runs.
 */
#include "widgets/menu_picture_cache.h"

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "raster/display_pixels.h"
#include "raster/png_image.h"
#include "widgets/resource_pictures.h"

TPixels* MenuCheckedMark = nullptr;
TPixels* MenuRadioMark = nullptr;

namespace {
// Each picture has its own unique_ptr, so the pointers handed out survive the vector growing.
std::vector<std::unique_ptr<TPicturePixels>>* Pictures = nullptr;

constexpr TRGBA MarkWhite = TRGBA::FromValue(0xFFFFFFFF);

TPixels* MakeMark(bool radio) {
  auto* mark = new TPixels(16, 16);
  mark->Fill(MarkWhite);
  if (radio) {
    // A dot of six pixels across in the middle.
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) {
        double dx = x + 0.5 - 8, dy = y + 0.5 - 8;
        // Measured from pixel centres to the middle at (8, 8): in row 8, x = 10 gives 6.25 + 0.25
        // = 6.5 and is inside, x = 11 gives 12.5 and is outside.
        if (dx * dx + dy * dy <= 9.5) mark->SetPixel(x, y, TBGRA{0, 0, 0, 255});
      }
  } else {
    // A check of two strokes, two pixels thick.
    static const TPoint points[] = {{4, 7}, {5, 8}, {6, 9}, {7, 8}, {8, 7}, {9, 6}, {10, 5}, {11, 4}};
    for (const TPoint& p : points)
      for (int32_t t = 0; t < 3; ++t) mark->SetPixel(p.X, p.Y + t, TBGRA{0, 0, 0, 255});
  }
  return mark;
}

// The mark of the program's picture file Name, laid on white (the form the
// menu draws marks in); the drawn mark when the file is missing or not 16 x 16.
TPixels* LoadMark(const char* name, bool radio) {
  std::unique_ptr<TPixels> file = LoadResourcePicture(name);
  if (!file || file->Width != 16 || file->Height != 16) return MakeMark(radio);
  auto* mark = new TPixels(16, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const TBGRA p = file->GetPixel(x, y);
      // Blends over white, with 127 added to round to nearest: black at A = 128 gives (0 + 32385 +
      // 127) / 255 = 127.
      auto over = [&](uint8_t c) { return uint8_t((c * p.A + 255 * (255 - p.A) + 127) / 255); };
      mark->SetPixel(x, y, TBGRA{over(p.B), over(p.G), over(p.R), 255});
    }
  return mark;
}

std::string UpperExtension(const std::string& name) {
  size_t dot = name.find_last_of('.');
  size_t slash = name.find_last_of("\\/");
  // A dot before the last slash belongs to a folder name, so "a.b\c" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return ext;
}
}  // namespace

TPicturePixels* LoadMenuPicture(const std::string& name) { return KeepMenuPicture(ReadMenuPicture(name)); }

std::unique_ptr<TPicturePixels> ReadMenuPicture(const std::string& name) {
  std::string path = ResolvePath(ImagesFolder + "Menu\\" + name);
  if (path.empty() || !IsExistingFile(path)) return nullptr;
  std::string ext = UpperExtension(path);
  auto picture = std::make_unique<TPicturePixels>();
  try {
    if (ext == ".BMP" || ext == ".DIB") {
      picture->LoadFromFile(path);
    } else if (ext == ".PNG") {
      TPNGImage png;
      png.LoadFromFile(path);
      picture->Assign(&png);
    } else {
      return nullptr;
    }
  } catch (...) {
    // A reader that throws on a damaged file ends like a missing file, with nil.
    return nullptr;
  }
  if (picture->GetEmpty()) return nullptr;
  return picture;
}

TPicturePixels* KeepMenuPicture(std::unique_ptr<TPicturePixels> picture) {
  if (!picture) return nullptr;
  picture->ColorizeToScheme();
  // Made on demand, so a picture can be kept before InitializeMenus has run.
  if (!Pictures) Pictures = new std::vector<std::unique_ptr<TPicturePixels>>();
  Pictures->push_back(std::move(picture));
  return Pictures->back().get();
}

void InitializeMenus() {
  if (!Pictures) Pictures = new std::vector<std::unique_ptr<TPicturePixels>>();
  if (!MenuCheckedMark) MenuCheckedMark = LoadMark("MENUCHECKED", false);
  if (!MenuRadioMark) MenuRadioMark = LoadMark("MENURADIO", true);
}

// The pointers go back to nil, so a second call deletes nothing and InitializeMenus can build
// everything anew.
void FinalizeMenus() {
  delete Pictures;
  Pictures = nullptr;
  delete MenuCheckedMark;
  MenuCheckedMark = nullptr;
  delete MenuRadioMark;
  MenuRadioMark = nullptr;
}
