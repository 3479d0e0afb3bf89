// The program's own pictures as the build lays them out beside the program:
// every picture the menus, tool buttons, brush buttons, colour tins and
// dialogs ask for exists, reads as the kind of picture its user expects and
// has that user's shape (four equal states, two equal halves, fixed sizes).
// Each test names every missing or wrong file at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "raster/display_pixels.h"
#include "raster/pixels.h"
#include "raster/png_image.h"
#include "raster/scaling.h"
#include "shell/menu_pictures.h"
#include "widgets/appearance.h"
#include "widgets/color_skin.h"
#include "widgets/flat_button.h"
#include "widgets/menu_picture_cache.h"
#include "widgets/resource_pictures.h"
#include "widgets/skin.h"
#include "widgets/tool_skin.h"
#include "tests/support/test_folders.h"

namespace {

const std::string Program = std::string(TestBinaryDir()) + "/";

// Tool buttons: every menu picture is also a button, and these besides.
const char* const MoreToolButtonNames[] = {"Picture\\Minimize.dib", "Tool\\Motif.dib",   "Tool\\Texture.dib",
                                           "Tool\\Selection.dib",   "View\\Brushes.dib", "Nib\\Round.dib",
                                           "Nib\\Square.dib",       "Nib\\Brush.dib",    "Nib\\Random.dib",
                                           "Nib\\Selection.dib"};

const char* const MediumStems[] = {"Acrylic", "Chalk", "Charcoal", "Crayon",   "Marker",  "OilPastel",
                                   "Pencil",  "Spray", "Tempera",  "Tinterel", "Velvane", "WaterColor"};

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\n  " + name;
  return text;
}

class ProgramPicturesTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    InitializeSkins();
    InitializeMenus();
    Saved = ImagesFolder;
    ImagesFolder = Program + "Images/";
  }
  void TearDown() override {
    ImagesFolder = Saved;
    FinalizeMenus();
    FinalizeSkins();
  }
  std::string Saved;
};

TEST_F(ProgramPicturesTest, EveryMenuPictureLoadsAtMenuSize) {
  std::vector<std::string> wrong;
  for (const char* name : MenuPictureNames) {
    TPicturePixels* picture = LoadMenuPicture(name);
    if (!picture)
      wrong.push_back(std::string(name) + ": missing");
    else if (picture->Width != 16 || picture->Height != 16)
      wrong.push_back(std::string(name) + ": " + std::to_string(picture->Width) + " x " +
                      std::to_string(picture->Height));
  }
  EXPECT_TRUE(wrong.empty()) << "menu pictures:" << Join(wrong);
}

// Read on their own thread at start-up, the menu pictures come out as a load
// on the GUI thread makes them, recoloured to the scheme, nil where nil.
TEST_F(ProgramPicturesTest, MenuPicturesReadAheadAreThoseLoadedInTurn) {
  StartReadingMenuPictures();
  InitializeMenuPictures();
  std::vector<std::string> wrong;
  for (size_t i = 0; i < MenuPictureCount; ++i) {
    const TPicturePixels* ahead = MenuPictures[i];
    const TPicturePixels* inTurn = LoadMenuPicture(MenuPictureNames[i]);
    if (!ahead || !inTurn) {
      if (ahead || inTurn) wrong.push_back(std::string(MenuPictureNames[i]) + ": nil in one load only");
    } else if (ahead->Width != inTurn->Width || ahead->Height != inTurn->Height ||
               ahead->Bits.Size != inTurn->Bits.Size ||
               std::memcmp(ahead->Bits.Memory, inTurn->Bits.Memory, size_t(ahead->Bits.Size)) != 0) {
      wrong.push_back(MenuPictureNames[i]);
    }
  }
  FinalizeMenuPictures();
  EXPECT_TRUE(wrong.empty()) << "menu pictures read ahead:" << Join(wrong);
}

