// The colour box: the default palette, picking on each face, the model shared
// by all boxes, and the editor box bound to the editor's colour.
#include "canvas/color_box.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "brushes/editor.h"
#include "canvas/editor_color_box.h"
#include "foundation/texts/text_tables.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"

namespace {

class ColorBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeTextTables();
    InitializeForms();
    InitializeAppearance();
    InitializeEditor();
    InitializeColorBoxes();
  }
  void TearDown() override {
    Boxes.clear();
    FinalizeColorBoxes();
    FinalizeEditor();
  }
  template <typename TBox = TColorBox>
  TBox* Make() {
    auto box = std::make_unique<TBox>(nullptr);
    TBox* raw = box.get();
    Boxes.push_back(std::move(box));
    return raw;
  }
  static void Press(TColorBox* box, int32_t x, int32_t y) {
    box->MouseDown(mbLeft, TShiftState{ssLeft}, x, y);
  }
  static void Drag(TColorBox* box, int32_t x, int32_t y) { box->MouseMove(TShiftState{ssLeft}, x, y); }
  static void Release(TColorBox* box, int32_t x, int32_t y) { box->MouseUp(mbLeft, TShiftState{}, x, y); }

  struct TCounter {
    int32_t Count = 0;
    void Changed(TObject*) { ++Count; }
  };

  std::vector<std::unique_ptr<TColorBox>> Boxes;
};

testing::AssertionResult SameRGB(TRGBA actual, TRGBA expected) {
  if (actual.R == expected.R && actual.G == expected.G && actual.B == expected.B)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << int(actual.R) << ", " << int(actual.G) << ", "
                                     << int(actual.B) << "; want " << int(expected.R) << ", "
                                     << int(expected.G) << ", " << int(expected.B);
}

// The HSV face is made on a thread of its own while the units start. A face
// made there for another window colour is dropped and the first paint makes
// its own; the face made ahead must hold that face's bytes.
TEST_F(ColorBoxTest, HSVFaceMadeAheadHoldsTheBytesOfOneMadeOnFirstUse) {
  const TColor window = GetSysColor(5);
  auto faceBytes = [this] {
    auto* box = Make();
    box->SetColor(MakeRGBA(40, 200, 90, 255));
    TPixels client(ColorBoxFaceSize, ColorBoxFaceSize);
    box->PaintClient(&client);
    std::vector<TBGRA> bytes;
    if (box->Face)
      for (int32_t y = 0; y < box->Face->Height; ++y)
        bytes.insert(bytes.end(), box->Face->PixelAt(0, y), box->Face->PixelAt(0, y) + box->Face->Width);
    return bytes;
  };
  auto restart = [this] {
    Boxes.clear();
    FinalizeColorBoxes();
    InitializeColorBoxes();
  };
  SetSysColor(5, RGBColor(200, 30, 30));
  restart();
  SetSysColor(5, window);
  const std::vector<TBGRA> firstUse = faceBytes();
  ASSERT_FALSE(firstUse.empty());
  // Made for the window colour of the paint, not the one of the start.
  const TRGBA corner = ColorToRGBA(window, 255);
  EXPECT_EQ(firstUse[0], (TBGRA{corner.B, corner.G, corner.R, 255}));
  restart();
  EXPECT_TRUE(faceBytes() == firstUse) << "taken at once";
  restart();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(faceBytes() == firstUse) << "taken after the helper finished";
}

TEST_F(ColorBoxTest, PaletteHasItsShadesAndGreys) {
  const struct {
    int32_t Index;
    TRGBA Color;
  } cases[] = {
      {0, MakeRGBA(255, 224, 224, 255)},   {7, MakeRGBA(255, 0, 0, 255)},
      {15, MakeRGBA(47, 0, 0, 255)},       {72, MakeRGBA(152, 243, 0, 255)},
      {179, MakeRGBA(192, 128, 255, 255)}, {240, MakeRGBA(255, 255, 255, 255)},
      {255, MakeRGBA(0, 0, 0, 255)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameRGB(ColorBoxList->Palette[size_t(c.Index)], c.Color)) << "index " << c.Index;
    EXPECT_EQ(ColorBoxList->Palette[size_t(c.Index)].A, 255);
  }
  EXPECT_EQ(FindPaletteIndex(MakeRGBA(255, 0, 0, 17)), 7);
  EXPECT_EQ(FindPaletteIndex(MakeRGBA(1, 2, 3, 255)), -1);
}

