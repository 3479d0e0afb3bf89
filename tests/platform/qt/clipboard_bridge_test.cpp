// Pictures other programs put on the clipboard reach the program as their
// bytes, for its own readers: nothing is decoded by the toolkit. A BMP file
// arrives as the packed DIB it holds.
#include "platform/clipboard_bridge.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstdint>
#include <vector>

namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Puts Bytes on the clipboard under Mime, as another program does.
void Offer(const char* mime, const std::vector<uint8_t>& bytes) {
  auto* data = new QMimeData;
  data->setData(mime, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

std::vector<uint8_t> Read(TClipboardFormat format) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(ReadClipboardFormat(format, bytes));
  return bytes;
}

// A 1 x 1 24-bit DIB: its 40-byte header, then one padded row.
std::vector<uint8_t> PackedDib() {
  std::vector<uint8_t> d;
  Put32(d, 40), Put32(d, 1), Put32(d, 1), Put32(d, 1 | 24 << 16);
  d.resize(40, 0);
  d.insert(d.end(), {10, 20, 30, 0});
  return d;
}

// PackedDib as a BMP file whose pixels start Gap bytes after the header.
std::vector<uint8_t> BmpFile(uint32_t gap, uint32_t pixelsAt = 0) {
  const std::vector<uint8_t> dib = PackedDib();
  std::vector<uint8_t> f = {'B', 'M'};
  Put32(f, uint32_t(14 + dib.size() + gap)), Put32(f, 0), Put32(f, pixelsAt ? pixelsAt : 14 + 40 + gap);
  f.insert(f.end(), dib.begin(), dib.begin() + 40);
  f.insert(f.end(), gap, 0xEE);
  f.insert(f.end(), dib.begin() + 40, dib.end());
  return f;
}

TEST(ClipboardBridge, OtherProgramsPicturesArriveAsTheirBytes) {
  if (!ClipboardAvailable()) GTEST_SKIP() << "no clipboard";
  // A PNG, damaged or not, is handed on as it is, and only as a PNG.
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3};
  Offer("image/png", png);
  EXPECT_TRUE(ClipboardHasFormat(ClipboardPNGFormat));
  EXPECT_FALSE(ClipboardHasFormat(ClipboardDIBFormat));
  EXPECT_EQ(Read(ClipboardPNGFormat), png);

  // A BMP file becomes the packed DIB it holds: header and pixels, any gap
  // before the pixels left out; an offset that makes no sense keeps the rest
  // as it is, for the reader to judge.
  struct {
    const char* Name;
    std::vector<uint8_t> Offered, Expected;
  } bitmaps[] = {
      {"file", BmpFile(0), PackedDib()},
      {"file with a gap", BmpFile(10), PackedDib()},
      {"offset past the end", BmpFile(0, 1000), PackedDib()},
      {"offset inside the header", BmpFile(0, 20), PackedDib()},
      {"packed DIB", PackedDib(), PackedDib()},
      {"three bytes", {'B', 'M', 0}, {'B', 'M', 0}},
  };
  for (const auto& b : bitmaps) {
    SCOPED_TRACE(b.Name);
    Offer("image/bmp", b.Offered);
    EXPECT_TRUE(ClipboardHasFormat(ClipboardDIBFormat));
    EXPECT_EQ(Read(ClipboardDIBFormat), b.Expected);
  }

  // A picture only the toolkit could decode is not offered as one.
  auto* data = new QMimeData;
  data->setImageData(QImage(2, 2, QImage::Format_ARGB32));
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_FALSE(ClipboardHasFormat(ClipboardDIBFormat));
  std::vector<uint8_t> none;
  EXPECT_FALSE(ReadClipboardFormat(ClipboardDIBFormat, none));
  WriteClipboard({});
}

// The answers are kept between questions (each costs X round trips), so
// every change, ours or another program's, must reach them at once.
TEST(ClipboardBridge, AnswersFollowEveryChange) {
  if (!ClipboardAvailable()) GTEST_SKIP() << "no clipboard";
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G'};
  WriteClipboard({});
  EXPECT_FALSE(ClipboardHasFormat(ClipboardPNGFormat));
  Offer("image/png", png);
  EXPECT_TRUE(ClipboardHasFormat(ClipboardPNGFormat));
  WriteClipboardText("words");
  EXPECT_FALSE(ClipboardHasFormat(ClipboardPNGFormat));
  ASSERT_TRUE(WriteClipboard({{ClipboardPNGFormat, png}}));
  EXPECT_TRUE(ClipboardHasFormat(ClipboardPNGFormat));
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(ClipboardHasFormat(ClipboardPNGFormat));
}

// What the program puts there is shared, not copied: reading it back gives
// the very bytes (a copied phase of many frames is hundreds of megabytes),
// while another program asking through the toolkit gets them all the same.
TEST(ClipboardBridge, OurOwnDataIsSharedWithUsAndHandedToOthersWhole) {
  if (!ClipboardAvailable()) GTEST_SKIP() << "no clipboard";
  const TClipboardFormat own = RegisterClipboardFormat("Pictavo shared bytes test");
  const TClipboardBytes document = std::vector<uint8_t>{'Q', 'V', 'F', 0, 7, 0xFF};
  const TClipboardBytes png = {0x89, 'P', 'N', 'G'};
  ASSERT_TRUE(
      WriteClipboard({{own, document}, {ClipboardPNGFormat, png}, {ClipboardDIBFormat, PackedDib()}}));

  const TClipboardContent back = ReadClipboardContent();
  const TClipboardBytes* shared = nullptr;
  for (const auto& [format, bytes] : back)
    if (format == own) shared = &bytes;
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->data(), document.data());
  EXPECT_EQ(Read(own), document.ToVector());
  EXPECT_EQ(Read(ClipboardDIBFormat), PackedDib());

  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(offered, nullptr);
  for (const auto& [format, bytes] : {std::pair{own, document}, std::pair{ClipboardPNGFormat, png}}) {
    const QString mime = QString::fromStdString(ClipboardFormatMimeType(format));
    EXPECT_TRUE(offered->formats().contains(mime));
    const QByteArray given = offered->data(mime);
    EXPECT_EQ(std::vector<uint8_t>(given.begin(), given.end()), bytes.ToVector()) << mime.toStdString();
  }
  EXPECT_EQ(offered->data("image/bmp").size(), qsizetype(14 + PackedDib().size()));
  WriteClipboard({});
}

}  // namespace
