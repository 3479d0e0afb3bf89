// Paper texture controls over texture folders made here: both folders in
// number-aware order (a name in both shows twice, an unreadable file shows
// no thumbnail), the centred crop, a file added reaching every live control
// after the monitor's burst, the chooser icon built once per file, the
// options button showing and hiding the texture option boxes, the icon's left
// click and right press (for the motif chooser's icon too), and the hints of
// the list and the preview, which show no words of their own.
#include "controls/bump_controls.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "brush_fixture.h"
#include "brushes/editor.h"
#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "controls/motif_chooser.h"
#include "controls/motif_list.h"
#include "controls/picture_folders.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/texts/txt_factories.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/owner_draw_state.h"
#include "platform/tablet_events.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/flat_button.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_factory.h"
#include "widgets/tool_box_registry.h"

using namespace brush_test;

namespace {

class BumpControlsTest : public BrushControlsTest {
 protected:
  void SetUp() override {
    BrushControlsTest::SetUp();
    BumpsFolder = Folder("textures");
    UserBumpsFolder = Folder("mytextures");
    WritePicture(BumpsFolder + "paper10.bmp", 8, 8, {200, 0, 0, 255});
    WritePicture(BumpsFolder + "paper2.bmp", 40, 20, {0, 200, 0, 255});
    WritePicture(UserBumpsFolder + "paper2.bmp", 8, 8, {0, 0, 200, 255});
    WriteText(UserBumpsFolder + "broken.bmp", "no picture here");
    WriteText(UserBumpsFolder + "readme.txt", "not a picture");
    InitializeBumpControls();
  }
  void TearDown() override {
    Form.reset();
    FinalizePictureFolders();
    BrushControlsTest::TearDown();
  }
  // Lets the folder monitors report their burst (1 s after the last change)
  // until Done holds, for at most 8 s on a busy machine.
  template <typename F>
  static void WaitForMonitors(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!done() && std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
};

TEST_F(BumpControlsTest, BothFoldersListInNumberAwareOrderWithCroppedThumbnails) {
  auto* list = Put(new TBumpList(Form.get()), 220, 0, 160, 24);
  list->HandleNeeded();
  EXPECT_EQ(list->Items(),
            (std::vector<std::string>{std::string(txtNoTexture), "broken", "paper2", "paper2", "paper10"}));
  EXPECT_EQ(list->ItemIndex(), 0);  // no texture
  EXPECT_EQ(list->Entries[1]->GetThumbnail(), nullptr);
  TPixels* wide = list->Entries[2]->GetThumbnail();
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->Width, 32);
  EXPECT_EQ(PixelToRGBA(wide->GetPixel(0, 16)), (TRGBA{0, 200, 0, 255}));  // 40 wide: cropped, not scaled
  EXPECT_EQ(PixelToRGBA(wide->GetPixel(16, 2)), ColorToRGBA(clWindow, 255));

