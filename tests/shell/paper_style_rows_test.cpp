// The rows of the paper style box as the dialog draws them, against stored
// pictures: the no-style row between its dashes in green, a style with its
// size in red, each chosen and not, in the open list and in the box itself.
// PICTAVO_UPDATE_GOLDENS=1 stores the current pictures anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "paper_fixture.h"
#include "platform/canvas.h"
#include "platform/combo_box.h"
#include "raster/display_pixels.h"

namespace {

using namespace paper_test;

using PaperStyleRowsTest = PaperTest;

std::string GoldenPath(const std::string& name) {
  return std::string(PICTAVO_SOURCE_DIR) + "/tests/shell/data/golden/" + name + ".raw";
}

void ExpectGolden(const TPixels& p, const std::string& name) {
  std::vector<uint8_t> actual;
  for (int32_t y = 0; y < p.Height; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(p.PixelAt(0, y));
    actual.insert(actual.end(), row, row + size_t(p.Width) * 4);
  }
  const std::string path = GoldenPath(name);
  const char* update = std::getenv("PICTAVO_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(actual.data()), std::streamsize(actual.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no stored picture " << path << " (run with PICTAVO_UPDATE_GOLDENS=1)";
  const std::vector<uint8_t> expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(expected.size(), actual.size()) << name;
  int32_t differing = 0, firstX = -1, firstY = -1;
  for (size_t i = 0; i < actual.size(); i += 4)
    if (std::memcmp(&actual[i], &expected[i], 4) != 0 && differing++ == 0) {
      firstX = int32_t(i / 4) % p.Width;
      firstY = int32_t(i / 4) / p.Width;
    }
  EXPECT_EQ(differing, 0) << name << ": " << differing << " pixels differ, the first at (" << firstX << ", "
                          << firstY << ")";
}

TEST_F(PaperStyleRowsTest, RowsLookAsStored) {
  struct TRow {
    int32_t Index;
    uint8_t State;
  };
  const TRow rows[] = {
      {0, 0},
      {0, odSelected},
      {1, 0},
      {1, odSelected},
      {12, 0},
      {1, odComboBoxEdit},
      {0, odComboBoxEdit | odSelected | odFocused},
  };
  // A list row of the dialog's style box: inside the list's one-pixel frame.
  const int32_t width = Form->StyleLookupComboBox->Width() - 2, height = Form->StyleLookupComboBox->ItemHeight();
  TDisplayPixels sheet(width, height * int32_t(std::size(rows)));
  sheet.Clear();
  TCanvas* canvas = sheet.Canvas();
  for (size_t i = 0; i < std::size(rows); ++i) {
    const TRect rect{0, int32_t(i) * height, width, int32_t(i + 1) * height};
    Form->StyleLookupComboBoxDrawItem(Form->StyleLookupComboBox, rows[i].Index, rect, rows[i].State, canvas);
  }
  canvas->Flush();
  // The dashes of the no-style row: 8 pixels at the middle, 4 in from the left, 12 from the right.
  const int32_t middle = height / 2;
  const TBGRA dash = *sheet.PixelAt(4, middle);
  EXPECT_GT(dash.G, dash.R);
  EXPECT_EQ(sheet.PixelAt(11, middle)->G, dash.G);
  EXPECT_NE(sheet.PixelAt(12, middle)->G, dash.G);
  EXPECT_EQ(sheet.PixelAt(width - 12, middle)->G, dash.G);
  EXPECT_NE(sheet.PixelAt(width - 4, middle)->G, dash.G);
  ExpectGolden(sheet, "paper_style_rows");
}

}  // namespace
