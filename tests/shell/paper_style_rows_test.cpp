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
#include "tests/support/stored_pictures.h"
#include "tests/support/test_folders.h"

namespace {

using namespace paper_test;

using PaperStyleRowsTest = PaperTest;

std::string GoldenPath(const std::string& name) {
  return std::string(TestSourceDir()) + "/tests/shell/data/golden/" + name + ".raw";
}

void ExpectGolden(const TPixels& p, const std::string& name) {
  test_support::ExpectStoredPicture(p, GoldenPath(name), name);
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
  const int32_t width = Form->StyleLookupComboBox->Width() - 2,
                height = Form->StyleLookupComboBox->ItemHeight();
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
