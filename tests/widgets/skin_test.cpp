// Skins: the size registry, four-state tool strips at two skin sizes from
// BMP and PNG files found case-blind, two-part and coloured skins, the global
// background picture tiled over a widget's band, and where skin files are
// looked for (only inside the skin's folder or at an absolute path).
#include "widgets/skin.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "foundation/standard_folders.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "raster/display_pixels.h"
#include "raster/pixels.h"
#include "raster/png_image.h"
#include "widgets/appearance.h"
#include "widgets/color_skin.h"
#include "widgets/tool_skin.h"
#include "widgets/widget.h"

namespace fs = std::filesystem;

namespace {

struct TChangeCount {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

// Saturated colours: the scheme colouring leaves them as they are.
const TRGBA StateColors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

TBGRA ToPixel(TRGBA c) { return TBGRA{c.B, c.G, c.R, c.A}; }

class SkinTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    InitializeSkins();
    Root = fs::temp_directory_path() / ("pictavo_skins_" + std::to_string(::getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root / "images" / "tools");
    fs::create_directories(Root / "skins" / "wood");
    SavedImages = ImagesFolder;
    SavedSkins = SkinsFolder;
    ImagesFolder = (Root / "images").string() + "/";
    SkinsFolder = (Root / "skins").string() + "/";
  }
  void TearDown() override {
    FinalizeSkins();
    ImagesFolder = SavedImages;
    SkinsFolder = SavedSkins;
    fs::remove_all(Root);
  }

  // A strip of four W x H states in the state colours.
  static std::unique_ptr<TPixels> Strip(int32_t w, int32_t h) {
    auto strip = std::make_unique<TPixels>(4 * w, h);
    for (int32_t i = 0; i < 4; ++i) strip->FillRect({i * w, 0, (i + 1) * w, h}, StateColors[i]);
    return strip;
  }
  static void SaveAs(TPixels& pixels, const fs::path& path) {
    if (path.extension() == ".png" || path.extension() == ".PNG") {
      TPNGImage png;
      png.Assign(&pixels);
      png.SaveToFile(path.string());
    } else {
      pixels.SaveToFile(path.string());
    }
  }

  fs::path Root;
  std::string SavedImages, SavedSkins;
};

TEST_F(SkinTest, SizeIsClampedAndAChangeRebuildsEverySkin) {
  TChangeCount registry, skin;
  Skins->OnChange = MakeMethod(&registry, &TChangeCount::Changed);
  auto strip = Strip(8, 8);
  SaveAs(*strip, Root / "images" / "tools" / "s.bmp");
  auto* tool = new TToolSkin("Tools\\s.bmp", 100);
  tool->OnChange = MakeMethod(&skin, &TChangeCount::Changed);
  ASSERT_NE(tool->GetFrame(gsNormal), nullptr);
  skin.Count = 0;

  struct {
    int32_t Asked, Stored, Changes;
  } const cases[] = {{5, 10, 1}, {150, 100, 2}, {100, 100, 2}, {33, 33, 3}};
  for (const auto& c : cases) {
    Skins->SetSize(c.Asked);
    EXPECT_EQ(Skins->Size, c.Stored) << c.Asked;
    EXPECT_EQ(registry.Count, c.Changes) << c.Asked;
  }
  // Each change unloaded the strip; it reloads once on use.
  EXPECT_FALSE(tool->Loaded);
  EXPECT_EQ(tool->GetFrame(gsHot)->Width, 8 * 33 / 100);
  EXPECT_EQ(skin.Count, 2);  // unloaded once (it was not reloaded between changes), loaded once
}

TEST_F(SkinTest, ToolStripsHaveFourScaledStatesFromBmpAndPng) {
  struct {
    const char* OnDisk;
    const char* Stored;
    int32_t Size;
    int32_t Expected;
  } const cases[] = {
      {"tools/open.bmp", "Tools\\Open.BMP", 33, 21},  // 64 * 33 * 100 div 10000
      {"tools/open.bmp", "TOOLS\\open.bmp", 100, 64},
      {"tools/Save.png", "tools\\save.PNG", 33, 21},
      {"tools/Save.png", "Tools\\Save.png", 100, 64},
  };
  auto strip = Strip(64, 64);
  for (const auto& c : cases) {
    SaveAs(*strip, Root / "images" / c.OnDisk);
    Skins->SetSize(c.Size);
    TToolSkin skin(c.Stored, 100);
    ASSERT_NE(skin.GetFrame(gsNormal), nullptr) << c.Stored;
    EXPECT_TRUE(skin.Valid);
    EXPECT_EQ(skin.FrameWidth, c.Expected);
    EXPECT_EQ(skin.FrameHeight, c.Expected);
    for (int32_t state = 0; state < 4; ++state) {
      TPixels* frame = skin.GetFrame(TGadgetState(state));
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->Width, c.Expected);
      EXPECT_EQ(frame->Height, c.Expected);
      // Every state shows its own quarter, edges included.
      for (TPoint p :
           {TPoint{0, 0}, TPoint{c.Expected / 2, c.Expected / 2}, TPoint{c.Expected - 1, c.Expected - 1}})
        EXPECT_EQ(frame->GetPixel(p.X, p.Y), ToPixel(StateColors[state]))
            << c.Stored << " state " << state << " at " << p.X << "," << p.Y;
    }
  }
  // A factor scales on top of the size: 50% of 64 at 100.
  TToolSkin half("Tools\\Open.bmp", 50);
  ASSERT_NE(half.GetFrame(gsDisabled), nullptr);
  EXPECT_EQ(half.FrameWidth, 32);
}

