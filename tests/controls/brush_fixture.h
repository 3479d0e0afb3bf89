#pragma once
// What the brush, picture-folder and stamp control tests start with: the
// controls fixture plus skins, the brush set and a scratch folder under the
// temporary folder (removed afterwards) that stands for the images folder and
// the picture folders; pictures written there in the stored form; paints of
// gadgets into a buffer and stored pictures (tests/controls/data/golden/).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "brushes/brush_set.h"
#include "controls_fixture.h"
#include "foundation/standard_folders.h"
#include "raster/pixels.h"
#include "tests/support/stored_pictures.h"
#include "widgets/command.h"
#include "widgets/factory.h"
#include "widgets/gadgets.h"
#include "widgets/skin.h"
#include "widgets/skin_size.h"
#include "tests/support/test_folders.h"

namespace brush_test {

namespace fs = std::filesystem;

class BrushControlsTest : public controls_test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    InitializeSkins();
    InitializeFactories();
    InitializeCommands();
    InitializeBrushes();
    Root = fs::temp_directory_path() / ("pictavo_brushctl_" + std::to_string(::getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root / "images");
    Saved = {ImagesFolder,   BumpsFolder,        UserBumpsFolder, MotifsFolder,    UserMotifsFolder,
             NibFilesFolder, UserNibFilesFolder, StampsFolder,    UserStampsFolder};
    ImagesFolder = Folder("images");
  }
  void TearDown() override {
    ControlsTest::TearDown();
    FinalizeBrushes();
    FinalizeCommands();
    FinalizeFactories();
    FinalizeSkins();
    ImagesFolder = Saved[0];
    BumpsFolder = Saved[1];
    UserBumpsFolder = Saved[2];
    MotifsFolder = Saved[3];
    UserMotifsFolder = Saved[4];
    NibFilesFolder = Saved[5];
    UserNibFilesFolder = Saved[6];
    StampsFolder = Saved[7];
    UserStampsFolder = Saved[8];
    fs::remove_all(Root);
  }
  // A folder under the scratch folder, made, with a trailing separator.
  std::string Folder(const std::string& name) {
    fs::create_directories(Root / name);
    return (Root / name).string() + "/";
  }
  // A W x H picture of one colour saved in the stored form at Path.
  static void WritePicture(const std::string& path, int32_t w, int32_t h, TRGBA color) {
    TPixels p(w, h);
    p.Fill(color);
    p.SaveToFile(path);
  }
  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // The gadget painted alone on the button face into a buffer of its size.
  static std::unique_ptr<TPixels> PaintGadget(TGadget* g) {
    auto p = std::make_unique<TPixels>(g->Width(), g->Height());
    p->Fill(TRGBA{240, 240, 240, 255});
    g->Paint(p.get());
    return p;
  }
  static std::string GoldenPath(const std::string& name) {
    return std::string(TestSourceDir()) + "/tests/controls/data/golden/" + name + ".raw";
  }
  // The picture against the stored one (PICTAVO_UPDATE_GOLDENS=1 stores it anew).
  static void ExpectGolden(const TPixels& p, const std::string& name) {
    test_support::ExpectStoredPicture(p, GoldenPath(name), name);
  }
  fs::path Root;
  std::vector<std::string> Saved;
};

}  // namespace brush_test
