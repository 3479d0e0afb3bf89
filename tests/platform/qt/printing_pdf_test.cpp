// A picture printed into a PDF file keeps every pixel: the page's image is
// stored compressed without loss, never as JPEG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/printing.h"

namespace {

std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The data of the file's first colour image stream, inflated; '' when there
// is none or it is not stored with the lossless filter.
std::string FirstImageData(const std::string& pdf, std::string& dictionary) {
  size_t image = 0, open = 0, stream = 0;
  for (image = pdf.find("/Subtype /Image"); image != std::string::npos;
       image = pdf.find("/Subtype /Image", image + 1)) {
    open = pdf.rfind("<<", image), stream = pdf.find("stream", image);
    if (open == std::string::npos || stream == std::string::npos) return "";
    dictionary = pdf.substr(open, stream - open);
    if (dictionary.find("/DeviceRGB") != std::string::npos) break;  // not a mask
  }
  if (image == std::string::npos || dictionary.find("/FlateDecode") == std::string::npos) return "";
  size_t start = stream + 6;
  if (pdf.compare(start, 2, "\r\n") == 0)
    start += 2;
  else if (pdf[start] == '\n')
    ++start;
  const size_t end = pdf.find("endstream", start);
  if (end == std::string::npos) return "";
  // qUncompress wants the inflated size in front, big-endian; a generous one will do.
  QByteArray packed;
  const uint32_t room = 1u << 20;
  for (int shift = 24; shift >= 0; shift -= 8) packed.append(char((room >> shift) & 0xFF));
  packed.append(pdf.data() + start, qsizetype(end - start));
  const QByteArray inflated = qUncompress(packed);
  return std::string(inflated.constData(), size_t(inflated.size()));
}

TEST(PrintingPdf, APictureGoesIntoThePdfPixelForPixel) {
  const std::string name = (std::filesystem::temp_directory_path() /
                            ("pictavo_printing_pdf_" + std::to_string(::getpid()) + ".pdf"))
                               .string();
  std::filesystem::remove(name);
  auto saved = SetPrintDialogResponder([&](TPrintChoice& choice) {
    choice.OutputFileName = name;
    return true;
  });
  // Pixel art: every pixel its own opaque colour, rows bottom-up as given.
  const int32_t w = 24, h = 16;
  std::vector<uint8_t> bits(size_t(w) * h * 4);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = &bits[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(x * 10), p[1] = uint8_t(y * 15), p[2] = uint8_t((x ^ y) * 9), p[3] = 255;
    }
  TPrintChoice choice;
  ASSERT_EQ(PrintPictures({{bits.data(), w, h}}, "Pictavo test", choice), TPrintResult::Printed);
  SetPrintDialogResponder(saved);
  const std::string pdf = ReadAll(name);
  std::filesystem::remove(name);
  EXPECT_EQ(pdf.find("/DCTDecode"), std::string::npos) << "the picture is stored as JPEG";
  std::string dictionary;
  const std::string data = FirstImageData(pdf, dictionary);
  ASSERT_EQ(data.size(), size_t(w) * h * 3) << dictionary;
  // Top-down red, green, blue.
  int32_t wrong = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = &bits[(size_t(h - 1 - y) * w + x) * 4];
      const char* q = &data[(size_t(y) * w + x) * 3];
      wrong += uint8_t(q[0]) != p[2] || uint8_t(q[1]) != p[1] || uint8_t(q[2]) != p[0];
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