TEST_F(ColorBoxTest, NewBoxIsOpaqueRedAndIgnoresAlphaOnlyChanges) {
  TColorBox* box = Make();
  EXPECT_TRUE(SameRGB(box->ColorRGB, MakeRGBA(255, 0, 0, 255)));
  EXPECT_EQ(box->ColorHSV.H, 0);
  EXPECT_EQ(box->PaletteIndex, 7);
  EXPECT_EQ(box->Model, cmHSV);
  EXPECT_EQ(box->Width(), 128);
  TCounter counter;
  box->OnChange = MakeMethod(&counter, &TCounter::Changed);
  box->SetColor(MakeRGBA(255, 0, 0, 10));
  EXPECT_EQ(counter.Count, 0);
  EXPECT_EQ(box->ColorRGB.A, 255);
  box->SetColor(MakeRGBA(1, 2, 3, 10));
  EXPECT_EQ(counter.Count, 1);
  EXPECT_EQ(box->ColorRGB.A, 255);
  EXPECT_EQ(box->ColorHSV.A, 255);
  EXPECT_EQ(box->PaletteIndex, -1);  // not the palette face
}

// Presses on each face, from a starting colour, and the colour they pick.
TEST_F(ColorBoxTest, PressesPickTheFaceColours) {
  const struct {
    const char* What;
    TColorModel Model;
    TRGBA Start;
    int32_t X, Y;
    TRGBA RGB;       // expected red, green, blue
    int32_t Handle;  // RGB handle or HSV part left after the press
  } cases[] = {
      {"palette cell 7", cmPalette, MakeRGBA(0, 0, 0, 255), 60, 4, MakeRGBA(255, 0, 0, 255), 0},
      {"palette left of and below the grid", cmPalette, MakeRGBA(0, 0, 0, 255), -20, 300,
       MakeRGBA(255, 255, 255, 255), 0},
      {"palette right of and above the grid", cmPalette, MakeRGBA(0, 0, 0, 255), 300, -5,
       MakeRGBA(47, 0, 0, 255), 0},
      // Black: all seven handles at the centre; the colour point is the last.
      {"rgb black near the centre", cmRGB, MakeRGBA(0, 0, 0, 255), 66, 63, MakeRGBA(0, 0, 0, 255), 7},
      // Up the red axis beyond its handle: red := 54 / 62 of full.
      {"rgb red axis", cmRGB, MakeRGBA(0, 0, 0, 255), 64, 10, MakeRGBA(222, 0, 0, 255), 1},
      // The red-green face: red 0.992, green 0.5 (half rounds to even).
      {"rgb red-green face", cmRGB, MakeRGBA(0, 0, 0, 255), 64 + 27, 64 - 46, MakeRGBA(253, 128, 0, 255), 4},
      {"hsv white corner", cmHSV, MakeRGBA(255, 0, 0, 255), 27, 86, MakeRGBA(255, 255, 255, 255), 2},
      {"hsv black corner", cmHSV, MakeRGBA(255, 0, 0, 255), 101, 86, MakeRGBA(0, 0, 0, 255), 2},
      {"hsv apex", cmHSV, MakeRGBA(128, 128, 128, 255), 64, 20, MakeRGBA(255, 0, 0, 255), 2},
      // The ring straight right of the centre: a quarter of the hue wheel.
      {"hsv ring right", cmHSV, MakeRGBA(255, 0, 0, 255), 119, 64, HSVAToRGBA(MakeHSVA(64, 255, 255, 255)),
       1},
      {"hsv far below the base", cmHSV, MakeRGBA(255, 0, 0, 255), 64, 127, MakeRGBA(255, 0, 0, 255), 0},
  };
  for (const auto& c : cases) {
    ColorBoxList->SetModel(c.Model);
    TColorBox* box = Make();
    box->SetColor(c.Start);
    Press(box, c.X, c.Y);
    EXPECT_TRUE(SameRGB(box->ColorRGB, c.RGB)) << c.What;
    EXPECT_EQ(c.Model == cmRGB ? box->RGBHandle : (c.Model == cmHSV ? box->HSVPart : 0), c.Handle) << c.What;
    Release(box, c.X, c.Y);
    EXPECT_EQ(box->RGBHandle + box->HSVPart, 0) << c.What;
  }
}

