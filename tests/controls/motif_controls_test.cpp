// The motif controls over motif folders made here: the list's shrunk
// thumbnails and its no-motif entry, the chooser icon's own-colour hot
// picture, the layout's popup changing one cell only (and none without a
// motif), a turned cell painted turned, the preview, and the value boxes
// (typing one offset zeroes the other; text without digits changes nothing),
// and the hints of the controls that carry no words of their own.
#include <functional>

#include "brush_fixture.h"
#include "brushes/editor.h"
#include "brushes/motif.h"
#include "controls/motif_chooser.h"
#include "controls/motif_layout.h"
#include "controls/motif_layout_popup.h"
#include "controls/motif_list.h"
#include "controls/motif_preview.h"
#include "controls/motif_settings_box.h"
#include "controls/picture_folders.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/texts/txt_factories.h"
#include "platform/colors.h"
#include "platform/controls.h"
#include "platform/messages.h"
#include "tests/support/later.h"
#include "widgets/appearance.h"

using namespace brush_test;

namespace {

// Used both to write the pictures and to compare pixels, so an exact match means that the colour
// came through unchanged.
constexpr TRGBA Red{220, 0, 0, 255};

// Runs an action inside the next modal loop.
using TLater = test_support::TPostedAction;

// Each test starts with three motifs spread over two folders and a form to put controls on.
// Controls and editor are then changed from either side, and the tests check that the other side
// follows.
class MotifControlsTest : public BrushControlsTest {
 protected:
  void SetUp() override {
    BrushControlsTest::SetUp();
    MotifsFolder = Folder("motifs");
    UserMotifsFolder = Folder("mymotifs");
    WritePicture(MotifsFolder + "wide.bmp", 64, 32, Red);
    // dot10 and dot9 lie in different folders on purpose: listing dot9 first shows that both
    // folders are merged into one order and that numbers are compared by value, as plain text
    // order would put dot10 first.
    WritePicture(MotifsFolder + "dot10.bmp", 8, 8, {0, 0, 200, 255});
    WritePicture(UserMotifsFolder + "dot9.bmp", 8, 8, {0, 200, 0, 255});
    InitializeMotifControls();
  }
  // The form goes first, so that no control is left when the picture folders are finalised. The
  // base class, set up first, is taken down last.
  void TearDown() override {
    Form.reset();
    FinalizePictureFolders();
    BrushControlsTest::TearDown();
  }
  static bool IsWindowColour(TBGRA pixel) { return PixelToRGBA(pixel) == ColorToRGBA(clWindow, 255); }
  // Loose bounds instead of equality, because scaling a picture may blend its pixels. The file's
  // red (220, 0, 0) passes, while the blue and green dots do not.
  static bool IsReddish(TBGRA pixel) {
    const TRGBA c = PixelToRGBA(pixel);
    return c.R > 100 && c.G < 100 && c.B < 100;
  }
};

TEST_F(MotifControlsTest, TheListShrinksLargeMotifsAndTurnsTheMotifOff) {
  auto* list = Put(new TMotifList(Form.get()), 220, 0, 160, 24);
  list->HandleNeeded();
  // Entry 0 is the no-motif entry, so the files start at index 1 and "wide" is entry 3.
  EXPECT_EQ(list->Items(), (std::vector<std::string>{std::string(txtNoMotif), "dot9", "dot10", "wide"}));
  TPixels* wide = list->Entries[3]->GetThumbnail();
  ASSERT_NE(wide, nullptr);
  ASSERT_EQ(wide->Width, 32);
  // The 16 rows of the shrunk picture are centred in 32, so they fill rows 8 to 23: row 4 is still
  // background and row 12 is inside the band.
  EXPECT_TRUE(IsWindowColour(wide->GetPixel(16, 4)));  // 64 x 32 became 32 x 16, centred
  EXPECT_TRUE(IsReddish(wide->GetPixel(0, 12)));
  TPixels* dot = list->Entries[1]->GetThumbnail();
  ASSERT_NE(dot, nullptr);
  // Centring 8 pixels in 32 leaves 12 on each side, so the dot covers 12 to 19: column 11 is just
  // outside it and (12, 12) is its first pixel.
  EXPECT_TRUE(IsWindowColour(dot->GetPixel(11, 16)));  // 8 x 8 is not enlarged
  EXPECT_EQ(PixelToRGBA(dot->GetPixel(12, 12)), (TRGBA{0, 200, 0, 255}));

  // SetItemIndex picks the entry, and Changed then stands in for the user's choice that carries it
  // to the editor.
  list->SetItemIndex(3);
  list->Changed();
  EXPECT_EQ(Editor->Motif->FileName, MotifsFolder + "wide.bmp");
  // Choosing no motif empties FileName but keeps LastFileName, which is what allows the motif to
  // be switched back on later.
  list->SetItemIndex(0);
  list->Changed();
  EXPECT_EQ(Editor->Motif->FileName, "");
  EXPECT_EQ(Editor->Motif->LastFileName, MotifsFolder + "wide.bmp");
  // The other direction: a file set in the editor moves the list's selection, here to dot9 at
  // index 1.
  Editor->Motif->SetFileName(UserMotifsFolder + "dot9.bmp");
  EXPECT_EQ(list->ItemIndex(), 1);

  WritePicture(UserMotifsFolder + "added.bmp", 8, 8, Red);
  MotifFolders->Changed();  // what the monitors call after a burst
  // Three files, the new one and the no-motif entry make 5.
  EXPECT_EQ(list->ItemCount(), 5);
  delete list;
}

TEST_F(MotifControlsTest, TheChooserShowsTheLastMotifInItsOwnColoursWhenHot) {
  auto* chooser = Put(new TMotifChooser(Form.get()), 220, 40, 40, 24);
  auto* icon = dynamic_cast<TMotifChooserIcon*>(chooser->ChooserIcon());
  ASSERT_NE(icon, nullptr);
  Editor->Motif->SetFileName(MotifsFolder + "wide.bmp");
  EXPECT_TRUE(icon->Checked());
  EXPECT_EQ(chooser->SelectedItem()->FileName, MotifsFolder + "wide.bmp");
  // The pictures are built by a direct call, so they can be looked at without painting the icon.
  icon->BuildPictures();
  ASSERT_NE(icon->Pictures[gsHot], nullptr);
  // The middle is sampled because a 64 x 32 motif need not reach every edge of the icon's picture.
  // The pressed picture is shifted by one pixel each way, so the same red is looked for at (cx +
  // 1, cy + 1) and its corner is left transparent.
  const int32_t cx = icon->Pictures[gsHot]->Width / 2, cy = icon->Pictures[gsHot]->Height / 2;
  EXPECT_EQ(PixelToRGBA(icon->Pictures[gsHot]->GetPixel(cx, cy)), Red);
  EXPECT_EQ(icon->Pictures[gsDown]->GetPixel(0, 0).A, 0);  // moved right and down
  EXPECT_EQ(PixelToRGBA(icon->Pictures[gsDown]->GetPixel(cx + 1, cy + 1)), Red);

  // The icon works as a switch. The first click empties the editor's file name while the chooser
  // still has wide.bmp selected, and the second click puts that file back.
  icon->Click();  // off, the last motif kept
  EXPECT_EQ(Editor->Motif->FileName, "");
  EXPECT_FALSE(icon->Checked());
  EXPECT_EQ(chooser->SelectedItem()->FileName, MotifsFolder + "wide.bmp");
  icon->Click();
  EXPECT_EQ(Editor->Motif->FileName, MotifsFolder + "wide.bmp");
  delete chooser;
}

TEST_F(MotifControlsTest, TheLayoutPopupSetsOneCellAndNoneWithoutAMotif) {
  auto* layout = Put(new TMotifLayout(Form.get()), 220, 0, 138, 138);
  // Gadgets is indexed by row and then column, so this is the upper right cell. The popup reports
  // the same cell as Col 1, Row 0.
  TMotifLayoutGadget* cell = layout->Gadgets[0][1];
  EXPECT_EQ(cell->Left(), 68);
  TLater later;
  bool opened = false;
  // The action is posted before the click because a click that opens the popup does not return
  // until the popup closes. If a popup did open here, this would close it and keep the test from
  // hanging.
  later.Post([&] {
    opened = true;
    layout->Popup->ClosePopup();
  });
  cell->Click();  // no motif file: no popup
  EXPECT_FALSE(layout->Popup->PoppedUp);
  EXPECT_FALSE(cell->Checked());
  // No popup loop ran, so the posted action is still waiting. It is flushed now, or it would close
  // the popup of the second half too early, and the flag it sets is cleared again.
  Application->ProcessMessages();
  opened = false;

  Editor->Motif->SetFileName(MotifsFolder + "wide.bmp");
  bool inside = false, identityChecked = false;
  // What holds only while the popup is open is stored in flags here and checked after the click
  // returns. Choosing a gadget closes the popup, so no ClosePopup call is needed.
  later.Post([&] {
    opened = true;
    inside = cell->Checked() && layout->Popup->PoppedUp && layout->Popup->Col == 1 && layout->Popup->Row == 0;
    identityChecked = layout->Popup->Gadgets[0]->Checked() && !layout->Popup->Gadgets[2]->Checked();
    layout->Popup->Gadgets[2]->Click();  // flipped left to right and turned
  });
  cell->Click();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(inside);
  EXPECT_TRUE(identityChecked);
  EXPECT_FALSE(cell->Checked());
  EXPECT_FALSE(layout->Popup->PoppedUp);
  // All four cells are checked, so a change that leaked into a neighbour shows up. The message
  // gives row and column, as in "01" for the edited cell.
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t col = 0; col < 2; ++col) {
      const TEditorMotifItem* item = Editor->Motif->Items[row][col].get();
      const bool edited = row == 0 && col == 1;
      EXPECT_EQ(item->IsFlipHorz, edited) << row << col;
      EXPECT_FALSE(item->IsFlipVert) << row << col;
      EXPECT_EQ(item->IsRotate, edited) << row << col;
    }
  EXPECT_TRUE(layout->Popup->Gadgets[2]->Checked());  // follows the edited cell's item
  delete layout;
}

