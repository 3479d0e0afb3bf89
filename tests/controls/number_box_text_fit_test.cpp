// The zoom and text size boxes are measured for their longest text: at
// their preferred width that text shows whole in the edit part, also with
// the whole of it chosen (the caret after its last character), as the zoom
// commands leave it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "controls/text_boxes.h"
#include "controls/zoom_combo_box.h"
#include "controls_fixture.h"
#include "platform/bitmap.h"
#include "widgets/window_services.h"

using namespace controls_test;

namespace {

// The first and one past the last column holding a dark pixel; (0, 0) when none.
struct TInk {
  int32_t Left = 0;
  int32_t Right = 0;
  int32_t Width() const { return Right - Left; }
};

TInk InkColumns(TBitmap& bitmap) {
  TInk ink;
  bool found = false;
  for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
      const TColor c = bitmap.Canvas()->GetPixel(x, y);
      if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) >= 3 * 128) continue;
      if (!found) ink.Left = x;
      found = true;
      ink.Right = x + 1;
      break;
    }
  return ink;
}

// Text drawn alone in Font, well away from any edge.
TInk ReferenceInk(const std::string& text, TFont* font) {
  TBitmap bitmap(200, 40, pf24bit);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush.SetStyle(bsSolid);
  canvas->Brush.SetColor(0xFFFFFF);
  canvas->FillRect({0, 0, 200, 40});
  canvas->Font.Assign(font);
  canvas->Font.SetColor(0);
  canvas->Brush.SetStyle(bsClear);
  canvas->TextOut(50, 10, text);
  return InkColumns(bitmap);
}

class NumberBoxTextFitTest : public ControlsTest {};

TEST_F(NumberBoxTextFitTest, TheLongestTextShowsWholeAtThePreferredWidth) {
  struct TCase {
    const char* Name;
    std::unique_ptr<TLookupComboBox> Box;
    std::unique_ptr<TLookupComboBoxFactory> Factory;
    std::string Longest;
  };
  TCase cases[] = {
      {"zoom", std::make_unique<TZoomComboBox>(Form.get()),
       std::make_unique<TZoomComboBoxFactory>(nullptr, "Zoom|Level", "Zoom"), "25600%"},
      {"text size", std::make_unique<TTextSizeComboBox>(Form.get()),
       std::make_unique<TTextSizeComboBoxFactory>(nullptr, "Shape|TextSize", "Size"), "1024"},
  };
  for (TCase& c : cases) {
    TLookupComboBox* box = c.Box.get();
    int32_t width = 0, height = 0;
    ASSERT_TRUE(c.Factory->GetPreferredSize(box, width, height));
    Put(box, 220, 300, width, height);
    box->HandleNeeded();
    // Chosen from the list as the zoom commands do: the whole text selected.
    box->AddItem(c.Longest);
    box->SetItemIndex(box->ItemCount() - 1);
    ASSERT_EQ(box->Text(), c.Longest) << c.Name;
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> shot(SnapshotControl(box->EditPart(), false));
    ASSERT_NE(shot, nullptr);
    const TInk shown = InkColumns(*shot);
    const TInk whole = ReferenceInk(c.Longest, box->EditPart()->Font());
    EXPECT_EQ(shown.Width(), whole.Width()) << c.Name << ": " << c.Longest << " is cut at width " << width;
    EXPECT_GT(shown.Left, 0) << c.Name << ": the text touches the edit's left end";
    EXPECT_LT(shown.Right, shot->GetWidth()) << c.Name << ": the text touches the edit's right end";
  }
}

}  // namespace
