// The classic look of the dialog group box and tab sheet: no themed drawing
// exists here; the group box's etched frame is broken by its caption, which
// is embossed when disabled; BodyTexture remakes a loose sheet's window only.
#include "widgets/xp_controls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "widgets/xp_themes.h"

namespace {

class XPControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    BindThemes();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 200);
  }
  // The box painted as a window paint does: erase, then paint.
  std::vector<uint8_t> Paint(TWinControl* box, TCanvas& canvas) {
    std::vector<uint8_t> bits(size_t(box->Width()) * size_t(box->Height()) * 4);
    canvas.SetSurface(TSurface{bits.data(), box->Width(), box->Height()});
    box->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas));
    box->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas));
    canvas.Flush();
    return bits;
  }
  // How many pixels of Rect have Color.
  // With Tolerance, pixels whose channels each lie that close count too:
  // text is smoothed, so small type may not reach its colour exactly.
  static int Count(TCanvas& canvas, const TRect& r, TColor color, int tolerance = 0) {
    const TColor want = ColorToRGB(color);
    int n = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x) {
        const TColor got = canvas.GetPixel(x, y);
        bool near = true;
        for (int shift = 0; shift < 24; shift += 8)
          near = near && std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) <= tolerance;
        n += near;
      }
    return n;
  }
  std::unique_ptr<TForm> Form;
};

// Even with a theme library bound, no desktop theme is active here: the
// group box and the tab sheet, its body texture on, paint as without one.
TEST_F(XPControlsTest, NothingIsThemedHere) {
  auto* box = new TXPGroupBox(Form.get());
  box->SetBounds(0, 0, 160, 80);
  box->SetCaption("Paper");
  box->SetParent(Form.get());
  auto* sheet = new TXPTabSheet(Form.get());
  sheet->SetBounds(0, 90, 120, 60);
  sheet->SetParent(Form.get());
  sheet->SetVisible(true);
  ASSERT_TRUE(sheet->BodyTexture());
  const bool wasBound = ThemesBound;
  ThemesBound = true;
  EXPECT_FALSE(IsThemed());
  TCanvas canvas;
  const std::vector<uint8_t> boundBox = Paint(box, canvas);
  const std::vector<uint8_t> boundSheet = Paint(sheet, canvas);
  EXPECT_EQ(canvas.GetPixel(60, 30), ColorToRGB(clBtnFace));  // no texture under the sheet's body
  UnbindThemes();
  EXPECT_EQ(Paint(box, canvas), boundBox);
  sheet->SetBodyTexture(false);
  EXPECT_EQ(Paint(sheet, canvas), boundSheet);
  ThemesBound = wasBound;
}

