// File skins loaded ahead on helper threads: the same pictures as loading on
// first use, a damaged file still raising at its first use, and skins freed
// or rebuilt while the helpers run.
#include "widgets/skins_ahead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/standard_folders.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "tests/support/own_temp_folder.h"
#include "widgets/appearance.h"
#include "widgets/color_skin.h"
#include "widgets/skin.h"
#include "widgets/tool_skin.h"

namespace fs = std::filesystem;

namespace {

class SkinsAheadTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    InitializeSkins();
    fs::create_directories(Root / "images");
    SavedImages = ImagesFolder;
    ImagesFolder = (Root / "images").string() + "/";
    // Strips of four states with grey artwork (coloured by the scheme) and
    // odd sizes, so that the scaling has remainders at every skin size.
    for (int32_t i = 0; i < 24; ++i) {
      const int32_t w = 13 + 7 * i, h = 9 + 5 * i;
      TPixels strip(4 * w, h);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < 4 * w; ++x) {
          const uint8_t v = uint8_t((x * 37 + y * 11 + i) & 255);
          strip.SetPixel(x, y, TBGRA{v, v, uint8_t(v ^ (y & 3)), uint8_t(y == 0 ? 0 : 255 - (x & 7))});
        }
      strip.SaveToFile((Root / "images" / ("strip" + std::to_string(i) + ".bmp")).string());
    }
    std::ofstream(Root / "images" / "bad.bmp") << "BM garbage";
  }
  void TearDown() override {
    FinalizeSkins();
    ImagesFolder = SavedImages;
  }

  // Every strip at two factors, a two-part base of the first, a damaged and a missing file.
  static std::vector<std::unique_ptr<TFileSkin>> MakeSkins() {
    std::vector<std::unique_ptr<TFileSkin>> skins;
    for (int32_t i = 0; i < 24; ++i)
      for (int32_t factor : {100, 57})
        skins.push_back(std::make_unique<TToolSkin>("strip" + std::to_string(i) + ".bmp", factor));
    skins.push_back(std::make_unique<TSkinBase>("STRIP0.BMP", 80));
    skins.push_back(std::make_unique<TToolSkin>("bad.bmp", 100));
    skins.push_back(std::make_unique<TToolSkin>("missing.bmp", 100));
    return skins;
  }

  // The bytes of every picture of every skin, each loaded through its
  // accessor, the skins asked for in Order (registration order when empty);
  // listed in registration order.
  static std::vector<std::vector<uint8_t>> Pictures(const std::vector<std::unique_ptr<TFileSkin>>& skins,
                                                    std::vector<size_t> order = {}) {
    if (order.empty())
      for (size_t i = 0; i < skins.size(); ++i) order.push_back(i);
    std::vector<std::vector<std::vector<uint8_t>>> bySkin(skins.size());
    std::vector<std::vector<uint8_t>>* pictures = nullptr;
    auto add = [&](TPixels* p) {
      std::vector<uint8_t> bytes;
      if (p) {
        bytes.resize(size_t(p->Width) * size_t(p->Height) * 4 + 8);
        std::memcpy(bytes.data(), &p->Width, 4);
        std::memcpy(bytes.data() + 4, &p->Height, 4);
        for (int32_t y = 0; y < p->Height; ++y)
          for (int32_t x = 0; x < p->Width; ++x) {
            const TBGRA c = p->GetPixel(x, y);
            std::memcpy(bytes.data() + 8 + (size_t(y) * size_t(p->Width) + size_t(x)) * 4, &c, 4);
          }
      }
      pictures->push_back(std::move(bytes));
    };
    for (const size_t i : order) {
      const auto& skin = skins[i];
      pictures = &bySkin[i];
      if (auto* tool = dynamic_cast<TToolSkin*>(skin.get())) {
        try {
          for (int32_t state = 0; state < 4; ++state) add(tool->GetFrame(TGadgetState(state)));
        } catch (const Exception&) {
          pictures->push_back({'E'});
        }
      } else if (auto* base = dynamic_cast<TSkinBase*>(skin.get())) {
        add(base->GetUpper());
        add(base->GetLower());
      }
    }
    std::vector<std::vector<uint8_t>> all;
    for (auto& one : bySkin)
      for (auto& bytes : one) all.push_back(std::move(bytes));
    return all;
  }

  test_support::TOwnTempFolder Root;
  std::string SavedImages;
};

TEST_F(SkinsAheadTest, PicturesAreThoseOfALoadOnFirstUse) {
  for (int32_t size : {33, 100}) {
    Skins->SetSize(size);
    const auto expected = Pictures(MakeSkins());
    // Taken while the helpers may still run, and taken after they finished;
    // in registration order, and jumping about, which moves the helpers to
    // the skins after each one asked for (a skin far ahead, then back to
    // the start, the last ones first).
    std::vector<size_t> jumping;
    for (size_t i = 30; i < 40; ++i) jumping.push_back(i);
    for (size_t i = 0; i < 30; i += 2) jumping.push_back(i);
    for (size_t i = 51; i-- > 40;) jumping.push_back(i);
    for (size_t i = 1; i < 30; i += 2) jumping.push_back(i);
    for (const bool finishFirst : {false, true})
      for (const bool jump : {false, true}) {
        auto skins = MakeSkins();
        ASSERT_EQ(jumping.size(), skins.size());
        StartLoadingSkinsAhead(3);
        if (finishFirst) FinishLoadingSkinsAhead();
        EXPECT_EQ(Pictures(skins, jump ? jumping : std::vector<size_t>{}), expected)
            << size << " " << finishFirst << " " << jump;
        // The damaged file raised at its first use and stays loaded, as without the helpers.
        auto* bad = static_cast<TToolSkin*>(skins[skins.size() - 2].get());
        EXPECT_TRUE(bad->Loaded);
        EXPECT_EQ(bad->GetFrame(gsNormal), nullptr);
        FinishLoadingSkinsAhead();
        ReleaseSkinsAhead();
      }
  }
}

TEST_F(SkinsAheadTest, SkinsFreedOrRebuiltWhileTheHelpersRun) {
  Skins->SetSize(33);
  auto skins = MakeSkins();
  StartLoadingSkinsAhead(3);
  // Freed at once, in the middle of the work.
  skins.erase(skins.begin() + 10, skins.begin() + 20);
  Skins->SetSize(100);
  const auto after = Pictures(skins);
  ReleaseSkinsAhead();
  auto fresh = MakeSkins();
  fresh.erase(fresh.begin() + 10, fresh.begin() + 20);
  EXPECT_EQ(after, Pictures(fresh));
}

}  // namespace
