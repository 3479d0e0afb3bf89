/*
 * Checks the program's clipboard object against the system clipboard. Reading and writing need an
 * open bracket: Open and Close nest, and what was put in between reaches the system at the
 * outermost Close. A change notice is posted as a message, so the tests must run the message loop
 * with Pump before they count notices. Put and Get move text through TClipboardStream and rely on
 * the caller to hold the bracket open.
 */
#include "foundation/clipboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "platform/forms.h"

namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeTextTables();
    InitializeClipboard();
    // The order matters: the handler is connected first, Pump then uses up leftover notices, and
    // the count is set to 0 last so that they are not charged to this test.
    Clipboard->OnChange = MakeMethod(this, &ClipboardTest::Changed);
    Pump();  // notices of earlier tests
    Notices = 0;
  }
  void TearDown() override { FinalizeClipboard(); }

  void Changed(TObject* sender) {
    EXPECT_EQ(sender, Clipboard);
    ++Notices;
  }
  // Lets the message loop deliver what is posted.
  static void Pump() {
    // One pass could miss a message that arrives a moment later, so the queue is emptied five
    // times with short pauses.
    for (int i = 0; i < 5; ++i) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  static void Put(TClipboardFormat format, const std::string& text) {
    TClipboardStream stream;
    stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    stream.SaveToClipboard(format);
  }
  static std::string Get(TClipboardFormat format) {
    TClipboardStream stream;
    stream.LoadFromClipboard(format);
    std::string out(static_cast<size_t>(stream.GetSize()), '\0');
    // Skipped for an empty stream, which has no bytes to read.
    if (!out.empty()) stream.ReadBuffer(out.data(), static_cast<int32_t>(out.size()));
    return out;
  }

  int Notices = 0;
};

TEST_F(ClipboardTest, RegisteredFormatRoundTripsAndIsWrittenAtOnce) {
  TClipboardFormat images = RegisterClipboardFormat(txtImagesClipboardFormat);
  TClipboardFormat selection = RegisterClipboardFormat(txtSelectionClipboardFormat);
  // Windows numbers registered formats from 0xC000 upwards, which keeps them apart from the
  // predefined ones.
  EXPECT_GE(images, 0xC000u);
  EXPECT_NE(images, selection);
  EXPECT_EQ(RegisterClipboardFormat("PICTAVO IMAGES"), images);
  EXPECT_NE(ClipboardFormatMimeType(images), ClipboardFormatMimeType(selection));

  // The length is given because the text holds a zero byte: 5 + 1 + 4 + 1 = 11. Handling it as a C
  // string would cut it off after "chunk".
  std::string payload("chunk\0data\xff", 11);
  Clipboard->Open();
  Clipboard->Clear();
  Put(images, payload);
  Clipboard->Close();
  // On the platform's clipboard as soon as the bracket closes.
  EXPECT_TRUE(ClipboardHasFormat(images));
  EXPECT_FALSE(ClipboardHasFormat(selection));

  Clipboard->Open();
  EXPECT_TRUE(Clipboard->HasFormat(images));
  EXPECT_EQ(Get(images), payload);
  // A format that is not on the clipboard gives a null handle, not an exception.
  EXPECT_EQ(Clipboard->GetAsHandle(selection), nullptr);
  Clipboard->Close();
}

TEST_F(ClipboardTest, DIBTravelsAsBmpFile) {
  // A 1 x 1 24-bit packed DIB: header, one pixel row of 4 bytes.
  std::string dib(40 + 4, '\0');
  // Each header field is little-endian, so setting its low byte is enough: header size 40, width
  // 1, height 1, one plane and 24 bits a pixel. The pixel takes 3 bytes and its row is padded to
  // 4.
  dib[0] = 40;
  dib[4] = 1;
  dib[8] = 1;
  dib[12] = 1;
  dib[14] = 24;
  dib[40] = 'B';
  Clipboard->Open();
  Clipboard->Clear();
  Put(ClipboardDIBFormat, dib);
  Clipboard->Close();
  std::vector<uint8_t> file;
  ASSERT_TRUE(ReadClipboardFormat(ClipboardDIBFormat, file));
  // What comes back is 44 bytes, the packed DIB alone without the 14-byte header of a BMP file.
  EXPECT_EQ(file.size(), dib.size());
  Clipboard->Open();
  EXPECT_EQ(Get(ClipboardDIBFormat), dib);
  Clipboard->Close();
}

