// A metafile opened as a picture makes no more than a file of its size may:
// a few bytes declaring a huge picture are refused before its memory is
// taken, in the words of the other readers, and a few bytes drawing it over
// and over before the drawing; one within those allowances opens, in its
// bands, however large a rendering of it at once would have been.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../support/peak_memory.h"
#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/metafile_allowance.h"
#include "document/phases.h"
#include "document_fixture.h"
#include "platform/exceptions.h"
#include "platform/metafile.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "tests/support/own_temp_folder.h"
#include "tests/support/rectangle_metafile.h"
#include "tests/support/test_folders.h"

using document_test::DocumentTest;
namespace fs = std::filesystem;

namespace {

class MetafileAllowanceTest : public DocumentTest {};

TEST_F(MetafileAllowanceTest, SmallFilesDeclaringHugePicturesAreRefusedAndOthersOpen) {
  const test_support::TOwnTempFolder folder;
  struct TCase {
    const char* Name;
    std::string Bytes;
    int32_t Side;       // of the picture that opens
    const char* Error;  // part of the refusal; nullptr: it opens
  } cases[] = {
      {"huge.emf", test_support::SizedRectangleEmf(16384, 16384), 0,
       "would need 1048 MB of memory, more than a file of its size may take"},
      {"huge.wmf", test_support::SizedRectangleWmf(16384), 0, "would need 1048 MB"},
      // Past 4096 a side: drawn whole at 4 x 4 its rendering would pass a gigabyte.
      {"large.emf", test_support::SizedRectangleEmf(4200, 4200), 4200, nullptr},
      // Two kilobytes drawing the whole picture 71 times over: refused before
      // the drawing, as the memory is; a few dozen times over a smaller one opens.
      {"costly.emf", test_support::RepeatedRectangleEmf(4000, 4000, 71), 0,
       "million pixels of drawing, more than a file of its size may draw"},
      {"drawn_often.emf", test_support::RepeatedRectangleEmf(1000, 1000, 20), 1000, nullptr},
      // No records at all, but a picture whose own two grounds at 4 x 4 are
      // past what a hundred bytes may draw.
      {"bare.emf", test_support::RepeatedRectangleEmf(6500, 6500, 0), 0,
       "million pixels of drawing, more than a file of its size may draw"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = (folder / c.Name).string();
    std::ofstream(path, std::ios::binary) << c.Bytes;
    const int32_t before = List->GetImageCount();
    std::string error;
    const auto usage = peak_memory::Measure([&] {
      try {
        List->LoadFromFile(path, false);
      } catch (const Exception& e) {
        error = e.Message;
      }
    });
    const int64_t picture = int64_t(c.Side) * c.Side * 4;
    EXPECT_LT(usage.PeakBytes, picture + (int64_t(32) << 20));
    if (c.Error) {
      EXPECT_NE(error.find(c.Error), std::string::npos) << error;
      EXPECT_EQ(List->GetImageCount(), before);
      EXPECT_LT(usage.Seconds, 1.0);
      // The loader's single picture is held to the same.
      std::string single;
      try {
        std::unique_ptr<TPixels> p(LoadFileAsPixels(path));
      } catch (const Exception& e) {
        single = e.Message;
      }
      EXPECT_NE(single.find(c.Error), std::string::npos) << single;
    } else {
      ASSERT_EQ(error, "");
      ASSERT_EQ(List->GetImageCount(), before + 1);
      const TPixels* opened = List->GetImage(before)->GetPhase(0)->GetFrame(0)->Picture.get();
      EXPECT_EQ(opened->Width, c.Side);
      EXPECT_EQ(*opened->PixelAt(c.Side / 2, c.Side / 2), (TBGRA{255, 255, 255, 255}));
    }
  }
}

// The drawing allowance leaves every kept metafile input that its memory
// allowance lets open free to draw, but those kept for a drawing past any
// allowance (named so), which it refuses.
TEST_F(MetafileAllowanceTest, KeptMetafilesWithinTheirMemoryMayDraw) {
  int32_t checked = 0;
  for (const char* kind : {"emf", "wmf"})
    for (const auto& entry : fs::directory_iterator(fs::path(TestSourceDir()) / "fuzz/corpus" / kind)) {
      SCOPED_TRACE(entry.path().string());
      std::unique_ptr<TMetafile> metafile;
      try {
        TFileStream file(entry.path().string(), fmOpenRead);
        metafile = LoadMetafile(file);
      } catch (const Exception&) {
        continue;  // not a metafile the reader takes
      }
      if (MetafilePictureBytes(*metafile) > MetafileAllowance(*metafile)) continue;
      const int32_t w = metafile->GetWidth(), h = metafile->GetHeight();
      const int64_t cost = MetafileDrawingCost(*metafile, TRect{0, 0, w, h}, w, h, true);
      if (entry.path().filename().string().rfind("drawing_past_", 0) == 0)
        EXPECT_GT(cost, MetafileDrawingAllowance(*metafile));
      else
        EXPECT_LE(cost, MetafileDrawingAllowance(*metafile));
      ++checked;
    }
  EXPECT_GT(checked, 10);
}

}  // namespace
