// Pictures other programs put on the clipboard go through the program's own
// PNG and BMP readers: they paste as files of their kind open, and a damaged
// or oversized one is refused with the reader's message instead of pasting
// nothing without a word.
#include "document/foreign_pictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/document_clipboard.h"
#include "document/file_loader.h"
#include "document/file_types.h"
#include "clipboard_fixture.h"
#include "foundation/clipboard.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/clipboard_bridge.h"
#include "platform/forms.h"
#include "tests/support/png_bytes.h"

using namespace document_test;

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A packed DIB header: size, width, height, planes, depth, compression, then zeros to HeaderSize.
std::vector<uint8_t> DibHeader(uint32_t headerSize, int32_t width, int32_t height, uint16_t bits,
                               uint32_t compression) {
  std::vector<uint8_t> b;
  Put32(b, headerSize), Put32(b, uint32_t(width)), Put32(b, uint32_t(height)), Put16(b, 1), Put16(b, bits);
  Put32(b, compression);
  b.resize(headerSize, 0);
  return b;
}

// 2 x 1, 24 bits: a red pixel, then a blue one.
std::vector<uint8_t> Dib24() {
  std::vector<uint8_t> b = DibHeader(40, 2, 1, 24, 0);
  b.insert(b.end(), {0, 0, 255, 255, 0, 0, 0, 0});
  return b;
}

// 1 x 1, 32 bits with an alpha mask in a version-5 header, as editors write
// pictures with transparency: a green pixel of alpha 64.
std::vector<uint8_t> DibWithAlpha() {
  std::vector<uint8_t> b = DibHeader(124, 1, 1, 32, 3);
  const uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) b[size_t(40 + 4 * i + k)] = uint8_t(masks[i] >> (8 * k));
  b.insert(b.end(), {0, 255, 0, 64});
  return b;
}

std::vector<uint8_t> TranslucentPng() {
  TPixels picture(3, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      *picture.PixelAt(x, y) = TBGRA{50, 100, uint8_t(200 + x), uint8_t(64 + y)};
  return test_support::PngFileBytes(picture);
}

class ForeignPicturesTest : public ClipboardDocumentTest {
 public:
  void TearDown() override {
    WriteClipboard({});
    ClipboardDocumentTest::TearDown();
  }
  // Puts Content on the clipboard as another program would, then reads it.
  std::unique_ptr<TPixels> Paste(const TClipboardContent& content) {
    EXPECT_TRUE(WriteClipboard(content));
    Clipboard->Open();
    try {
      std::unique_ptr<TPixels> picture = ReadForeignPicture();
      Clipboard->Close();
      return picture;
    } catch (...) {
      Clipboard->Close();
      throw;
    }
  }
  // The message of Paste's refusal; '' when it pasted.
  std::string PasteError(const TClipboardContent& content) {
    try {
      Paste(content);
    } catch (const Exception& e) {
      return e.Message;
    }
    return "";
  }
};

// What opening Bytes as a file of Kind says.
std::string FileError(TFileKind kind, const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream.SetPosition(0);
  try {
    LoadPixelsFromStream(kind, stream);
  } catch (const Exception& e) {
    return e.Message;
  }
  return "";
}

TEST_F(ForeignPicturesTest, PngAndBitmapsPasteAsTheirFilesOpen) {
  if (!ClipboardAvailable()) GTEST_SKIP() << "no clipboard";
  std::unique_ptr<TPixels> png = Paste({{ClipboardPNGFormat, TranslucentPng()}});
  ASSERT_TRUE(png);
  ASSERT_EQ(png->Width, 3);
  ASSERT_EQ(png->Height, 2);
  EXPECT_EQ(png->GetPixel(2, 1), (TBGRA{50, 100, 202, 65}));  // straight alpha kept

  std::unique_ptr<TPixels> dib = Paste({{ClipboardDIBFormat, Dib24()}});
  ASSERT_TRUE(dib);
  ASSERT_EQ(dib->Width, 2);
  EXPECT_EQ(dib->GetPixel(0, 0), (TBGRA{0, 0, 255, 255}));
  EXPECT_EQ(dib->GetPixel(1, 0), (TBGRA{255, 0, 0, 255}));

  std::unique_ptr<TPixels> alpha = Paste({{ClipboardDIBFormat, DibWithAlpha()}});
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->GetPixel(0, 0), (TBGRA{0, 255, 0, 64}));

  // Both offered: the PNG, which keeps transparency, wins.
  png = Paste({{ClipboardDIBFormat, Dib24()}, {ClipboardPNGFormat, TranslucentPng()}});
  EXPECT_EQ(png->Width, 3);
  EXPECT_FALSE(Paste({}));
}

TEST_F(ForeignPicturesTest, DamagedAndOversizedPicturesAreRefusedWithTheReadersMessage) {
  if (!ClipboardAvailable()) GTEST_SKIP() << "no clipboard";
  std::vector<uint8_t> damagedPng = TranslucentPng();
  damagedPng[damagedPng.size() - 20] ^= 0x55;  // inside the image data: its check fails
  std::vector<uint8_t> cutPng = TranslucentPng();
  cutPng.resize(cutPng.size() - 20);
  std::vector<uint8_t> hugePng = TranslucentPng();
  hugePng.resize(33);  // signature and header only
  hugePng[16] = hugePng[20] = 0, hugePng[17] = hugePng[21] = 0x4E, hugePng[18] = hugePng[22] = 0x20;  // 20000
  const std::vector<uint8_t> hugeDib = DibHeader(40, 20000, 20000, 24, 0);
  std::vector<uint8_t> shortDib = Dib24();
  shortDib.resize(20);
  struct {
    const char* Name;
    TClipboardFormat Format;
    std::vector<uint8_t> Bytes;
    const char* Said;  // within the message
  } cases[] = {
      {"damaged PNG", ClipboardPNGFormat, damagedPng, ""},
      {"PNG cut short", ClipboardPNGFormat, cutPng, ""},
      {"PNG of 20000 x 20000", ClipboardPNGFormat, hugePng, ""},
      {"DIB of 20000 x 20000", ClipboardDIBFormat, hugeDib, "16384 x 16384"},
      {"DIB cut in its header", ClipboardDIBFormat, shortDib, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string error = PasteError({{c.Format, c.Bytes}});
    const std::string kind = c.Format == ClipboardPNGFormat ? "PNG" : "BMP";
    EXPECT_EQ(error.rfind(FormatText(txtPastePictureFailed, kind), 0), 0u) << error;
    EXPECT_NE(error.find(c.Said), std::string::npos) << error;
    // A PNG is refused in the words opening it as a file gives.
    if (c.Format == ClipboardPNGFormat) {
      EXPECT_NE(error.find(FileError(fkPNG, c.Bytes)), std::string::npos);
    }
  }

  // A damaged PNG beside a readable bitmap: the bitmap is pasted.
  std::unique_ptr<TPixels> picture = Paste({{ClipboardPNGFormat, damagedPng}, {ClipboardDIBFormat, Dib24()}});
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width, 2);

  // Pasting a refused picture as a document says so and adds nothing.
  ASSERT_TRUE(WriteClipboard({{ClipboardPNGFormat, damagedPng}}));
  const int32_t images = List->GetImageCount();
  try {
    List->PasteAsImages(TLoadOptions{0, 0, 0, false});
    ADD_FAILURE() << "pasted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message.rfind(FormatText(txtPastePictureFailed, "PNG"), 0), 0u) << e.Message;
  }
  EXPECT_EQ(List->GetImageCount(), images);
}

}  // namespace