TEST_F(ProgramPicturesTest, EveryToolButtonIsAStripOfFourSquareStates) {
  std::vector<std::string> names(std::begin(MenuPictureNames), std::end(MenuPictureNames));
  names.insert(names.end(), std::begin(MoreToolButtonNames), std::end(MoreToolButtonNames));
  for (const char* stem : MediumStems) names.push_back(std::string("Paint\\") + stem + ".dib");
  std::vector<std::string> wrong;
  for (const std::string& name : names) {
    TToolSkin skin(name, 100);
    TPixels* normal = skin.GetFrame(gsNormal);
    TPixels* disabled = skin.GetFrame(gsDisabled);
    const std::string path = FindSkinFile(ImagesFolder, name);
    std::unique_ptr<TPixels> file(path.empty() ? nullptr : LoadSkinPicture(path, name));
    if (!normal || !disabled || !file)
      wrong.push_back(name + ": missing");
    else if (file->Width != 4 * file->Height)
      wrong.push_back(name + ": " + std::to_string(file->Width) + " x " + std::to_string(file->Height));
    // At the default size of 33 % a button shows an icon of about 24 pixels.
    else if (skin.FrameWidth != skin.FrameHeight || skin.FrameWidth < 20 || skin.FrameWidth > 28)
      wrong.push_back(name + ": shown " + std::to_string(skin.FrameWidth) + " x " +
                      std::to_string(skin.FrameHeight));
  }
  EXPECT_TRUE(wrong.empty()) << "tool button strips:" << Join(wrong);
}

TEST_F(ProgramPicturesTest, BrushButtonsAndColorTinsHaveTwoHalves) {
  std::vector<std::string> wrong;
  for (const char* folder : {"Brush\\", "Palette\\"})
    for (const char* stem : MediumStems) {
      const std::string name = std::string(folder) + stem + ".dib";
      TSkinBase base(name, 100);
      int32_t width = 0, height = 0;
      const std::string path = FindSkinFile(ImagesFolder, name);
      std::unique_ptr<TPixels> file(path.empty() ? nullptr : LoadSkinPicture(path, name));
      if (!base.GetSize(width, height) || !file) {
        wrong.push_back(name + ": missing");
        continue;
      }
      // A colour tin's halves are square; a brush button's medium lies along
      // its stroke in halves twice as wide as high (the button sizes its
      // picture box for that).
      const bool brush = std::string(folder) == "Brush\\";
      const int32_t halfWidth = brush ? file->Height : file->Height / 2;
      if (file->Height % 2 != 0 || file->Width != halfWidth)
        wrong.push_back(name + ": " + std::to_string(file->Width) + " x " + std::to_string(file->Height));
      // Both halves carry artwork: a blank lower half would tint nothing.
      for (TPixels* half : {base.GetUpper(), base.GetLower()}) {
        bool drawn = false;
        for (int32_t y = 0; y < half->Height && !drawn; ++y)
          for (int32_t x = 0; x < half->Width && !drawn; ++x) drawn = half->GetPixel(x, y).A != 0;
        if (!drawn) wrong.push_back(name + ": an empty half");
      }
      // The medium fills its box from end to end: a small picture in the
      // middle leaves the button a bare grey stroke.
      if (brush && base.GetUpper() && base.GetLower()) {
        int32_t left = base.Width, right = -1;
        for (TPixels* half : {base.GetUpper(), base.GetLower()})
          for (int32_t y = 0; y < half->Height; ++y)
            for (int32_t x = 0; x < half->Width; ++x)
              if (half->GetPixel(x, y).A != 0) left = std::min(left, x), right = std::max(right, x);
        if (right - left + 1 < base.Width * 3 / 4)
          wrong.push_back(name + ": drawn over " + std::to_string(right - left + 1) + " of " +
                          std::to_string(base.Width) + " columns");
      }
    }
  EXPECT_TRUE(wrong.empty()) << "two-part skins:" << Join(wrong);
}

