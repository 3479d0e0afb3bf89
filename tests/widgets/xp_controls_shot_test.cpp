// A dialog page held open on the screen for a look at the classic tab
// sheets and group boxes beside a few skinned tool pictures (the four states
// of two tool strips, and a two-part skin plain and tinted). Runs only when
// PICTAVO_XP_SHOW_SECONDS is set, under a real display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/standard_folders.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/color_skin.h"
#include "widgets/tool_skin.h"
#include "widgets/xp_controls.h"
#include "widgets/xp_themes.h"

namespace fs = std::filesystem;

namespace {

// Grey artwork of 96 x 96 per state, as tool strips are drawn: a pencil
// (kind 0) or a bucket (kind 1), lighter when hot, offset when down, faint
// when disabled.
std::unique_ptr<TPixels> ToolStrip(int kind) {
  constexpr int32_t w = 96;
  auto strip = std::make_unique<TPixels>(4 * w, w);
  strip->Clear();
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t x = i * w + (i == gsDown ? 4 : 0), y = i == gsDown ? 4 : 0;
    const uint8_t ink = i == gsHot ? 40 : i == gsDisabled ? 170 : 70;
    const uint8_t fill = i == gsDisabled ? 215 : i == gsHot ? 250 : 200;
    const TRGBA inkColor{ink, ink, ink, 255}, fillColor{fill, fill, fill, 255};
    if (kind == 0) {
      for (int32_t d = -8; d <= 8; ++d)
        strip->DrawLine(x + 20 + d, y + 76, x + 76 + d, y + 20, inkColor, true);
      for (int32_t d = -5; d <= 5; ++d)
        strip->DrawLine(x + 22 + d, y + 74, x + 74 + d, y + 22, fillColor, true);
      strip->FillEllipse(x + 10, y + 76, x + 26, y + 90, inkColor, true);
    } else {
      strip->FillRect({x + 18, y + 30, x + 70, y + 86}, inkColor);
      strip->FillRect({x + 24, y + 36, x + 64, y + 80}, fillColor);
      strip->FillEllipse(x + 60, y + 10, x + 90, y + 40, inkColor, true);
    }
  }
  return strip;
}

// Upper half plain, lower half the tinted form: a rounded swatch.
std::unique_ptr<TPixels> SwatchBase() {
  auto base = std::make_unique<TPixels>(120, 240);
  base->Clear();
  base->FillEllipse(4, 4, 116, 116, TRGBA{90, 90, 90, 255}, true);
  base->FillEllipse(12, 12, 108, 108, TRGBA{230, 230, 230, 255}, true);
  base->FillEllipse(4, 124, 116, 236, TRGBA{128, 128, 128, 255}, true);
  return base;
}

// Paints the skin pictures in rows: each tool strip's four states, then the
// swatch plain and tinted.
class TSkinShow : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<TToolSkin*> Tools;
  std::vector<TColorSkin*> Swatches;

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush.SetColor(clBtnFace);
    c->FillRect(ClientRect());
    // The pictures' transparent parts show the face.
    c->CopyMode = cmSrcBlend;
    int32_t y = 4;
    for (TToolSkin* tool : Tools) {
      for (int s = 0; s < 4; ++s)
        if (TPixels* frame = tool->GetFrame(static_cast<TGadgetState>(s))) c->Draw(4 + s * 40, y, frame);
      y += 40;
    }
    int32_t x = 4;
    for (TColorSkin* swatch : Swatches) {
      if (TPixels* plain = swatch->GetPlainPicture()) c->Draw(x, y, plain);
      if (TPixels* tinted = swatch->GetTintedPicture()) c->Draw(x + 44, y, tinted);
      x += 88;
    }
  }
};

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
TEST(DISABLED_XPControlsShot, HoldsATabbedPageWithGroupBoxesAndSkinsOpen) {
  const char* seconds = std::getenv("PICTAVO_XP_SHOW_SECONDS");
  if (!seconds) GTEST_SKIP() << "set PICTAVO_XP_SHOW_SECONDS to hold the page on the screen";
  InitializeForms();
  BindThemes();
  InitializeAppearance();
  InitializeSkins();
  const fs::path root = fs::temp_directory_path() / ("pictavo_xp_shot_" + std::to_string(::getpid()));
  fs::create_directories(root / "tools");
  const std::string savedImages = ImagesFolder;
  ImagesFolder = root.string() + "/";
  ToolStrip(0)->SaveToFile((root / "tools" / "pencil.bmp").string());
  ToolStrip(1)->SaveToFile((root / "tools" / "bucket.bmp").string());
  SwatchBase()->SaveToFile((root / "tools" / "swatch.bmp").string());
  {
    TForm form(nullptr);
    form.SetBounds(40, 40, 560, 360);
    form.SetCaption("Paper");
    form.SetColor(clBtnFace);

    auto* pages = new TPageControl(&form);
    pages->SetBounds(8, 8, 330, 300);
    pages->SetParent(&form);
    auto* paper = new TXPTabSheet(&form);
    paper->SetCaption("Paper");
    paper->SetPageControl(pages);
    auto* brush = new TXPTabSheet(&form);
    brush->SetCaption("Brush");
    brush->SetPageControl(pages);
    auto* hidden = new TXPTabSheet(&form);
    hidden->SetCaption("Hidden");
    hidden->SetPageControl(pages);
    hidden->SetTabVisible(false);
    pages->SetActivePage(paper);

    auto* texture = new TXPGroupBox(&form);
    texture->SetCaption("Texture");
    texture->SetBounds(8, 8, 300, 150);
    texture->SetParent(paper);
    auto* grain = new TXPGroupBox(&form);
    grain->SetCaption("Grain (disabled)");
    grain->SetBounds(8, 166, 300, 50);
    grain->SetEnabled(false);
    grain->SetParent(paper);
    auto* flat = new TXPGroupBox(&form);
    flat->SetBounds(8, 224, 300, 40);
    flat->Ctl3D = false;
    flat->SetParent(paper);

    auto* show = new TSkinShow(&form);
    show->SetBounds(8, 8, 280, 100);
    show->SetAlign(alClient);
    show->SetParent(texture);
    TToolSkin pencil("Tools\\Pencil.bmp", 100), bucket("tools\\BUCKET.bmp", 100);
    show->Tools = {&pencil, &bucket};
    TSkinBase base("Tools\\Swatch.bmp", 100);
    TColorSkin red, blue;
    red.SetBase(&base);
    red.SetParams(100, 100, false, false, false, TColor(0x0000C0));
    blue.SetBase(&base);
    blue.SetParams(100, 100, false, false, false, TColor(0xC06000));
    show->Swatches = {&red, &blue};

    form.Show();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
    while (std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ImagesFolder = savedImages;
  fs::remove_all(root);
  FinalizeSkins();
}

}  // namespace