  list->SetItemIndex(4);
  list->Changed();
  EXPECT_EQ(Editor->Bump->FileName, BumpsFolder + "paper10.bmp");
  list->SetItemIndex(0);
  list->Changed();
  EXPECT_EQ(Editor->Bump->FileName, "");
  EXPECT_EQ(Editor->Bump->LastFileName, BumpsFolder + "paper10.bmp");  // kept for switching on again
  delete list;
}

// The program spells its own folders "Textures\": the lists show the
// thumbnails of such a folder and the texture chosen there loads. Saved
// and read again, the name comes back spelt with "/" (and typed by hand in
// any letter case): the list and the grid still show it as the current one.
TEST_F(BumpControlsTest, AFolderSpelledWithABackslashShowsAndLoadsItsPictures) {
  BumpsFolder.back() = '\\';
  auto* list = Put(new TBumpList(Form.get()), 220, 0, 160, 24);
  list->HandleNeeded();
  auto* chooser = Put(new TBumpChooser(Form.get()), 220, 40, 40, 24);
  ASSERT_EQ(list->Items().back(), "paper10");
  EXPECT_NE(list->Entries[4]->GetThumbnail(), nullptr);
  list->SetItemIndex(4);
  list->Changed();
  EXPECT_EQ(Editor->Bump->FileName, BumpsFolder + "paper10.bmp");
  EXPECT_NE(Editor->Bump->GetPicture(), nullptr);

  Editor->Bump->SetFileName("");
  std::string stored = BumpsFolder;
  stored.back() = '/';
  Editor->Bump->SetFileName(stored + "PAPER10.bmp");
  EXPECT_EQ(list->ItemIndex(), 4);
  chooser->SelectCurrent();
  ASSERT_GE(chooser->Browser->ItemIndex, 0);
  EXPECT_EQ(
      static_cast<TBumpChooserItem*>(chooser->Browser->Items[size_t(chooser->Browser->ItemIndex)])->FileName,
      BumpsFolder + "paper10.bmp");
  delete chooser;
  delete list;
}

TEST_F(BumpControlsTest, AFileAddedOrRemovedReachesEveryLiveControl) {
  auto* list = Put(new TBumpList(Form.get()), 220, 0, 160, 24);
  list->HandleNeeded();
  auto* chooser = Put(new TBumpChooser(Form.get()), 220, 40, 40, 24);
  EXPECT_EQ(chooser->Browser->Count(), 4);
  WritePicture(UserBumpsFolder + "new1.bmp", 8, 8, {9, 9, 9, 255});
  fs::remove(Root / "textures" / "paper10.bmp");
  const std::vector<std::string> expected{std::string(txtNoTexture), "broken", "new1", "paper2", "paper2"};
  auto chooserFiles = [&] {
    std::vector<std::string> files;
    for (TBrowserItem* item : chooser->Browser->Items)
      files.push_back(static_cast<TBumpChooserItem*>(item)->FileName);
    return files;
  };
  const std::vector<std::string> grid{UserBumpsFolder + "broken.bmp", UserBumpsFolder + "new1.bmp",
                                      UserBumpsFolder + "paper2.bmp", BumpsFolder + "paper2.bmp"};
  WaitForMonitors([&] { return list->Items() == expected && chooserFiles() == grid; });
  EXPECT_EQ(list->Items(), expected);
  EXPECT_EQ(chooserFiles(), grid);
  delete list;
  delete chooser;
}

TEST_F(BumpControlsTest, TheChooserIconBuildsItsPicturesOncePerFile) {
  auto* chooser = Put(new TBumpChooser(Form.get()), 220, 40, 40, 24);
  auto* icon = chooser->ChooserIcon();
  ASSERT_NE(icon, nullptr);
  Editor->Bump->SetFileName(BumpsFolder + "paper2.bmp");
  EXPECT_TRUE(icon->Checked());
  EXPECT_EQ(icon->FileName, BumpsFolder + "paper2.bmp");
  TPixels buffer(icon->Width(), icon->Height());
  buffer.Fill(MakeRGBA(200, 200, 200, 255));  // the face the icon is painted over
  const int32_t before = icon->BuildCount;
  for (int32_t i = 0; i < 5; ++i) {
    icon->Hot = i % 2 == 0;  // hovering repaints
    icon->Paint(&buffer);
  }
  EXPECT_EQ(icon->BuildCount, before + 1);
  Editor->Bump->SetFileName(BumpsFolder + "paper10.bmp");
  icon->Paint(&buffer);
  icon->Paint(&buffer);
  EXPECT_EQ(icon->BuildCount, before + 2);
  // The selected cell is the last texture; the icon's left click turns it off and on.
  ASSERT_GE(chooser->Browser->ItemIndex, 0);
  EXPECT_EQ(
      static_cast<TBumpChooserItem*>(chooser->Browser->Items[size_t(chooser->Browser->ItemIndex)])->FileName,
      BumpsFolder + "paper10.bmp");
  icon->Click();
  EXPECT_EQ(Editor->Bump->FileName, "");
  EXPECT_FALSE(icon->Checked());
  icon->Click();
  EXPECT_EQ(Editor->Bump->FileName, BumpsFolder + "paper10.bmp");
  delete chooser;
}

TEST_F(BumpControlsTest, TheOptionsButtonShowsAndHidesTheOptionBoxes) {
  InitializeToolBoxes();
  InitializeToolBoxAssociations();
  {
    auto* chooser = Put(new TBumpChooser(Form.get()), 220, 40, 40, 24);
    TFlatButton* options = chooser->OptionsButton;
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->Caption(), txtTextureOptions);
    EXPECT_EQ(chooser->Popup->Constraints.MinHeight, chooser->Popup->Height() - 3 * 36);
    EXPECT_EQ(chooser->Popup->FocusTarget, chooser->Browser);
    chooser->SelectCurrent();
    EXPECT_FALSE(options->Visible());  // no option boxes yet

    TToolBoxFactory boxes(nullptr, "TextureBox", "Texture", {}, {});
    std::unique_ptr<TToolBox> box(static_cast<TToolBox*>(boxes.CreateControl()));
    box->SetBounds(0, 300, 120, 60);
    box->SetParent(Form.get());
    box->HandleNeeded();
    box->SetAssociation(BumpAssociation);
    chooser->SelectCurrent();
    EXPECT_TRUE(options->Visible());
    // The button spans the popup's bottom; the grid fills the rest.
    chooser->Popup->HandleNeeded();
    chooser->Popup->Realign();
    EXPECT_EQ(options->Top() + options->Height(), chooser->Popup->ClientHeight());
    EXPECT_EQ(options->Width(), chooser->Popup->ClientWidth());
    EXPECT_EQ(chooser->Browser->Top() + chooser->Browser->Height(), options->Top());

    Editor->Bump->SetFileName(BumpsFolder + "paper2.bmp");
    Editor->Bump->SetFileName("");
    options->Click();  // off: on again, boxes shown as switched on with it
    EXPECT_EQ(Editor->Bump->FileName, BumpsFolder + "paper2.bmp");
    EXPECT_TRUE(BumpAssociation->IsAnyVisible());
    EXPECT_EQ(BumpAssociation->Flags, 2u);
    options->Click();  // on and shown: hidden, the texture stays on
    EXPECT_FALSE(BumpAssociation->IsAnyVisible());
    EXPECT_EQ(BumpAssociation->Flags, 2u);
    EXPECT_EQ(Editor->Bump->FileName, BumpsFolder + "paper2.bmp");
    options->Click();  // on and hidden: shown, as boxes of a texture that was on
    EXPECT_TRUE(BumpAssociation->IsAnyVisible());
    EXPECT_EQ(BumpAssociation->Flags, 1u);
    delete chooser;
    box.reset();
  }
  FinalizeToolBoxAssociations();
  FinalizeToolBoxes();
}

