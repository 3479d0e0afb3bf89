// A paper texture, motif or nib picture rewritten on disk while it is in use
// is read again once the folder monitor reports the change, so the next dab
// paints with the new picture.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/file_nib.h"
#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "controls/picture_folders.h"
#include "foundation/rgba_colors.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "tests/shell/factories_fixture.h"

namespace {

// Gives each picture kind a user folder of its own under the test's folder, writes plain grey
// pictures into it and runs the message loop while waiting, so that changes reported by the
// monitor can be handled on this thread.
class PictureReloadTest : public ProgramFixture {
 protected:
  // Kind's user folder moved under Dir, watched afresh.
  std::string WatchedFolder(TPictureFolderKind* kind, const std::string& name) {
    const std::filesystem::path folder = Dir / name;
    // The folder must exist and UserFolder must name it before CreateMonitors is called, so that
    // the new monitors watch this place.
    std::filesystem::create_directories(folder);
    *kind->UserFolder = folder.string() + "/";
    kind->CreateMonitors();
    return *kind->UserFolder;
  }
  static void WritePicture(const std::string& path, int32_t width, int32_t height, uint8_t grey) {
    TPixels p(width, height);
    p.Fill(MakeRGBA(grey, grey, grey, 255));
    p.SaveToFile(path);
  }
  static void Pump(int32_t milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Runs the message loop until Probe answers something other than Old.
  static uint64_t WaitForChange(const std::function<uint64_t()>& probe, uint64_t old) {
    // Gives up after 8 seconds and then returns the old value, so the caller detects a timeout by
    // comparing the result with what it passed in.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    uint64_t now = probe();
    while (now == old && std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      now = probe();
    }
    return now;
  }
};

// 0 means that there is no picture; the greys used here give other values.
uint64_t FirstPixel(TPixels* picture) { return picture ? picture->PixelAt(0, 0)->Value() : 0; }

TEST_F(PictureReloadTest, ARewrittenPictureIsUsedByTheNextDab) {
  struct TCase {
    const char* Name;
    TPictureFolderKind* Kind;
    std::function<void(const std::string&)> Use;
    std::function<uint64_t()> Probe;
  };
  // Each probe boils the picture in use down to one number. Texture and motif give their first
  // pixel, the nib the size of its dab, with the width in the upper 32 bits and the height in the
  // lower.
  const TCase cases[] = {
      {"texture", BumpFolders, [](const std::string& f) { Editor->Bump->SetFileName(f); },
       [] { return FirstPixel(Editor->Bump->GetPicture()); }},
      {"motif", MotifFolders, [](const std::string& f) { Editor->Motif->SetFileName(f); },
       [] { return FirstPixel(Editor->Motif->GetPicture()); }},
      {"nib", NibFileFolders,
       [](const std::string& f) {
         Editor->SetNibFileName(f);
         Editor->SetNib(FileNib);
       },
       [] {
         TPixels* dab = nullptr;
         TPoint hot;
         FileNib->GetDab(0x80000, 0x80000, 128, dab, hot);
         return dab ? (uint64_t(dab->Width) << 32) | uint64_t(dab->Height) : 0;
       }},
  };
  FileNib->SetSize(20);
  for (const TCase& c : cases) {
    const std::string file = WatchedFolder(c.Kind, std::string("my") + c.Name) + "picture.bmp";
    WritePicture(file, 40, 20, 40);
    c.Use(file);
    const uint64_t before = c.Probe();
    // A probe of 0 would mean that nothing was loaded, and a late first load would then pass for a
    // reload.
    ASSERT_NE(before, 0u) << c.Name;
    Pump(500);  // the monitor's thread starts watching
    // Same path, but 40 x 20 in grey 40 becomes 20 x 40 in grey 220, so the pixel probes and the
    // dab size probe can both see it. Use is not called again, so the change has to arrive through
    // the monitor.
    WritePicture(file, 20, 40, 220);
    EXPECT_NE(WaitForChange(c.Probe, before), before) << c.Name << " kept its old picture";
  }
}

}  // namespace
