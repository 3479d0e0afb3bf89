#include "platform/printing.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

// The print dialog answered with a PDF file.
class Printing : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(Name);
    Saved = SetPrintDialogResponder([this](TPrintChoice& choice) {
      Offered = choice;
      choice.OutputFileName = Name;
      return Answer;
    });
  }
  void TearDown() override {
    SetPrintDialogResponder(Saved);
    std::filesystem::remove(Name);
  }
  // Of this test alone: tests run side by side, in this program and others.
  const test_support::TOwnTempFolder Folder;
  const std::string Name = (Folder / "printing.pdf").string();
  TPrintDialogResponder Saved;
  TPrintChoice Offered;
  bool Answer = true;
};

TEST_F(Printing, EachPictureFillsAPdfPageOfItsOwn) {
  // A tall and a wide picture, and one without pixels that is left out.
  std::vector<uint8_t> tall(size_t(3) * 9 * 4, 0x80), wide(size_t(40) * 2 * 4, 0xFF);
  const std::vector<TPrintPicture> pictures = {{tall.data(), 3, 9}, {nullptr, 5, 5}, {wide.data(), 40, 2}};
  TPrintChoice choice;
  ASSERT_EQ(PrintPictures(pictures, "Pictavo test", choice), TPrintResult::Printed);
  EXPECT_EQ(choice.OutputFileName, Name);
  const std::string pdf = ReadAll(Name);
  EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
  EXPECT_EQ(PageCount(pdf), 2);
  std::filesystem::remove(Name);
  // Nothing to print is no job at all.
  EXPECT_EQ(PrintPictures({{nullptr, 0, 0}}, "Pictavo test", choice), TPrintResult::Failed);
  EXPECT_FALSE(std::filesystem::exists(Name));
}

TEST_F(Printing, TheDialogStartsAtTheOfferedFileWithoutAPrinterAndCanBeCancelled) {
  std::vector<uint8_t> pixels(size_t(4) * 4 * 4, 0x40);
  TPrintChoice choice;
  choice.OutputFileName = "/somewhere/Untitled 1.pdf";
  Answer = false;
  EXPECT_EQ(PrintPictures({{pixels.data(), 4, 4}}, "Pictavo test", choice), TPrintResult::Cancelled);
  EXPECT_FALSE(std::filesystem::exists(Name));
  if (PrinterAvailable())
    EXPECT_EQ(Offered.OutputFileName, "") << "a printer is the first choice";
  else
    EXPECT_EQ(Offered.OutputFileName, "/somewhere/Untitled 1.pdf");
}

}  // namespace