TEST_F(ColorBoxTest, HSVRingSetsOnlyTheHueAndDragsAreClamped) {
  TColorBox* box = Make();
  box->SetColor(MakeRGBA(100, 100, 100, 255));
  TCounter counter;
  box->OnChange = MakeMethod(&counter, &TCounter::Changed);
  Press(box, 119, 64);
  EXPECT_TRUE(SameRGB(box->ColorRGB, MakeRGBA(100, 100, 100, 255)));  // a grey stays grey
  EXPECT_EQ(box->ColorHSV.H, 64);
  EXPECT_EQ(counter.Count, 1);  // but the hue changed
  // The ring drag follows the angle anywhere: straight down is half a turn.
  Drag(box, 64, 400);
  EXPECT_EQ(box->ColorHSV.H, 128);
  Release(box, 64, 400);

  // A triangle drag started inside may leave it; the values are clamped.
  box->SetColorHSV(MakeHSVA(0, 128, 128, 255));
  Press(box, 64, 64);
  ASSERT_EQ(box->HSVPart, 2);
  Drag(box, 64, 1000);  // far below the base
  EXPECT_EQ(box->ColorHSV.S, 0);
  Drag(box, -1000, 20);  // far beyond the white edge
  EXPECT_EQ(box->ColorHSV.V, 255);
  EXPECT_EQ(box->ColorHSV.S, 0);
}

TEST_F(ColorBoxTest, ColourPointDragMovesOneChannelByAQuarter) {
  ColorBoxList->SetModel(cmRGB);
  TColorBox* box = Make();
  box->SetColor(MakeRGBA(128, 128, 128, 255));
  // The colour point: the centre plus half of every axis, (64, 64 - 0.5).
  Press(box, 64, 64);
  ASSERT_EQ(box->RGBHandle, 7);
  EXPECT_TRUE(SameRGB(box->ColorRGB, MakeRGBA(128, 128, 128, 255)));
  Drag(box, 64, 65);  // below the 0.05 threshold on every channel
  EXPECT_TRUE(SameRGB(box->ColorRGB, MakeRGBA(128, 128, 128, 255)));
  // Straight up is along the red axis: red grows by a quarter of 20 / 62.
  Drag(box, 64, 44);
  EXPECT_EQ(box->ColorRGB.R, 128 + 21);  // Nearest(255 * 20 / 62 / 4)
  EXPECT_EQ(box->ColorRGB.G, 128);
  EXPECT_EQ(box->ColorRGB.B, 128);
}

TEST_F(ColorBoxTest, ModelIsSharedByEveryBox) {
  TColorBox* a = Make();
  TColorBox* b = Make();
  EXPECT_EQ(ColorBoxList->Count(), 2);
  std::vector<int32_t> flags;
  struct TRecorder {
    std::vector<int32_t>* Flags;
    void Changed(TObject*, int32_t f) { Flags->push_back(f); }
  } recorder{&flags};
  ColorBoxList->Changes->AddChangeHandler(MakeMethod(&recorder, &TRecorder::Changed));
  ColorBoxList->SetModel(cmHSV);  // the current one
  EXPECT_TRUE(flags.empty());
  a->SetColor(MakeRGBA(0, 0, 255, 255));
  b->SetColor(MakeRGBA(1, 2, 3, 255));
  ColorBoxList->SetModel(cmPalette);
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(flags[0], cbModel);
  EXPECT_EQ(a->Model, cmPalette);
  EXPECT_EQ(b->Model, cmPalette);
  EXPECT_EQ(a->PaletteIndex, FindPaletteIndex(MakeRGBA(0, 0, 255, 255)));
  EXPECT_EQ(b->PaletteIndex, -1);
  Boxes.pop_back();
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[1], cbBoxes);
  EXPECT_EQ(ColorBoxList->Count(), 1);
  ColorBoxList->Changes->RemoveChangeHandler(MakeMethod(&recorder, &TRecorder::Changed));
}

