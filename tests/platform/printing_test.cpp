#include "platform/printing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "tests/support/own_temp_folder.h"

namespace {

std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int32_t PageCount(const std::string& pdf) {
  int32_t pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  return pages;
}

TEST(Printing, EachPictureFillsAPdfPageOfItsOwn) {
  const test_support::TOwnTempFolder folder;
  const std::string name = (folder / "printing_test.pdf").string();
  // A tall and a wide picture, and one without pixels that is left out.
  std::vector<uint8_t> tall(size_t(3) * 9 * 4, 0x80), wide(size_t(40) * 2 * 4, 0xFF);
  const std::vector<TPrintPicture> pictures = {{tall.data(), 3, 9}, {nullptr, 5, 5}, {wide.data(), 40, 2}};
  ASSERT_TRUE(PrintPictures(pictures, "Pictavo test", name));
  const std::string pdf = ReadAll(name);
  EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
  EXPECT_EQ(PageCount(pdf), 2);
  std::filesystem::remove(name);
  // Nothing to print is no job at all.
  EXPECT_FALSE(PrintPictures({{nullptr, 0, 0}}, "Pictavo test", name));
  EXPECT_FALSE(std::filesystem::exists(name));
}

}  // namespace