TEST_F(SkinTest, GreyArtworkTakesTheSchemeColours) {
  TPixels strip(16, 4);
  strip.Fill({128, 128, 128, 255});
  SaveAs(strip, Root / "images" / "grey.bmp");
  Skins->SetSize(100);
  TToolSkin skin("grey.bmp", 100);
  TPixels expected(1, 1);
  expected.Fill({128, 128, 128, 255});
  expected.ColorizeToScheme();
  ASSERT_NE(skin.GetFrame(gsNormal), nullptr);
  EXPECT_EQ(skin.GetFrame(gsNormal)->GetPixel(2, 2), expected.GetPixel(0, 0));
}

TEST_F(SkinTest, MissingOtherAndDamagedFiles) {
  // Missing: no pictures and no error.
  TToolSkin missing("Tools\\Nothing.bmp", 100);
  EXPECT_EQ(missing.GetFrame(gsNormal), nullptr);
  EXPECT_TRUE(missing.Loaded);
  EXPECT_FALSE(missing.Valid);
  // Another extension: nothing read.
  std::ofstream(Root / "images" / "note.txt") << "not a picture";
  TToolSkin other("note.txt", 100);
  EXPECT_EQ(other.GetFrame(gsNormal), nullptr);
  // Damaged: the accessor raises, the skin stays loaded without pictures
  // until it is invalidated.
  std::ofstream(Root / "images" / "bad.bmp") << "BM garbage";
  TToolSkin bad("bad.bmp", 100);
  EXPECT_THROW(bad.GetFrame(gsNormal), Exception);
  EXPECT_EQ(bad.GetFrame(gsNormal), nullptr);
  bad.Invalidate();
  EXPECT_THROW(bad.GetFrame(gsNormal), Exception);
}

TEST_F(SkinTest, SkinFilesAreLookedForOnlyInTheirFolderOrWhereAnAbsoluteNameSays) {
  auto strip = Strip(4, 4);
  // Beside the images folder, and in the working folder.
  SaveAs(*strip, Root / "outside.bmp");
  fs::path saved = fs::current_path();
  fs::current_path(Root);
  EXPECT_EQ(TToolSkin("outside.bmp", 100).GetFrame(gsNormal), nullptr);
  EXPECT_EQ(TToolSkin("..\\outside.bmp", 100).GetFrame(gsNormal), nullptr);
  EXPECT_NE(TToolSkin((Root / "outside.bmp").string(), 100).GetFrame(gsNormal), nullptr);
  GlobalSkin->SetFileName("outside.bmp");
  EXPECT_EQ(GlobalSkin->GetPicture(), nullptr);
  fs::current_path(saved);
}

TEST_F(SkinTest, GlobalSkinIsStoredRelativeToTheSkinsFolderAndIgnoresCase) {
  TPixels picture(2, 2);
  picture.Fill({10, 20, 30, 255});
  SaveAs(picture, Root / "skins" / "wood" / "Oak.png");
  TChangeCount changes;
  GlobalSkin->OnChange = MakeMethod(&changes, &TChangeCount::Changed);
  GlobalSkin->SetFileName((Root / "skins" / "wood" / "Oak.png").string());
  EXPECT_EQ(GlobalSkin->FileName, "wood\\Oak.png");
  EXPECT_EQ(changes.Count, 1);
  ASSERT_NE(GlobalSkin->GetPicture(), nullptr);
  EXPECT_EQ(GlobalSkin->GetPicture()->Width, 2);
  changes.Count = 0;
  GlobalSkin->SetFileName("WOOD\\oak.PNG");
  EXPECT_EQ(changes.Count, 0);
  EXPECT_TRUE(GlobalSkin->Loaded);
  // Another picture: unloaded and announced.
  GlobalSkin->SetFileName("wood\\none.png");
  EXPECT_EQ(changes.Count, 2);
  EXPECT_EQ(GlobalSkin->GetPicture(), nullptr);
}

