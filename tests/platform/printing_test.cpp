/*
 * Drives the print path without a real dialog: the fixture installs a responder that records the
 * choice it is offered, names a PDF in the test's own folder and accepts or cancels. PrintPictures
 * then writes that file, and the tests read its raw bytes back to count pages and list image
 * widths. Because the same file name serves each job, it is removed between jobs, so that its
 * presence tells about the latest job alone. The page order is also checked directly through
 * PrintedPageOrder, with no job or file.
 */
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

// A file that is missing or can't be opened gives an empty string, so the caller's expectations
// fail instead of an exception being thrown.
std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The search text also matches the page tree's "/Type /Pages", so twelve characters are compared
// to leave that node out. This needs page objects written uncompressed and with exactly this
// spacing.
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
    // The responder captures this fixture, so TearDown must put the previous one back before the
    // fixture is destroyed.
    Saved = SetPrintDialogResponder([this](TPrintChoice& choice) {
      // Copied before the file name is overwritten, so that tests see what the dialog started
      // with.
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
  // Must stay below Folder: members are initialized in declaration order.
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
  // The responder still fills in a file name, so only its answer can keep the file from being
  // written.
  Answer = false;
  EXPECT_EQ(PrintPictures({{pixels.data(), 4, 4}}, "Pictavo test", choice), TPrintResult::Cancelled);
  EXPECT_FALSE(std::filesystem::exists(Name));
  if (PrinterAvailable())
    EXPECT_EQ(Offered.OutputFileName, "") << "a printer is the first choice";
  else
    EXPECT_EQ(Offered.OutputFileName, "/somewhere/Untitled 1.pdf");
}

TEST_F(Printing, PagesMadeAfterTheDialogAreMadeOnlyForAJobItLetsThrough) {
  std::vector<uint8_t> pixels(size_t(4) * 4 * 4, 0x40);
  int32_t made = 0;
  auto pages = [&] {
    ++made;
    // Two pages whatever count was announced, which makes the job of three below a mismatch.
    return std::vector<TPrintPicture>(2, TPrintPicture{pixels.data(), 4, 4});
  };
  TPrintChoice choice;
  Answer = false;
  EXPECT_EQ(PrintPictures(2, pages, "Pictavo test", choice), TPrintResult::Cancelled);
  EXPECT_EQ(made, 0);
  Answer = true;
  ASSERT_EQ(PrintPictures(2, pages, "Pictavo test", choice), TPrintResult::Printed);
  // One call delivers both pages; it is not made once per page.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(PageCount(ReadAll(Name)), 2);
  std::filesystem::remove(Name);
  // Pages that are not the job's announced: nothing is printed.
  EXPECT_EQ(PrintPictures(3, pages, "Pictavo test", choice), TPrintResult::Failed);
  EXPECT_FALSE(std::filesystem::exists(Name));
}

// The widths of the pictures in the order the PDF file draws them.
std::vector<int32_t> ImageWidths(const std::string& pdf) {
  std::vector<int32_t> widths;
  // Eight characters after the seven of the key are enough, as stoi stops at the first non-digit:
  // "40 /Heig" gives 40. A transparency mask has a width of its own and would be listed too.
  for (size_t at = pdf.find("/Width "); at != std::string::npos; at = pdf.find("/Width ", at + 1))
    widths.push_back(std::stoi(pdf.substr(at + 7, 8)));
  return widths;
}

TEST(PrintedPageOrder, FollowsTheRangesOrderAndCopiesOfTheDialog) {
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> Ranges;
    int32_t Copies;
    bool Collate, Reverse, PrinterMakesCopies;
    std::vector<int32_t> Expected;
  };
  // Ranges count from 1 and include both ends, while the expected pages count from 0: {2, 3} gives
  // {1, 2}. No ranges means the whole job.
  const Case cases[] = {
      {{}, 1, true, false, false, {0, 1, 2, 3}},
      {{{2, 3}}, 1, true, false, false, {1, 2}},
      {{{3, 9}}, 1, true, false, false, {2, 3}},          // a range past the end stops there
      {{{4, 4}, {1, 1}}, 1, true, false, false, {0, 3}},  // pages keep their own order
      {{{5, 6}}, 1, true, false, false, {}},              // nothing of the job
      {{}, 1, true, true, false, {3, 2, 1, 0}},
      {{{1, 2}}, 2, true, false, false, {0, 1, 0, 1}},
      {{{1, 2}}, 2, false, false, false, {0, 0, 1, 1}},
      {{{1, 2}}, 2, false, true, false, {1, 1, 0, 0}},
      {{{1, 2}}, 3, true, false, true, {0, 1}},  // the printer makes the copies
  };
  for (const Case& c : cases) {
    TPrintChoice choice;
    choice.PageRanges = c.Ranges;
    choice.Copies = c.Copies;
    choice.Collate = c.Collate;
    choice.Reverse = c.Reverse;
    EXPECT_EQ(PrintedPageOrder(4, choice, c.PrinterMakesCopies), c.Expected)
        << c.Ranges.size() << " ranges, " << c.Copies << " copies, reverse " << c.Reverse;
  }
}

TEST_F(Printing, APdfFileHoldsThePagesTheDialogChose) {
  // Four pictures told apart by their widths.
  std::vector<std::vector<uint8_t>> pixels;
  std::vector<TPrintPicture> pictures;
  for (int32_t w = 1; w <= 4; ++w)
    pixels.emplace_back(size_t(w) * 3 * 4, 0xFF);  // opaque: no mask of their own
  // Each width equals the page's number counted from 1, so the widths read back are page numbers.
  for (int32_t w = 1; w <= 4; ++w) pictures.push_back({pixels[size_t(w - 1)].data(), w, 3});
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> Ranges;
    int32_t Copies;
    bool Reverse;
    std::vector<int32_t> Widths;
  };
  const Case cases[] = {
      {{{2, 3}}, 1, false, {2, 3}},
      {{{2, 3}}, 1, true, {3, 2}},
      {{{4, 4}}, 2, false, {4, 4}},
  };
  for (const Case& c : cases) {
    // Takes the place of the fixture's responder; the returned one is dropped, since TearDown
    // restores Saved anyway.
    SetPrintDialogResponder([&](TPrintChoice& choice) {
      choice.OutputFileName = Name;
      choice.PageRanges = c.Ranges;
      choice.Copies = c.Copies;
      choice.Reverse = c.Reverse;
      return true;
    });
    TPrintChoice choice;
    ASSERT_EQ(PrintPictures(pictures, "Pictavo test", choice), TPrintResult::Printed);
    // The dialog's choices come back to the caller through the same object.
    EXPECT_EQ(choice.PageRanges, c.Ranges);
    const std::string pdf = ReadAll(Name);
    EXPECT_EQ(PageCount(pdf), int32_t(c.Widths.size()));
    EXPECT_EQ(ImageWidths(pdf), c.Widths) << c.Ranges.front().first << " to " << c.Ranges.front().second;
    std::filesystem::remove(Name);
  }
}

}  // namespace