TEST_F(MotifControlsTest, ATurnedCellShowsThePreviewWithItsSidesExchanged) {
  auto* layout = Put(new TMotifLayout(Form.get()), 220, 0, 138, 138);
  Editor->Motif->SetFileName(MotifsFolder + "wide.bmp");  // 64 x 32: a band across the preview
  TMotifLayoutGadget* cell = layout->Gadgets[1][0];
  std::unique_ptr<TPixels> plain = PaintGadget(cell);
  // The two points mirror each other across the diagonal: (34, 6) is near the middle of the top
  // edge, (6, 34) near the middle of the left edge. The lying band covers only the second, and a
  // quarter turn makes it cover only the first.
  EXPECT_TRUE(IsWindowColour(plain->GetPixel(34, 6)));
  EXPECT_TRUE(IsReddish(plain->GetPixel(6, 34)));
  // Only the third argument is set: it turns the cell without flipping it.
  Editor->Motif->Items[1][0]->SetTransform(false, false, true);
  std::unique_ptr<TPixels> turned = PaintGadget(cell);
  EXPECT_TRUE(IsReddish(turned->GetPixel(34, 6)));
  EXPECT_TRUE(IsWindowColour(turned->GetPixel(6, 34)));
  delete layout;
}

TEST_F(MotifControlsTest, ThePreviewTilesTheMotifOnWhiteInsideAShadowFrame) {
  auto* preview = new TMotifPreview(Form.get());
  preview->SetBounds(0, 0, 130, 130);
  // Painted first with no motif set: the frame and the white ground are there even when there is
  // nothing to tile.
  std::unique_ptr<TPixels> empty = PaintGadget(preview);
  EXPECT_EQ(PixelToRGBA(empty->GetPixel(0, 0)), Scheme.Shadow);
  EXPECT_EQ(PixelToRGBA(empty->GetPixel(65, 65)), (TRGBA{255, 255, 255, 255}));
  Editor->Motif->SetFileName(MotifsFolder + "dot10.bmp");
  std::unique_ptr<TPixels> tiled = PaintGadget(preview);
  // The same middle pixel that was white is now the tile's blue, while the corner still belongs to
  // the frame.
  EXPECT_EQ(PixelToRGBA(tiled->GetPixel(65, 65)), (TRGBA{0, 0, 200, 255}));
  EXPECT_EQ(PixelToRGBA(tiled->GetPixel(0, 0)), Scheme.Shadow);
  int32_t w, h;
  ASSERT_TRUE(preview->GetPreferredSize(w, h));
  EXPECT_EQ(w, 130);
  delete preview;
}