TEST_F(XPControlsTest, GroupBoxDrawsAnEtchedFrameBrokenByItsCaption) {
  auto* box = new TXPGroupBox(Form.get());
  box->SetBounds(0, 0, 160, 80);
  box->SetCaption("Paper");
  box->SetParent(Form.get());
  TCanvas canvas;
  auto bits = Paint(box, canvas);
  canvas.Font.Assign(box->Font());
  const int32_t h = canvas.TextHeight("0"), top = h / 2;
  const TRect caption = TXPGroupBox::CaptionRect(canvas.TextWidth("Paper"), h, true);

  // Left, right and bottom: shadow outside the highlight, all inside the box.
  EXPECT_EQ(canvas.GetPixel(0, 40), ColorToRGB(clBtnShadow));
  EXPECT_EQ(canvas.GetPixel(1, 40), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(canvas.GetPixel(158, 40), ColorToRGB(clBtnShadow));
  EXPECT_EQ(canvas.GetPixel(159, 40), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(canvas.GetPixel(80, 78), ColorToRGB(clBtnShadow));
  EXPECT_EQ(canvas.GetPixel(80, 79), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(canvas.GetPixel(80, 40), ColorToRGB(clBtnFace));
  // The top line runs up to the caption and goes on after it.
  EXPECT_EQ(canvas.GetPixel(3, top), ColorToRGB(clBtnShadow));
  EXPECT_EQ(canvas.GetPixel(caption.Right + 2, top), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Count(canvas, {caption.Left, top, caption.Right, top + 2}, clBtnShadow), 0);
  // The caption is drawn in the font's colour, without emboss.
  EXPECT_GT(Count(canvas, caption, box->Font()->GetColor(), 24), 0);
  EXPECT_EQ(Count(canvas, caption, clBtnHighlight), 0);
  EXPECT_EQ(caption.Left, 7);
  EXPECT_EQ(caption.Right, 7 + canvas.TextWidth("Paper") + 2);
  // An aligned child fills the box below the caption line and inside the
  // frame; the client rectangle itself stays the whole box.
  auto* child = new TCustomControl(Form.get());
  child->SetParent(box);
  child->SetAlign(alClient);
  EXPECT_EQ(child->BoundsRect(), (TRect{2, h + 2, 158, 78}));
  EXPECT_EQ(box->ClientRect(), (TRect{0, 0, 160, 80}));
}

// Read from the right, the caption breaks the top line seven pixels from the
// right end, and the line runs on from the left up to it.
TEST_F(XPControlsTest, ARightToLeftGroupBoxHasItsCaptionAtTheRight) {
  auto* box = new TXPGroupBox(Form.get());
  box->SetBounds(0, 0, 160, 80);
  box->SetCaption("Paper");
  box->SetParent(Form.get());
  Form->SetBiDiMode(bdRightToLeft);
  ASSERT_TRUE(box->UseRightToLeftAlignment());
  TCanvas canvas;
  auto bits = Paint(box, canvas);
  canvas.Font.Assign(box->Font());
  const int32_t h = canvas.TextHeight("0"), top = h / 2, width = canvas.TextWidth("Paper");
  const TRect caption = TXPGroupBox::CaptionRect(width, h, true, 160, true);
  EXPECT_EQ(caption.Right, 160 - 7);
  EXPECT_EQ(caption.Left, 160 - 7 - width - 2);
  EXPECT_EQ(canvas.GetPixel(caption.Left - 2, top), ColorToRGB(clBtnShadow));
  EXPECT_EQ(canvas.GetPixel(20, top), ColorToRGB(clBtnShadow));
  EXPECT_EQ(canvas.GetPixel(caption.Right + 2, top), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Count(canvas, {caption.Left, top, caption.Right, top + 2}, clBtnShadow), 0);
  EXPECT_GT(Count(canvas, caption, box->Font()->GetColor(), 24), 0);
  // Nothing of the caption at the left end, where it stands left to right.
  EXPECT_EQ(Count(canvas, {8, 0, 8 + width, h}, box->Font()->GetColor(), 24), 0);
}

TEST_F(XPControlsTest, DisabledCaptionIsEmbossedAndAFlatBoxHasOneLine) {
  auto* box = new TXPGroupBox(Form.get());
  box->SetBounds(0, 0, 160, 80);
  box->SetCaption("Paper");
  box->SetParent(Form.get());
  box->SetEnabled(false);
  TCanvas canvas;
  auto bits = Paint(box, canvas);
  canvas.Font.Assign(box->Font());
  const int32_t h = canvas.TextHeight("0");
  TRect caption = TXPGroupBox::CaptionRect(canvas.TextWidth("Paper"), h, true);
  caption.Right += 2;
  caption.Bottom += 2;
  EXPECT_GT(Count(canvas, caption, clBtnHighlight), 0);
  EXPECT_GT(Count(canvas, caption, clBtnShadow), 0);
  EXPECT_EQ(Count(canvas, caption, box->Font()->GetColor(), 24), 0);

  auto* flat = new TXPGroupBox(Form.get());
  flat->SetBounds(0, 0, 120, 60);
  flat->Ctl3D = false;
  flat->SetParent(Form.get());
  TCanvas flatCanvas;
  auto flatBits = Paint(flat, flatCanvas);
  EXPECT_EQ(flatCanvas.GetPixel(0, 30), ColorToRGB(clWindowFrame));
  EXPECT_EQ(flatCanvas.GetPixel(1, 30), ColorToRGB(clBtnFace));
  EXPECT_EQ(flatCanvas.GetPixel(119, 30), ColorToRGB(clWindowFrame));
  // Without a caption the top line is broken for none: it runs across.
  flatCanvas.Font.Assign(flat->Font());
  EXPECT_EQ(flatCanvas.GetPixel(10, flatCanvas.TextHeight("0") / 2), ColorToRGB(clWindowFrame));
}

TEST_F(XPControlsTest, BodyTextureRemakesALooseSheetsWindowOnly) {
  auto* loose = new TXPTabSheet(Form.get());
  loose->SetParent(Form.get());
  loose->SetVisible(true);
  Form->Show();
  Application->ProcessMessages();
  EXPECT_TRUE(loose->BodyTexture());
  HWND before = loose->Handle();
  loose->SetBodyTexture(true);
  EXPECT_EQ(loose->WindowHandle(), before);
  loose->SetBodyTexture(false);
  EXPECT_FALSE(loose->BodyTexture());
  EXPECT_NE(loose->Handle(), before);

  auto* pages = new TPageControl(Form.get());
  pages->SetParent(Form.get());
  auto* sheet = new TXPTabSheet(Form.get());
  sheet->SetPageControl(pages);
  Application->ProcessMessages();
  HWND inPages = sheet->Handle();
  sheet->SetBodyTexture(false);
  EXPECT_EQ(sheet->WindowHandle(), inPages);
}

}  // namespace