// The smooth stretch's vector kernels against its plain passes over the
// program's own artwork (clear margins, soft edges, opaque middles), at the
// sizes the buttons show them by default and at two others: the same bytes.
TEST_F(ProgramPicturesTest, ArtworkStretchesToTheSameBytesByEitherKernel) {
  std::vector<std::string> wrong;
  int32_t pictures = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Program + "Images/")) {
    const std::string name = entry.path().filename().string();
    std::unique_ptr<TPixels> file;
    try {
      file.reset(LoadSkinPicture(entry.path().string(), name));
    } catch (...) {
      continue;
    }
    if (!file || file->GetEmpty()) continue;
    ++pictures;
    for (const auto& [wp, hp] : {std::pair{33, 33}, std::pair{41, 47}, std::pair{140, 70}}) {
      const int32_t w = std::max(1, file->Width * wp / 100), h = std::max(1, file->Height * hp / 100);
      TPixels plain(w, h), vector(w, h);
      StretchVectorKernels = false;
      plain.StretchDraw({0, 0, w, h}, file.get(), true);
      StretchVectorKernels = true;
      vector.StretchDraw({0, 0, w, h}, file.get(), true);
      for (int32_t y = 0; y < h; ++y)
        if (std::memcmp(plain.ScanLine(y), vector.ScanLine(y), size_t(w) * 4) != 0) {
          wrong.push_back(entry.path().string() + " to " + std::to_string(w) + " x " + std::to_string(h) +
                          ", row " + std::to_string(y));
          break;
        }
    }
  }
  StretchVectorKernels = true;
  EXPECT_GT(pictures, 100);
  EXPECT_TRUE(wrong.empty()) << "stretches:" << Join(wrong);
}

struct TResourcePicture {
  const char* Name;
  int32_t Width, Height;
};

TEST_F(ProgramPicturesTest, ProgramResourcesHaveTheirSizes) {
  // Named pictures, as flat buttons and trees ask for them.
  const TResourcePicture named[] = {
      {"MENUCHECKED", 16, 16},      {"MENURADIO", 16, 16},      {"PAPERSTYLEADD", 64, 16},
      {"PAPERSTYLEREMOVE", 64, 16}, {"FileLoad", 64, 16},       {"FileRemove", 64, 16},
      {"HOTSPOT00", 64, 16},        {"HOTSPOT01", 64, 16},      {"HOTSPOT02", 64, 16},
      {"HOTSPOT10", 64, 16},        {"HOTSPOT11", 64, 16},      {"HOTSPOT12", 64, 16},
      {"HOTSPOT20", 64, 16},        {"HOTSPOT21", 64, 16},      {"HOTSPOT22", 64, 16},
      {"TOOLBARICON", 16, 16},      {"TOOLWINDOWICON", 16, 16}, {"CHECKEDNOICON", 16, 16},
      {"CHECKEDYESNOICON", 16, 16}, {"CHECKEDYESICON", 16, 16}, {"CHECKEDALLWAYSICON", 16, 16},
      {"MAINICON", 256, 256}};
  // PNG files in the images folder: the splash and About windows, the font lists.
  const TResourcePicture pngs[] = {
      {"Splash.png", 560, 333}, {"About.png", 560, 333}, {"FontTrueType.png", 16, 16}};
  std::vector<std::string> wrong;
  auto size = [&](const char* name, int32_t w, int32_t h, const TResourcePicture& r) {
    if (w != r.Width || h != r.Height)
      wrong.push_back(std::string(name) + ": " + std::to_string(w) + " x " + std::to_string(h));
  };
  for (const TResourcePicture& r : named) {
    std::unique_ptr<TPixels> picture = LoadResourcePicture(r.Name);
    if (!picture)
      wrong.push_back(std::string(r.Name) + ": missing");
    else
      size(r.Name, picture->Width, picture->Height, r);
  }
  for (const TResourcePicture& r : pngs) {
    const std::string path = ResolvePath(ImagesFolder + r.Name);
    if (path.empty()) {
      wrong.push_back(std::string(r.Name) + ": missing");
      continue;
    }
    try {
      TPNGImage png;
      png.LoadFromFile(path);
      size(r.Name, png.GetWidth(), png.GetHeight(), r);
    } catch (...) {
      wrong.push_back(std::string(r.Name) + ": unreadable");
    }
  }
  EXPECT_TRUE(wrong.empty()) << "program resources:" << Join(wrong);
}

