// What one open may make is held to the allowance of the file's size, in
// every reader and for pictures from the clipboard: a small file past it is
// refused, saying what it would need, before that memory is taken; a
// picture that several icon entries or animation steps name counts each
// time it is made.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../support/peak_memory.h"
#include "clipboard_fixture.h"
#include "document/document_clipboard.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/clipboard.h"
#include "past_allowance_files.h"
#include "platform/clipboard_bridge.h"
#include "platform/exceptions.h"
#include "tests/support/own_temp_folder.h"

using namespace document_test;
using namespace past_allowance;

namespace {

const char* const PictureWords = "The picture would need";
const char* const PicturesWords = "The pictures of the file would need";
const char* const AllowanceWords = "MB of memory, more than a file of its size may take.";
const char* const AllowanceWordsTogether = "MB of memory together, more than a file of its size may take.";

struct TPastAllowance {
  const char* Name;
  const char* Extension;
  Bytes File;
  const char* Words;      // how the refusal starts
  int64_t MostHeldBytes;  // what the open may take before it is refused
};

std::vector<TPastAllowance> PastAllowanceFiles() {
  constexpr int64_t MB = int64_t(1) << 20;
  // 6000 x 6000 pictures of 144 MB: one fits the allowance, a second not.
  const Bytes largePng = BlankPNG(6000, 6000);
  // A 1024 x 1024 frame shown 250 times: 1 GB of steps.
  const Bytes frame = IconDirectory(1, 1, BlankPNG(1024, 1024));
  return {
      {"native document of a twice-deflated 8192 x 8192 frame", ".qvf", NestedDocument(8192, 1),
       PicturesWords, 16 * MB},
      // The padding unpacks to 64 MB but becomes no picture: it lets the frame no more.
      {"native document of a twice-deflated 8192 x 8192 frame padded inside its image", ".qvf",
       NestedDocument(8192, 1, 64 * MB), PicturesWords, 80 * MB},
      {"icon of two entries naming one 6000 x 6000 picture", ".ico", IconDirectory(1, 2, largePng),
       PicturesWords, 160 * MB},
      {"cursor of two entries naming one 6000 x 6000 picture", ".cur", IconDirectory(2, 2, largePng),
       PicturesWords, 160 * MB},
      {"animated cursor of 250 steps of one 1024 x 1024 frame", ".ani", Animation(250, frame), PicturesWords,
       16 * MB},
      {"PNG of 8192 x 8192 one-bit rows", ".png", BlankPNG(8192, 8192), PictureWords, 16 * MB},
      {"run-length BMP of 12000 x 12000", ".bmp", RunLengthBMP(12000, 12000), PictureWords, 16 * MB},
  };
}

class LoadAllowanceTest : public ClipboardDocumentTest {
 public:
  void TearDown() override {
    WriteClipboard({});
    ClipboardDocumentTest::TearDown();
  }
  // The message of Open's refusal ("" when it opened) and what it held.
  std::string Refusal(const std::function<void()>& open, int64_t& held) {
    std::string said;
    held = peak_memory::Measure([&] {
             try {
               open();
             } catch (const Exception& e) {
               said = e.Message;
             }
           }).PeakBytes;
    return said;
  }
};

TEST_F(LoadAllowanceTest, FilesPastTheirAllowanceAreRefusedBeforeTheMemoryIsTaken) {
  test_support::TOwnTempFolder folder;
  for (const TPastAllowance& file : PastAllowanceFiles()) {
    SCOPED_TRACE(file.Name);
    const std::string path = (folder / (std::string("file") + file.Extension)).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.File.data()), std::streamsize(file.File.size()));
    const int32_t before = List->GetImageCount();
    int64_t held = 0;
    const std::string said = Refusal([&] { List->LoadFromFile(path, false); }, held);
    EXPECT_TRUE(said.starts_with(file.Words)) << said;
    EXPECT_NE(said.find(file.Words == PictureWords ? AllowanceWords : AllowanceWordsTogether),
              std::string::npos)
        << said;
    EXPECT_LT(held, file.MostHeldBytes);
    EXPECT_EQ(List->GetImageCount(), before);
  }
}

// A document the program saves in the legacy form deflates its image whole:
// a blank frame unpacks to a thousand times the file, and the bitmap and the
// picture read from that to as much again. It opens.
TEST_F(LoadAllowanceTest, ABlankLegacyDocumentOpens) {
  test_support::TOwnTempFolder folder;
  const std::string path = (folder / "blank.qvf").string();
  const Bytes file = LegacyBlankDocument(7000);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  const int32_t before = List->GetImageCount();
  List->LoadFromFile(path, false);
  ASSERT_EQ(List->GetImageCount(), before + 1);
  const TPixels& picture = *List->GetImage(before)->GetPhase(0)->GetFrame(0)->Picture;
  EXPECT_EQ(picture.Width, 7000);
  EXPECT_EQ(*picture.PixelAt(6999, 6999), (TBGRA{0, 0, 0, 255}));
}

// Pictures another program or another copy of the program put on the
// clipboard are held as a file of the block's size is.
TEST_F(LoadAllowanceTest, ClipboardPicturesPastTheirAllowanceAreRefused) {
  const Bytes bitmapFile = RunLengthBMP(12000, 12000);
  const struct {
    const char* Name;
    TClipboardFormat Format;
    Bytes Block;
    const char* Words;
  } blocks[] = {
      {"PNG", ClipboardPNGFormat, BlankPNG(8192, 8192), PictureWords},
      {"bitmap", ClipboardDIBFormat, Bytes(bitmapFile.begin() + 14, bitmapFile.end()), PictureWords},
      {"document", ImagesClipboardFormat, NestedDocument(8192, 1), PicturesWords},
  };
  for (const auto& block : blocks) {
    SCOPED_TRACE(block.Name);
    ASSERT_TRUE(WriteClipboard({{block.Format, block.Block}}));
    const int32_t before = List->GetImageCount();
    int64_t held = 0;
    const std::string said = Refusal([&] { List->PasteAsImages(TLoadOptions{0, 0, 0, false}); }, held);
    EXPECT_NE(said.find(block.Words), std::string::npos) << said;
    EXPECT_NE(said.find("more than a file of its size may take"), std::string::npos) << said;
    EXPECT_LT(held, int64_t(16) << 20);
    EXPECT_EQ(List->GetImageCount(), before);
  }
}

}  // namespace