TEST_F(SkinTest, TheBackgroundPictureIsTiledOverTheBandFromTheFormsOrigin) {
  // Four distinct opaque pixels, so the tile phase shows.
  TPixels tile(2, 2);
  const TRGBA colors[4] = {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 0, 255}};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x) tile.FillRect({x, y, x + 1, y + 1}, colors[y * 2 + x]);
  SaveAs(tile, Root / "skins" / "tile.bmp");
  GlobalSkin->SetFileName("tile.bmp");

  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 200);
  auto* widget = new TWidget(&form);
  widget->SetBounds(7, 4, 50, 40);
  widget->SetParent(&form);
  form.Show();
  Application->ProcessMessages();

  TDisplayPixels pixels(50, 40);
  pixels.Fill({1, 2, 3, 255});
  const TRect window{0, 0, 50, 40}, client{5, 5, 45, 35};
  ASSERT_NE(NCBackgroundHook, nullptr);
  NCBackgroundHook(widget, &pixels, window, client);
  TPoint at = form.ScreenToClient(widget->ClientToScreen({0, 0}));
  for (TPoint p : {TPoint{0, 0}, TPoint{1, 0}, TPoint{0, 1}, TPoint{49, 39}, TPoint{3, 20}, TPoint{46, 20}}) {
    int32_t tx = (p.X + at.X) % 2, ty = (p.Y + at.Y) % 2;
    EXPECT_EQ(pixels.GetPixel(p.X, p.Y), ToPixel(colors[ty * 2 + tx])) << p.X << "," << p.Y;
  }
  EXPECT_EQ(pixels.GetPixel(20, 20), ToPixel({1, 2, 3, 255}));  // the client area is left alone
  EXPECT_EQ(pixels.ClipRect, (TRect{0, 0, 50, 40}));
}

TEST_F(SkinTest, TwoPartAndColouredSkins) {
  // Upper half saturated red with a marked top-left pixel, lower half grey.
  TPixels art(40, 80);
  art.FillRect({0, 0, 40, 40}, {255, 0, 0, 255});
  art.FillRect({0, 0, 4, 4}, {0, 0, 255, 255});
  art.FillRect({0, 40, 40, 80}, {128, 128, 128, 255});
  SaveAs(art, Root / "images" / "knob.bmp");
  Skins->SetSize(100);
  auto* base = new TSkinBase("Knob.bmp", 50);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(base->GetSize(w, h));
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 20);

  TColorSkin skin;
  TChangeCount changes;
  skin.OnChange = MakeMethod(&changes, &TChangeCount::Changed);
  EXPECT_FALSE(skin.GetSize(w, h));
  skin.SetBase(base);
  skin.SetParams(50, 100, false, false, true, 0x0000FF /* red in TColor */);
  ASSERT_TRUE(skin.GetSize(w, h));
  EXPECT_EQ(w, 20);  // 10 x 20 transposed
  EXPECT_EQ(h, 10);
  TPixels* plain = skin.GetPlainPicture();
  TPixels* tinted = skin.GetTintedPicture();
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(tinted, nullptr);
  EXPECT_EQ(plain->Width, 20);
  EXPECT_EQ(plain->Height, 10);
  // Turned a quarter counter-clockwise: the marked corner moves to the bottom left.
  EXPECT_EQ(plain->GetPixel(0, 9), ToPixel({0, 0, 255, 255}));
  EXPECT_EQ(plain->GetPixel(19, 0), ToPixel({255, 0, 0, 255}));
  TBGRA t = tinted->GetPixel(10, 5);
  EXPECT_GT(t.R, t.G);
  EXPECT_GT(t.R, t.B);

  // The base rebuilt at another size rebuilds its coloured skins.
  changes.Count = 0;
  Skins->SetSize(50);
  EXPECT_GE(changes.Count, 1);
  ASSERT_TRUE(skin.GetSize(w, h));
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(skin.GetPlainPicture()->Width, 10);

  // A freed base leaves its coloured skins without pictures.
  delete base;
  EXPECT_EQ(skin.Base, nullptr);
  EXPECT_FALSE(skin.GetSize(w, h));
  EXPECT_EQ(skin.GetPlainPicture(), nullptr);
}

}  // namespace