TEST_F(ClipboardTest, NestedBracketGivesOneNoticeAfterTheOutermostClose) {
  TClipboardFormat format = RegisterClipboardFormat("Pictavo Test Nested");
  Clipboard->Open();
  // The count is now 2, so the first Close below leaves the bracket open and writes nothing.
  Clipboard->Open();
  Clipboard->Clear();
  Put(format, "a");
  // The same format written twice keeps the later data and still counts as one change.
  Put(format, "b");
  Clipboard->Close();
  Pump();
  EXPECT_EQ(Notices, 0);
  EXPECT_FALSE(ClipboardHasFormat(format));  // not written before the outermost Close
  Clipboard->Close();
  EXPECT_EQ(Clipboard->GetOpenCount(), 0);
  EXPECT_EQ(Notices, 0);  // posted, delivered by the loop
  Pump();
  EXPECT_EQ(Notices, 1);
  Clipboard->Open();
  EXPECT_EQ(Get(format), "b");
  Clipboard->Close();
  Pump();
  EXPECT_EQ(Notices, 1);  // reading changes nothing
}

TEST_F(ClipboardTest, WritingWithoutClearKeepsTheOtherFormats) {
  TClipboardFormat first = RegisterClipboardFormat("Pictavo Test First");
  TClipboardFormat second = RegisterClipboardFormat("Pictavo Test Second");
  Clipboard->Open();
  Clipboard->Clear();
  Put(first, "1");
  Clipboard->Close();
  // No Clear in this bracket, so the format written by the previous one has to survive the second
  // write.
  Clipboard->Open();
  Put(second, "2");
  Clipboard->Close();
  Clipboard->Open();
  EXPECT_EQ(Get(first), "1");
  EXPECT_EQ(Get(second), "2");
  Clipboard->Close();
}

TEST_F(ClipboardTest, OtherProgramsChangesAndActivationNotify) {
  TClipboardFormat format = RegisterClipboardFormat("Pictavo Test Other");
  // Another owner takes the system clipboard, past this program's own
  // clipboard object, as another program's copy does.
  WriteClipboardText("copied elsewhere");
  Pump();
  EXPECT_EQ(Notices, 1);
  EXPECT_EQ(ReadClipboardText(), "copied elsewhere");
  // Tells the clipboard window that the program has become active. This gives a notice even though
  // the contents are the same as before.
  SendMessage(Clipboard->GetWindow(), WM_ACTIVATEAPP, 1, 0);
  Pump();
  EXPECT_EQ(Notices, 2);
  // Our own writes are not reported a second time through that path.
  ASSERT_TRUE(WriteClipboard({{format, {1, 2, 3}}}));
  Pump();
  EXPECT_EQ(Notices, 2);
}

TEST_F(ClipboardTest, ReadingOrWritingOutsideABracketRaises) {
  try {
    Clipboard->GetAsHandle(ClipboardDIBFormat);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(e.Message.find("Clipboard is not opened."), std::string::npos);
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  // The call fails before the block changes hands, so the block must be freed here. After a
  // successful call it would belong to the clipboard.
  EXPECT_THROW(Clipboard->SetAsHandle(ClipboardDIBFormat, block), Exception);
  GlobalFree(block);  // still the caller's
  TClipboardStream stream;
  stream.WriteBuffer("abcd", 4);
  EXPECT_THROW(stream.SaveToClipboard(ClipboardDIBFormat), Exception);  // the block is freed
  EXPECT_EQ(Clipboard->GetOpenCount(), 0);
  // The count must stay at 0. At -1 the next Open would not start a bracket.
  Clipboard->Close();  // unbalanced: nothing happens
  EXPECT_EQ(Clipboard->GetOpenCount(), 0);
}

TEST(ClipboardFormats, NamesAndTypes) {
  // An empty name is refused with 0, which is not a valid format number.
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  TClipboardFormat a = RegisterClipboardFormat("x y");
  TClipboardFormat b = RegisterClipboardFormat("x_y");
  // If the space were simply replaced by an underscore, both formats would share one type and
  // overwrite each other.
  EXPECT_NE(ClipboardFormatMimeType(a), ClipboardFormatMimeType(b));
  EXPECT_EQ(GetClipboardFormatName(a), "x y");
  EXPECT_EQ(ClipboardFormatMimeType(ClipboardDIBFormat), "image/bmp");
  // A number that was not registered gives an empty text. So does the name of the predefined DIB
  // format, though that one has a type.
  EXPECT_EQ(ClipboardFormatMimeType(0x9999), "");
  EXPECT_EQ(GetClipboardFormatName(ClipboardDIBFormat), "");
}

}  // namespace
