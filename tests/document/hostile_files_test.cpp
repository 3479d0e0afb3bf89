// Files that once broke the readers, kept with the fuzz inputs: each must
// fail with the program's own error (or, for the metafiles, play), in well
// under a second and without holding much memory, on every path that takes a
// picture from a file: opening a document and the loader's single pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../support/peak_memory.h"
#include "document/file_loader.h"
#include "document_fixture.h"
#include "platform/exceptions.h"
#include "raster/allocation_budget.h"
#include "raster/pixels.h"
#include "tests/support/test_folders.h"

using document_test::DocumentTest;

namespace {

struct TKept {
  const char* Path;   // under fuzz/corpus
  const char* Error;  // part of the error; nullptr: the file opens
};

const TKept KeptFiles[] = {
    {"bmp/rle4_header_only_16384.bmp", "the BMP picture is damaged"},
    {"bmp/slow_rle4_wide.bmp", "16384 x 16384"},
    {"bmp/tdib_row_overflow_copy_segv.bmp", "16384 x 16384"},
    {"bmp/tpixels_dib_row_overflow.dib", "not a BMP picture"},  // a packed DIB without its file header
    {"bmp/tpixels_dib_row_overflow_fuzz.bmp", "16384 x 16384"},
    // Valid metafiles whose clip paths reach far outside the picture.
    {"emf/selectclippath_leak.emf", nullptr},
    {"emf/selectclippath_oom.emf", nullptr},
    {"emf/selectclippath_oom_fuzz.emf", nullptr},
    {"emf/selectclippath_timeout_fuzz.emf", nullptr},
    // Text turned after a stretch, which the font engine's glyph cache fails on.
    {"wmf/turned_stretched_text.wmf", nullptr},
    {"gif/huge_image_two_bytes.gif", "16384 x 16384"},
    {"gif/huge_screen_one_pixel.gif", "16384 x 16384"},
    {"png/zero_width_writer_null.png", "PNG image"},
    {"tga/zero_width_null_memcpy.tga", "0 x"},
};

constexpr int64_t MaxBytes = int64_t(64) << 20;

class HostileFilesTest : public DocumentTest {
 public:
  // Opens the kept input Kept as a document, measured; Error gets the message.
  peak_memory::TUsage Open(const char* kept, std::string& error) {
    const std::string path = std::string(TestSourceDir()) + "/fuzz/corpus/" + kept;
    return peak_memory::Measure([&] {
      try {
        List->LoadFromFile(path, false);
      } catch (const Exception& e) {
        error = e.Message;
      }
    });
  }
  // The document list after opening Kept with Before pictures: refused with
  // its error and nothing added, or one picture more.
  void ExpectOutcome(const TKept& kept, const std::string& error, int32_t before) {
    if (kept.Error) {
      EXPECT_NE(error.find(kept.Error), std::string::npos) << error;
      EXPECT_EQ(List->GetImageCount(), before);
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(List->GetImageCount(), before + 1);
    }
  }
};

TEST_F(HostileFilesTest, KeptInputsFailCleanlyAndQuickly) {
  for (const TKept& kept : KeptFiles) {
    SCOPED_TRACE(kept.Path);
    const std::string path = std::string(TestSourceDir()) + "/fuzz/corpus/" + kept.Path;
    const int32_t before = List->GetImageCount();
    std::string error;
    const auto usage = Open(kept.Path, error);
    EXPECT_LT(usage.Seconds, 1.0);
    EXPECT_LT(usage.PeakBytes, MaxBytes);
    ExpectOutcome(kept, error, before);

    // The loader's single picture holds the same limits.
    std::string pixelsError;
    const auto single = peak_memory::Measure([&] {
      try {
        std::unique_ptr<TPixels> p(LoadFileAsPixels(path));
      } catch (const Exception& e) {
        pixelsError = e.Message;
      }
    });
    EXPECT_LT(single.Seconds, 1.0);
    EXPECT_LT(single.PeakBytes, MaxBytes);
    EXPECT_EQ(pixelsError.empty(), kept.Error == nullptr) << pixelsError;
  }
}

// Small files whose headers ask for far more than their data holds: each
// opens or is refused, saying what its pictures would need, within bounds.
TEST_F(HostileFilesTest, SmallFilesWithLargeHeadersOpenOrAreRefusedWithinBounds) {
  const TKept kept[] = {
      // 64 one-pixel images on a 2048 x 2048 screen, in 1.5 KB.
      {"gif/frames-2048-64.gif", "would need 1040 MB"},
      // A 65308 x 65386 screen with one image of 100 KB of data.
      {"gif/screen-65308.gif", "would need 2048 MB"},
      // 10000 one-pixel frames in 140 KB: each frame joins the document at
      // the same cost, however many came before it.
      {"gif/many_one_pixel_frames.gif", nullptr},
      // The 5 KB of a 128 x 128 baseline photo under a header of 16384 x 16384.
      {"jpeg/huge_header_few_bytes.jpg", "would need 1025 MB"},
      // The same under 4000 x 3000: the photo's blocks, then the rest plain.
      {"jpeg/large_header_few_bytes.jpg", nullptr},
      // 3000 empty progressive scans over a 2048 x 2048 frame, in 30 KB.
      {"jpeg/many_empty_scans.jpg", "more scans"},
  };
  for (const TKept& k : kept) {
    SCOPED_TRACE(k.Path);
    const int32_t before = List->GetImageCount();
    std::string error;
    const auto usage = Open(k.Path, error);
    EXPECT_LT(usage.Seconds, 2.0);
    EXPECT_LT(usage.PeakBytes, int64_t(300000000));
    ExpectOutcome(k, error, before);
  }
}

// A read within a budget (the open dialog's preview) refuses a small file
// whose pictures would pass it before it takes their memory or decodes them.
TEST_F(HostileFilesTest, BudgetedReadsStopBeforeTakingTheMemory) {
  const char* kept[] = {
      // 32 KB of one-bit rows for a 16384 x 16384 picture (1 GB of pixels).
      "png/palette1_16384_blank.png",
  };
  for (const char* k : kept) {
    SCOPED_TRACE(k);
    const std::string path = std::string(TestSourceDir()) + "/fuzz/corpus/" + k;
    bool refused = false;
    const auto usage = peak_memory::Measure([&] {
      TAllocationBudget budget(int64_t(256) << 20);
      try {
        std::unique_ptr<TObject> object(LoadFileAsImages(path));
      } catch (const EOutOfResources&) {
        refused = true;
      }
    });
    EXPECT_TRUE(refused);
    EXPECT_LT(usage.Seconds, 1.0);
    EXPECT_LT(usage.PeakBytes, MaxBytes);
  }
}

// The read system calls this process has made so far.
int64_t ReadCalls() {
  std::ifstream in("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (in >> key >> value)
    if (key == "syscr:") return value;
  return 0;
}

// Files of thousands of tiny chunks or frames are read in pieces, not a few
// bytes for each system call, whichever path reads them.
TEST_F(HostileFilesTest, FilesOfManyTinyPartsAreReadInPieces) {
  const char* kept[] = {
      "png/many_empty_idat_chunks.png",  // 5000 empty image data chunks
      "gif/many_one_pixel_frames.gif",   // 10000 frames of one pixel
  };
  for (const char* k : kept) {
    SCOPED_TRACE(k);
    const std::string path = std::string(TestSourceDir()) + "/fuzz/corpus/" + k;
    const int64_t allowed = int64_t(std::filesystem::file_size(path)) / 1024 + 20;
    int64_t before = ReadCalls();
    List->LoadFromFile(path, false);
    EXPECT_LT(ReadCalls() - before, allowed);
    before = ReadCalls();
    std::unique_ptr<TObject> object(LoadFileAsImages(path));
    EXPECT_LT(ReadCalls() - before, allowed);
    before = ReadCalls();
    std::unique_ptr<TPixels> pixels(LoadFileAsPixels(path));
    EXPECT_LT(ReadCalls() - before, allowed);
  }
}

}  // namespace
