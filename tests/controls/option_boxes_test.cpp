// The combo boxes of the colour and text controls: the tolerance box clamps
// and rewrites on leaving, the size box converts at 96 and 120 pixels per
// inch, the zoom box clamps to its range, and the font box lists each family
// once and combines its TrueType mark with the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "brushes/editor.h"
#include "controls/color_tolerance_box.h"
#include "controls/text_boxes.h"
#include "controls/zoom_combo_box.h"
#include "controls_fixture.h"
#include "foundation/standard_folders.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/owner_draw_state.h"
#include "raster/pixels.h"
#include "tests/support/test_folders.h"

using namespace controls_test;

namespace {

// The font list's row drawing, called as the dropped list calls it.
class TRowDrawingFontBox : public TTextFontComboBox {
 public:
  using TTextFontComboBox::DrawItem;
  using TTextFontComboBox::TTextFontComboBox;
};

class OptionBoxesTest : public ControlsTest {
 protected:
  template <typename T>
  T* Make() {
    T* box = Put(new T(Form.get()), 220, 300, 120, 24);
    box->HandleNeeded();
    return box;
  }
  // What the user types into the edit part.
  static void Type(TLookupComboBox* box, const std::string& text) { box->EditPart()->SetText(text); }
};

TEST_F(OptionBoxesTest, ToleranceIsClampedAndRewrittenWhenTheFocusLeaves) {
  auto* box = Make<TColorToleranceComboBox>();
  EXPECT_EQ(box->ItemCount(), 10);
  EXPECT_EQ(box->Items()[9], "50%");
  EXPECT_EQ(box->Text(), "5%");
  Type(box, "120");
  EXPECT_EQ(Editor->ColorTolerance, 100);
  EXPECT_EQ(box->Text(), "120");  // kept as typed while editing
  box->FocusLeave();
  EXPECT_EQ(box->Text(), "100%");
  Type(box, "$1E");
  EXPECT_EQ(Editor->ColorTolerance, 30);
  Type(box, "abc");
  EXPECT_EQ(Editor->ColorTolerance, 30);
  Editor->SetColorTolerance(7);
  EXPECT_EQ(box->Text(), "7%");
  delete box;
}

TEST_F(OptionBoxesTest, SizesConvertAtTheScreenResolution) {
  auto* box = Make<TTextSizeComboBox>();
  EXPECT_EQ(box->ItemCount(), 19);
  struct TCase {
    int32_t PixelsPerInch;
    const char* Typed;
    int32_t Height;
  };
  for (const TCase c :
       {TCase{96, "16", -21}, TCase{96, "5000", -1365}, TCase{120, "16", -27}, TCase{96, "0", -1}}) {
    box->PixelsPerInch = c.PixelsPerInch;
    Type(box, c.Typed);
    EXPECT_EQ(Editor->TextAttr.Height, c.Height) << c.Typed << " at " << c.PixelsPerInch;
  }
  box->PixelsPerInch = 96;
  EXPECT_EQ(box->SizeOfHeight(-16), 12);
  // A cell height counts without its internal leading.
  const int32_t cell = box->SizeOfHeight(40);
  EXPECT_GT(cell, 0);
  EXPECT_LT(cell, box->SizeOfHeight(-40));
  delete box;
}

TEST_F(OptionBoxesTest, ZoomTakesAnyLevelWithinItsRange) {
  auto* box = Make<TZoomComboBox>();
  EXPECT_EQ(box->ItemCount(), 29);
  struct TCase {
    const char* Typed;
    int32_t Zoom;
  };
  for (const TCase c : {TCase{"150", 150}, TCase{"30000", 25600}, TCase{"3", 5}, TCase{"400%", 400}}) {
    Type(box, c.Typed);
    EXPECT_EQ(Area->Zoom, c.Zoom) << c.Typed;
  }
  Type(box, "zoom");
  EXPECT_EQ(Area->Zoom, 400);
  box->FocusLeave();
  EXPECT_EQ(box->Text(), "400%");
  delete box;
}

TEST_F(OptionBoxesTest, EachFontFamilyIsListedOnceAndChoosingOneSetsTheFont) {
  auto* box = Make<TTextFontComboBox>();
  ASSERT_GT(box->ItemCount(), 0);
  std::set<std::string> seen;
  for (std::string name : box->Items()) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(seen.insert(name).second) << name << " twice";
  }
  EXPECT_EQ(box->IsOutline.size(), size_t(box->ItemCount()));
  Type(box, box->Items()[0]);
  EXPECT_EQ(Editor->TextAttr.Name, box->Items()[0]);
  delete box;
}

// The TrueType mark shows on a light row as dark (AND) and on a highlighted
// dark row as light (the inverted mark ORed in), never as its own white box.
TEST_F(OptionBoxesTest, TheTrueTypeMarkIsCombinedWithTheRowBackground) {
  const std::string images = ImagesFolder;
  ImagesFolder = std::string(TestSourceDir()) + "/resources/Images/";
  FinalizeTextBoxes();
  const TPixels* mark = TrueTypeMark();
  ImagesFolder = images;
  ASSERT_NE(mark, nullptr);
  auto* box = Make<TRowDrawingFontBox>();
  ASSERT_GT(box->ItemCount(), 0);
  box->IsOutline[0] = true;
  const TColor window = GetSysColor(5), highlight = GetSysColor(13);
  SetSysColor(5, RGBColor(240, 224, 200));
  SetSysColor(13, RGBColor(10, 36, 106));
  const int32_t height = mark->Height + 4;
  TBitmap bitmap(160, height);
  TCanvas* canvas = bitmap.Canvas();
  const std::pair<uint8_t, TColor> cases[] = {{0, clWindow}, {odSelected, clHighlight}};
  for (const auto& [state, back] : cases) {
    box->DrawItem(0, {0, 0, 160, height}, state, canvas);
    const TColor b = ColorToRGB(back);
    int32_t wrong = 0;
    for (int32_t y = 0; y < mark->Height; ++y)
      for (int32_t x = 0; x < mark->Width; ++x) {
        const TBGRA m = *mark->PixelAt(x, y);
        const TColor want = state ? RGBColor(uint8_t(~m.R | GetRValue(b)), uint8_t(~m.G | GetGValue(b)),
                                             uint8_t(~m.B | GetBValue(b)))
                                  : RGBColor(uint8_t(m.R & GetRValue(b)), uint8_t(m.G & GetGValue(b)),
                                             uint8_t(m.B & GetBValue(b)));
        wrong += canvas->GetPixel(x, 2 + y) != want;
      }
    EXPECT_EQ(wrong, 0) << "of " << mark->Width * mark->Height << " mark pixels, state " << int(state);
  }
  SetSysColor(5, window);
  SetSysColor(13, highlight);
  delete box;
  FinalizeTextBoxes();
}

}  // namespace