TEST_F(MotifControlsTest, TheValueBoxesListTheirValuesAndApplyWhatIsTyped) {
  TMotifSettingsComboBox* boxes[4];
  for (uint8_t kind = 0; kind < 4; ++kind) {
    boxes[kind] = Put(new TMotifSettingsComboBox(Form.get()), 220, 30 * kind, 80, 24);
    boxes[kind]->SetKind(kind);
    boxes[kind]->HandleNeeded();
  }
  // The offset list runs both ways from "0", which sits at index 8 of 17 with eight entries on
  // each side. The spacing list is shorter, with 7 entries ending in "150%".
  ASSERT_EQ(boxes[msOffsetHorz]->ItemCount(), 17);
  EXPECT_EQ(boxes[msOffsetHorz]->Items()[0], "-200%");
  EXPECT_EQ(boxes[msOffsetVert]->Items()[7], "-1");
  EXPECT_EQ(boxes[msOffsetVert]->Items()[8], "0");
  EXPECT_EQ(boxes[msOffsetVert]->Items()[10], "10%");
  ASSERT_EQ(boxes[msSpaceVert]->ItemCount(), 7);
  EXPECT_EQ(boxes[msSpaceVert]->Items()[6], "150%");
  EXPECT_EQ(boxes[msOffsetHorz]->Text(), "0");

  TEditorMotif* m = Editor->Motif.get();
  // Setting the edit part's text is enough to apply it: no Changed call and no loss of focus is
  // needed.
  auto type = [&](uint8_t kind, const char* text) { boxes[kind]->EditPart()->SetText(text); };
  type(msOffsetVert, "12");
  EXPECT_EQ(m->OffsetVert, 12);
  // The vertical offset was 12. Typing a horizontal one sets it to 0 and clears its percent flag,
  // and the vertical box shows the new "0" too.
  type(msOffsetHorz, "30%");  // one shear direction at a time
  EXPECT_EQ(m->OffsetHorz, 30);
  EXPECT_TRUE(m->OffsetHorzIsPercent);
  EXPECT_EQ(m->OffsetVert, 0);
  EXPECT_FALSE(m->OffsetVertIsPercent);
  EXPECT_EQ(boxes[msOffsetVert]->Text(), "0");
  // Without a digit there is no value to take, so both the number 30 and its percent flag stay.
  type(msOffsetHorz, "abc");
  EXPECT_EQ(m->OffsetHorz, 30);
  EXPECT_TRUE(m->OffsetHorzIsPercent);

  // Unlike the offsets, the spacings are independent: 25% down survives typing 7 across, each with
  // its own unit.
  type(msSpaceVert, "25%");
  type(msSpaceHorz, "7");
  EXPECT_EQ(m->SpaceHorz, 7);
  EXPECT_FALSE(m->SpaceHorzIsPercent);
  EXPECT_EQ(m->SpaceVert, 25);  // the other space kept
  EXPECT_TRUE(m->SpaceVertIsPercent);

  // Set from the editor's side: the boxes show a plain number without a sign and a percentage with
  // one. "50%" is a list value, so it also selects its entry, index 4.
  m->SetSpace(7, false, 50, true);
  EXPECT_EQ(boxes[msSpaceHorz]->Text(), "7");  // in no list: shown as it is
  EXPECT_EQ(boxes[msSpaceVert]->Text(), "50%");
  EXPECT_EQ(boxes[msSpaceVert]->ItemIndex(), 4);
  for (auto* box : boxes) delete box;
}