// Cursor files: one 32 x 32 picture each, the hot spot inside it.
TEST_F(ProgramPicturesTest, CursorsAndTheirShadowedFormsExist) {
  std::vector<std::string> wrong;
  for (const char* stem : {"PAINT", "SELECTION", "PICKCOLOR", "HOTSPOT", "SYMMETRY", "SCROLL"})
    for (const char* suffix : {"", "SHADOW"}) {
      std::string name =
          std::string(stem) + (std::string(stem) == "SCROLL" && *suffix ? "ALPHA" : suffix) + ".cur";
      std::ifstream in(ResolvePath(ImagesFolder + "Resources\\" + name), std::ios::binary);
      std::vector<unsigned char> head(22);
      if (!in.read(reinterpret_cast<char*>(head.data()), 22)) {
        wrong.push_back(name + ": missing");
        continue;
      }
      const int type = head[2], count = head[4], w = head[6], h = head[7], x = head[10], y = head[12];
      if (type != 2 || count != 1 || w != 32 || h != 32 || x >= 32 || y >= 32)
        wrong.push_back(name + ": malformed");
    }
  EXPECT_TRUE(wrong.empty()) << "cursors:" << Join(wrong);
}

// The starter set: textures, motifs and nib pictures directly in their
// folders (their choosers list no sub-folders), stamps in category folders
// (the stamp browser shows one category at a time); every file a picture.
TEST_F(ProgramPicturesTest, StarterSetFillsTheProgramFolders) {
  namespace fs = std::filesystem;
  std::vector<std::string> wrong;
  auto pictures = [&](const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      try {
        TPNGImage png;
        png.LoadFromFile(entry.path().string());
        if (png.GetWidth() > 0) ++count;
      } catch (...) {
        wrong.push_back(entry.path().string() + ": unreadable");
      }
    }
    return count;
  };
  for (const char* folder : {"Textures", "Motifs", "Nibs"})
    if (!fs::is_directory(Program + folder) || pictures(Program + folder) == 0)
      wrong.push_back(std::string(folder) + ": no pictures");
  int categories = 0;
  if (fs::is_directory(Program + "Stamps"))
    for (const auto& entry : fs::directory_iterator(Program + "Stamps"))
      if (entry.is_directory()) {
        ++categories;
        if (pictures(entry.path()) == 0) wrong.push_back(entry.path().string() + ": no stamps");
      }
  if (categories < 2) wrong.push_back("Stamps: fewer than two categories");
  EXPECT_TRUE(wrong.empty()) << "starter set:" << Join(wrong);
}

}  // namespace
TEST_F(ProgramPicturesTest, AFlatButtonCutsItsFourStatesFromItsStrip) {
  // The disabled state among them: a disabled button shows its greyed picture.
  std::unique_ptr<TPixels> strip = LoadResourcePicture("PAPERSTYLEREMOVE");
  ASSERT_TRUE(strip);
  strip->ColorizeToScheme();
  auto button = std::make_unique<TFlatButton>(nullptr);
  button->SetResourceName("PAPERSTYLEREMOVE");
  const int32_t w = strip->Width / 4;
  for (int32_t state = 0; state < 4; ++state) {
    const TPixels* part = button->StatePictures[size_t(state)].get();
    ASSERT_TRUE(part) << state;
    ASSERT_EQ(part->Width, w);
    int32_t wrong = 0;
    for (int32_t y = 0; y < part->Height; ++y)
      for (int32_t x = 0; x < w; ++x) wrong += part->GetPixel(x, y) != strip->GetPixel(state * w + x, y);
    EXPECT_EQ(wrong, 0) << "state " << state;
  }
}