// The icon of the texture or motif chooser: a left click only switches the
// feature (back to its last file, or off with its option boxes hidden); a
// right press switches it and shows its option boxes as shown with it
// (Flags 2, so that closing them switches it off again).
TEST_F(BumpControlsTest, TheIconsLeftClickSwitchesOnlyAndItsRightPressShowsTheOptionBoxes) {
  InitializeToolBoxes();
  InitializeToolBoxAssociations();
  MotifsFolder = Folder("motifs");
  UserMotifsFolder = Folder("mymotifs");
  WritePicture(MotifsFolder + "dot.bmp", 8, 8, {0, 0, 200, 255});
  InitializeMotifControls();
  struct Case {
    const char* What;
    TDropDownButton* Chooser;
    TToolBoxAssociation* Association;
    std::function<std::string()> File;
    std::function<void(const std::string&)> SetFile;
    std::string Last;
  };
  const Case cases[] = {
      {"texture", new TBumpChooser(Form.get()), BumpAssociation, [] { return Editor->Bump->FileName; },
       [](const std::string& f) { Editor->Bump->SetFileName(f); }, BumpsFolder + "paper2.bmp"},
      {"motif", new TMotifChooser(Form.get()), MotifAssociation, [] { return Editor->Motif->FileName; },
       [](const std::string& f) { Editor->Motif->SetFileName(f); }, MotifsFolder + "dot.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::unique_ptr<TDropDownButton> chooser(Put(c.Chooser, 220, 40, 40, 24));
    TToolBoxFactory boxes(nullptr, "OptionsBox", "Options", {}, {});
    std::unique_ptr<TToolBox> box(static_cast<TToolBox*>(boxes.CreateControl()));
    box->SetBounds(0, 300, 120, 60);
    box->SetParent(Form.get());
    box->HandleNeeded();
    box->SetAssociation(c.Association);
    c.Association->MakeBoxesInvisible(0);
    c.SetFile(c.Last);
    c.SetFile("");
    const TControl* icon = static_cast<TPictureChooser*>(chooser.get())->ChooserIcon();
    ASSERT_NE(icon, nullptr);
    const TPoint at{icon->Left() + icon->Width() / 2, icon->Top() + icon->Height() / 2};
    struct Step {
      TMouseButton Button;
      bool On, BoxesShown;
    };
    for (const Step& step :
         {Step{mbLeft, true, false}, Step{mbLeft, false, false}, Step{mbRight, true, true},
          Step{mbRight, false, false}, Step{mbRight, true, true}, Step{mbLeft, false, false}}) {
      const char* which = step.Button == mbLeft ? "left" : "right";
      SendSyntheticMouse(chooser.get(), smDown, at, step.Button);
      SendSyntheticMouse(chooser.get(), smUp, at, step.Button);
      EXPECT_EQ(c.File(), step.On ? c.Last : std::string()) << which;
      EXPECT_EQ(c.Association->IsAnyVisible(), step.BoxesShown) << which;
      if (step.BoxesShown) {
        EXPECT_EQ(c.Association->Flags, 2u) << which;
      }
      if (!step.On) {
        EXPECT_EQ(c.Association->Flags, 0u) << which;
      }
    }
    box.reset();
  }
  FinalizeToolBoxAssociations();
  FinalizeToolBoxes();
}

// The texture and motif lists ask for room to show their "off" entry whole
// in the dropped list, right of the thumbnail column.
TEST_F(BumpControlsTest, TheListAndThePreviewSayWhatTheyAreForInTheirHints) {
  std::unique_ptr<TControl> list(new TBumpList(Form.get()));
  std::unique_ptr<TControl> preview(new TBumpPreview(Form.get()));
  EXPECT_EQ(list->Hint(), facPaintBumpListHint);
  EXPECT_EQ(preview->Hint(), facPaintBumpPreviewHint);
  EXPECT_FALSE(preview->Hint().empty());
}

TEST_F(BumpControlsTest, TheListsAreWideEnoughForTheirOffEntry) {
  TBumpListFactory textures(nullptr, "Paint|Bump|List", "Textures");
  TMotifListFactory motifs(nullptr, "Paint|Motif|List", "Motifs");
  const std::pair<TFactory*, const std::string*> cases[] = {{&textures, &txtNoTexture},
                                                            {&motifs, &txtNoMotif}};
  for (const auto& [factory, text] : cases) {
    std::unique_ptr<TControl> list(factory->CreateControl());
    int32_t width = 0, height = 0;
    ASSERT_TRUE(factory->GetPreferredSize(list.get(), width, height));
    TRect ink;
    GetTextRect(*text, UITextAttr, trDevice, ink);
    // A dropped row runs from 1 to width - 1; its text starts 41 pixels in.
    EXPECT_LE(1 + 41 + ink.Width(), width - 1) << *text;
  }
}

// The dropped list hands its rows a canvas as it was left (here black): each
// row lays its own background, plain or selected.
TEST_F(BumpControlsTest, DroppedRowsPaintTheirOwnBackground) {
  auto* list = Put(new TBumpList(Form.get()), 220, 0, 160, 24);
  list->HandleNeeded();
  TBitmap bitmap(160, 34);
  TCanvas* canvas = bitmap.Canvas();
  const std::pair<uint8_t, TColor> cases[] = {{0, clWindow}, {odSelected, clHighlight}};
  for (const auto& [state, back] : cases) {
    canvas->Brush.SetColor(clBlack);
    list->DrawItem(2, {0, 0, 160, 34}, state, canvas);
    const uint8_t* p = bitmap.ScanLine(2) + 150 * 4;  // right of the text
    EXPECT_EQ((TRGBA{p[2], p[1], p[0], 255}), ColorToRGBA(back, 255)) << int(state);
  }
  delete list;
}

}  // namespace