TEST_F(ColorBoxTest, FacesShowTheColourMarks) {
  TPixels buffer(128, 128);
  auto paint = [&](TColorBox* box) {
    buffer.Fill(MakeRGBA(0, 0, 0, 255));  // a widget's buffer is opaque
    box->PaintClient(&buffer);
    return box->FaceValid;
  };
  ColorBoxList->SetModel(cmPalette);
  TColorBox* box = Make();
  EXPECT_TRUE(paint(box));
  // The marked cell 7 is flat red; cell 8's top-left corner carries the bevel.
  EXPECT_EQ(*buffer.PixelAt(60, 4), MakePixel(255, 0, 0, 255));
  EXPECT_EQ(*buffer.PixelAt(56, 0), MakePixel(255, 0, 0, 255));
  const TRGBA dark = ColorBoxList->Palette[8];
  EXPECT_GT(buffer.PixelAt(64, 0)->R, dark.R);  // lightened top edge of cell 8
  box->SetColor(MakeRGBA(1, 2, 3, 255));
  EXPECT_FALSE(box->FaceValid);
  paint(box);
  EXPECT_NE(*buffer.PixelAt(56, 0), MakePixel(255, 0, 0, 255));  // the cell has its bevel again

  // The HSV face: red ring at the top, the triangle's apex in the hue.
  box->SetModel(cmHSV);
  box->SetColor(MakeRGBA(0, 255, 0, 255));
  paint(box);
  const TBGRA top = *buffer.PixelAt(64, 9);
  EXPECT_GT(top.R, 200);
  EXPECT_LT(top.G, 60);
  // Green's hue points down and right; three quarters of the way from the
  // base to the apex the triangle is mostly the hue.
  const TBGRA apex = *buffer.PixelAt(88, 78);
  EXPECT_GT(apex.G, 200);
  EXPECT_LT(apex.R, 80);
}

// Inside the triangle every point shows the colour a press there picks: at
// the centre and around it, for the primary hues (whose shades the linear
// blend of the triangle's corners gives exactly).
TEST_F(ColorBoxTest, TriangleShowsTheColoursItsPressesPick) {
  const TRGBA hues[] = {MakeRGBA(0, 0, 255, 255), MakeRGBA(255, 0, 0, 255), MakeRGBA(0, 255, 0, 255)};
  // Well inside the triangle at any hue: its inscribed circle has a radius of 22.
  const TPoint points[] = {{64, 64}, {78, 64}, {50, 64}, {64, 50}, {64, 78}, {74, 74}, {54, 56}};
  TPixels face(128, 128);
  for (const TRGBA hue : hues) {
    TColorBox* box = Make();
    box->SetColor(hue);
    face.Fill(MakeRGBA(0, 0, 0, 255));
    box->PaintClient(&face);
    for (const TPoint p : points) {
      const TRGBA shown = PixelToRGBA(*face.PixelAt(p.X, p.Y));
      box->SetColor(hue);
      Press(box, p.X, p.Y);
      ASSERT_EQ(box->HSVPart, 2) << p.X << "," << p.Y;
      const TRGBA picked = box->ColorRGB;
      Release(box, p.X, p.Y);
      EXPECT_NEAR(shown.R, picked.R, 6)
          << "hue " << int(hue.R) << "," << int(hue.G) << "," << int(hue.B) << " at " << p.X << "," << p.Y;
      EXPECT_NEAR(shown.G, picked.G, 6) << "at " << p.X << "," << p.Y;
      EXPECT_NEAR(shown.B, picked.B, 6) << "at " << p.X << "," << p.Y;
    }
  }
}

TEST_F(ColorBoxTest, EditorBoxFollowsTheEditorAndKeepsItsAlpha) {
  Editor->SetColor(MakeRGBA(10, 20, 30, 99));
  auto* box = Make<TEditorColorBox>();
  EXPECT_TRUE(SameRGB(box->ColorRGB, MakeRGBA(10, 20, 30, 255)));
  Editor->SetColor(MakeRGBA(200, 100, 0, 99));
  EXPECT_TRUE(SameRGB(box->ColorRGB, MakeRGBA(200, 100, 0, 255)));
  Editor->SetColorHSV(MakeHSVA(64, 255, 255, 99));
  EXPECT_EQ(box->ColorHSV.H, 64);

  // The HSV face sends HSV, keeping the editor's alpha.
  Press(box, 64, 9);  // the ring at the top: hue 0
  EXPECT_EQ(Editor->ColorHSV.H, 0);
  EXPECT_TRUE(Editor->IsColorHSV);
  EXPECT_EQ(Editor->Color.A, 99);
  Release(box, 64, 9);

  // The palette face sends RGB.
  ColorBoxList->SetModel(cmPalette);
  Press(box, 4, 124);  // cell 240, white
  EXPECT_FALSE(Editor->IsColorHSV);
  EXPECT_TRUE(SameRGB(Editor->Color, MakeRGBA(255, 255, 255, 255)));
  EXPECT_EQ(Editor->Color.A, 99);
}

}  // namespace
