// Nib size controls and the density box: sizes from drag offsets, the wheel
// at the ends, the file nib left alone, stored button sizes clamped, and the
// density typed, clamped and shown again.
#include "brush_fixture.h"
#include "brushes/editor.h"
#include "brushes/file_nib.h"
#include "brushes/pen_nibs.h"
#include "controls/nib_size_button.h"
#include "controls/nib_size_chooser.h"
#include "controls/nib_size_spin.h"
#include "controls/random_density_box.h"
#include "foundation/settings_data.h"

using namespace brush_test;

namespace {

// Each test starts with the pencil as the current nib at size 10. Pencil only points at the
// brush's own nib and is not owned here, so nothing deletes it.
class NibSizeTest : public BrushControlsTest {
 protected:
  void SetUp() override {
    BrushControlsTest::SetUp();
    Pencil = static_cast<TPenNib*>(GetBrush(bkPencil).Nib);
    Editor->SetPainter(GetBrush(bkPencil).Painter);
    Editor->SetNib(Pencil);
    Pencil->SetSize(10);
  }
  TPenNib* Pencil = nullptr;
};

TEST_F(NibSizeTest, SizeFromOffsetIsTheDiameterReachingThePointer) {
  // Straight along an axis the size is twice the distance less one, so 50 gives 99 in either
  // direction. The diagonal (35, 35) is about 49.5 away and gives 98. No offset at all still gives
  // 1, so a size never drops to zero.
  const std::tuple<int32_t, int32_t, int32_t> cases[] = {{0, 0, 1}, {50, 0, 99}, {35, 35, 98}, {0, -50, 99},
                                                         {1, 0, 1}, {-3, 4, 10}, {10, 4, 21}};
  for (auto [dx, dy, size] : cases) EXPECT_EQ(SizeFromOffset(dx, dy), size) << dx << "," << dy;
}

TEST_F(NibSizeTest, TheChooserDragsTheNibSizeAndTheWheelStopsAtTheEnds) {
  auto* chooser = PutOnHost(new TNibSizeChooser(Host), 0, 0, 120, 120);
  EXPECT_EQ(chooser->Size(), 10);
  // The chooser is 120 square, so (60, 60) is its middle: pressing there gives size 1. Moving to x
  // 85 is an offset of 25 and gives 2 * 25 - 1 = 49, applied to the pencil while the button is
  // still down.
  SendSyntheticMouse(chooser, smDown, {60, 60}, mbLeft);
  EXPECT_EQ(Pencil->Size, 1);
  SendSyntheticMouse(chooser, smMove, {85, 60}, mbLeft);
  EXPECT_EQ(Pencil->Size, 49);
  SendSyntheticMouse(chooser, smUp, {85, 60}, mbLeft);
  EXPECT_FALSE(chooser->IsDragging);
  EXPECT_EQ(chooser->Hint(), "49 pixels|Nib size: 49 pixels");
  Pencil->SetSize(100);
  EXPECT_EQ(chooser->Size(), 100);  // follows the editor
  // The wheel distance is in the high word, 120 for one notch. At 100 a notch up changes nothing.
  chooser->Perform(WM_MOUSEWHEEL, WPARAM(120) << 16, 0);
  EXPECT_EQ(Pencil->Size, 100);
  chooser->SetSize(1);
  // The cast to 16 bits keeps the minus sign of -120 from spreading into the bits above the high
  // word.
  chooser->Perform(WM_MOUSEWHEEL, WPARAM(uint16_t(-120)) << 16, 0);
  EXPECT_EQ(Pencil->Size, 1);
  EXPECT_EQ(chooser->Hint(), "1 pixel|Nib size: 1 pixel");
  delete chooser;
}

TEST_F(NibSizeTest, WithTheFileNibCurrentNothingReachesTheEditor) {
  auto* chooser = PutOnHost(new TNibSizeChooser(Host), 0, 0, 120, 120);
  auto* spin = PutOnHost(new TNibSizeSpin(Host), 0, 130, 80, 22);
  auto* button = PutOnHost(new TNibSizeButton(Host), 100, 130, 20, 20);
  button->SetSize(10);
  // A size button is checked while its own size equals that of the current nib, here 10 for both.
  EXPECT_TRUE(button->Checked());
  EXPECT_EQ(spin->Value(), 10);
  // From here on the values set in the controls reach neither the file nib nor the pencil. The
  // chooser and the spin also stop following each other, since they meet only through the editor.
  Editor->SetNib(FileNib);
  const int32_t fileSize = FileNib->Size;
  chooser->SetSize(40);
  spin->SetValue(60);
  EXPECT_EQ(FileNib->Size, fileSize);
  EXPECT_EQ(Pencil->Size, 10);
  EXPECT_EQ(chooser->Size(), 40);  // only their own display
  EXPECT_EQ(spin->Value(), 60);
  EXPECT_FALSE(button->Checked());
  Editor->SetNib(Pencil);
  // With the pencil back, one change goes from the spin to the nib and from there to the chooser.
  spin->SetValue(33);
  EXPECT_EQ(Pencil->Size, 33);
  EXPECT_EQ(chooser->Size(), 33);
  delete chooser;
  delete spin;
  delete button;
}

TEST_F(NibSizeTest, ButtonsClampStoredSizesAndShowTheNumberWhenTheDiscDoesNotFit) {
  auto* button = PutOnHost(new TNibSizeButton(Host), 100, 100, 20, 20);
  // Stored sizes are limited to 1 to 100 on loading, so 0 and -7 become 1, 500 becomes 100 and 12
  // is kept.
  for (auto [stored, size] : {std::pair{0, 1}, {500, 100}, {-7, 1}, {12, 12}}) {
    TData data;
    data.WriteInteger("Size", stored);
    button->Load(&data);
    EXPECT_EQ(button->Size(), size) << stored;
  }
  // A disc of 40 does not fit a button of 32, so the number is drawn. The disc of 20 used next
  // fits and needs none.
  button->SetSize(40);
  button->SetBounds(0, 0, 32, 32);
  TPixels with(32, 32), without(32, 32);
  with.Fill({240, 240, 240, 255});
  button->Paint(&with);
  button->SetSize(20);
  button->SetBounds(0, 0, 32, 32);
  without.Fill({240, 240, 240, 255});
  button->Paint(&without);
  // The number is drawn in a lighter colour over the dark disc of 40 pixels.
  int32_t light = 0, clear = 0;
  // The counted square lies wholly inside the disc: its corner is about 17 pixels from the middle
  // and the disc's radius is 20. The light ground therefore cannot be counted, only the number.
  for (int32_t y = 4; y < 28; ++y)
    for (int32_t x = 4; x < 28; ++x) light += with.GetPixel(x, y).R > 150 ? 1 : 0;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) clear += with.GetPixel(x, y).A != 255;
  EXPECT_GT(light, 5);
  EXPECT_EQ(clear, 0);  // the number lies over the disc, which shows around it
  EXPECT_LT(without.GetPixel(16, 16).R, 150);
  delete button;
}

TEST_F(NibSizeTest, TheDensityBoxClampsKeepsBadTextAndFollowsTheEditor) {
  auto* box = PutOnHost(new TRandomDensityComboBox(Host), 0, 0, 80, 24);
  box->HandleNeeded();
  EXPECT_EQ(box->ItemCount(), 10);
  EXPECT_EQ(box->DropDownCount, 10);
  EXPECT_EQ(box->Text(), "25%");
  // The cases build on each other. "0" and "250" are limited to 1 and 100, "40%" is taken as 40,
  // and "abc" then leaves that 40 in place.
  for (auto [typed, density] : {std::pair{"0", 1}, {"250", 100}, {"40%", 40}, {"abc", 40}}) {
    box->EditPart()->SetText(typed);
    EXPECT_EQ(Editor->RandomDensity, density) << typed;
  }
  EXPECT_EQ(box->Text(), "abc");
  // Text that cannot be read stays while the user is typing. Leaving the box replaces it with the
  // editor's current density.
  box->FocusLeave();
  EXPECT_EQ(box->Text(), "40%");
  Editor->SetRandomDensity(7);
  EXPECT_EQ(box->Text(), "7%");
  delete box;
}

}  // namespace