// The four value boxes show bare numbers side by side, so only their hints
// tell a horizontal offset from a vertical spacing.
TEST_F(MotifControlsTest, ControlsWithoutWordsOfTheirOwnSayWhatTheyAreForInTheirHints) {
  // Owns the controls once the loop below has put them in. As a local it is destroyed when the
  // test body ends, before TearDown resets the form they were made with.
  std::vector<std::unique_ptr<TControl>> controls;
  auto box = [&](uint8_t kind) {
    auto* b = new TMotifSettingsComboBox(Form.get());
    b->SetKind(kind);
    return b;
  };
  struct TCase {
    const char* Name;
    TControl* Control;
    // A reference, so the hint is compared with the shared text itself and not with a copy.
    const std::string& Hint;
  };
  const TCase cases[] = {{"horizontal offset", box(msOffsetHorz), facPaintMotifOffsetHorzHint},
                         {"vertical offset", box(msOffsetVert), facPaintMotifOffsetVertHint},
                         {"horizontal spacing", box(msSpaceHorz), facPaintMotifSpaceHorzHint},
                         {"vertical spacing", box(msSpaceVert), facPaintMotifSpaceVertHint},
                         {"preview", new TMotifPreview(Form.get()), facPaintMotifPreviewHint},
                         {"layout", new TMotifLayout(Form.get()), facPaintMotifLayoutHint},
                         {"list", new TMotifList(Form.get()), facPaintMotifListHint}};
  for (const TCase& c : cases) {
    controls.emplace_back(c.Control);
    // Without this check a missing text and a control without a hint would both be empty and pass
    // as equal.
    EXPECT_FALSE(c.Hint.empty()) << c.Name;
    EXPECT_EQ(c.Control->Hint(), c.Hint) << c.Name;
  }
  // A box whose kind changes says its new kind.
  auto* changed = static_cast<TMotifSettingsComboBox*>(cases[0].Control);
  changed->SetKind(msSpaceVert);
  EXPECT_EQ(changed->Hint(), facPaintMotifSpaceVertHint);
}

}  // namespace
