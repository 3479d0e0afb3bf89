// The nib picture chooser over nib folders made here: cells fit the picture
// to the cell both ways, the icon and the chooser follow the file-nib
// command, a chosen cell only reaches OnChange, a nib picture outside the
// folders selects no cell, and a folder change refills every live chooser.
#include "controls/nib_file_chooser.h"

#include "brush_fixture.h"
#include "brushes/editor.h"
#include "controls/picture_folders.h"
#include "foundation/settings_data.h"
#include "widgets/command.h"

using namespace brush_test;

namespace {

// Collects the senders of two kinds of event: Record has the shape of a plain notification,
// Executed that of a command's execution. The number of entries tells how often the event fired.
struct TCalls {
  std::vector<TObject*> Senders;
  void Record(TObject* sender) { Senders.push_back(sender); }
  void Executed(TCommand*, TObject* sender) { Senders.push_back(sender); }
};

// Every chooser made here shares one command and one pair of recorders. Calls shows what reached
// the command and Changes what reached OnChange, so a test can tell the two paths apart.
class NibFileChooserTest : public BrushControlsTest {
 protected:
  void SetUp() override {
    BrushControlsTest::SetUp();
    NibFilesFolder = Folder("nibs");
    UserNibFilesFolder = Folder("mynibs");
    // The sizes cover the three ways of fitting a cell: dot10 is small and wide, dot9 large and
    // tall, and mine.bmp already fits.
    WritePicture(NibFilesFolder + "dot10.bmp", 8, 4, {0, 0, 0, 255});
    WritePicture(NibFilesFolder + "dot9.bmp", 64, 128, {0, 0, 0, 255});
    WritePicture(UserNibFilesFolder + "mine.bmp", 32, 32, {0, 0, 0, 255});
    InitializeNibFileChoosers();
    Command =
        std::make_unique<TCommand>(nullptr, "Nib|File", "File nib", "", "", TCommandShortCutsArray{},
                                   TCommandExecuteEvent(&Calls, &TCalls::Executed), TCommandUpdateEvent{});
    // The command has to be switched on for its controls to be usable: switched off, it disables
    // both the icon and the chooser.
    Command->SwitchOn();
  }
  void TearDown() override {
    // The choosers on the form were given a plain pointer to the command, so the form must go
    // before the command does.
    Form.reset();
    Command.reset();
    FinalizePictureFolders();
    BrushControlsTest::TearDown();
  }
  // The tests delete the choosers they get from here. Two of them can be alive at once, at the
  // same place on the form.
  TNibFileChooser* Make() {
    auto* chooser = Put(new TNibFileChooser(Form.get()), 220, 40, 40, 24);
    chooser->SetCommand(Command.get());
    chooser->OnChange = TNotifyEvent(&Changes, &TCalls::Record);
    return chooser;
  }
  static std::vector<std::string> Files(TNibFileChooser* chooser) {
    std::vector<std::string> files;
    for (TBrowserItem* item : chooser->Browser->Items)
      files.push_back(static_cast<TPictureChooserItem*>(item)->FileName);
    return files;
  }
  std::unique_ptr<TCommand> Command;
  TCalls Calls;    // the command's executions
  TCalls Changes;  // the chooser's OnChange
};

TEST_F(NibFileChooserTest, CellsFitTheirPictureBothWays) {
  TNibFileChooser* chooser = Make();
  // Full paths in number-aware order: "mynibs/" before "nibs/".
  ASSERT_EQ(Files(chooser),
            (std::vector<std::string>{UserNibFilesFolder + "mine.bmp", NibFilesFolder + "dot9.bmp",
                                      NibFilesFolder + "dot10.bmp"}));
  struct TCase {
    int32_t Index, Width, Height;
  };
  // Cells are 32 pixels, and the longer side decides the scale: 64 x 128 is divided by 4 to 16 x
  // 32, while 8 x 4 is enlarged four times to 32 x 16. The motif list, in contrast, leaves small
  // pictures at their size.
  for (const TCase c : {TCase{0, 32, 32}, TCase{1, 16, 32}, TCase{2, 32, 16}}) {
    TPixels* thumb = chooser->Browser->Items[size_t(c.Index)]->GetThumbnail();
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->Width, c.Width) << c.Index;
    EXPECT_EQ(thumb->Height, c.Height) << c.Index;
  }
  delete chooser;
}

TEST_F(NibFileChooserTest, TheIconAndTheChooserFollowTheCommand) {
  TNibFileChooser* chooser = Make();
  TNibFileChooserIcon* icon = chooser->NibIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(chooser->Enabled());
  EXPECT_TRUE(icon->Enabled());
  Command->SetChecked(true);
  EXPECT_TRUE(icon->Checked());
  Command->SetEnabled(false);
  EXPECT_FALSE(icon->Enabled());
  EXPECT_TRUE(chooser->Enabled());  // the grid stays usable while the command is only disabled
  // Enabled again first, so that what follows comes from the switch alone. Switching off reaches
  // further than disabling: the chooser goes with the icon.
  Command->SetEnabled(true);
  Command->SwitchOff();
  EXPECT_FALSE(icon->Enabled());
  EXPECT_FALSE(chooser->Enabled());
  Command->SwitchOn();
  EXPECT_TRUE(icon->Enabled());
  EXPECT_TRUE(chooser->Enabled());
  // The click runs the command with the icon, not the chooser, as the sender.
  icon->Click();
  ASSERT_EQ(Calls.Senders.size(), 1u);
  EXPECT_EQ(Calls.Senders[0], icon);
  delete chooser;
}

TEST_F(NibFileChooserTest, AChosenCellOnlyReachesOnChange) {
  TNibFileChooser* chooser = Make();
  const std::string before = Editor->NibFileName;
  // Setting the index and calling UserSelected together stand for a click on cell 0, which is
  // mine.bmp.
  chooser->Browser->SetItemIndex(0);
  chooser->Browser->UserSelected();
  ASSERT_EQ(Changes.Senders.size(), 1u);
  EXPECT_EQ(Changes.Senders[0], chooser);
  EXPECT_EQ(chooser->FileName, UserNibFilesFolder + "mine.bmp");
  EXPECT_EQ(chooser->NibIcon()->FileName, UserNibFilesFolder + "mine.bmp");
  // The chooser and its icon take the new file, but the editor does not: passing it on is left to
  // whoever handles OnChange.
  EXPECT_EQ(Editor->NibFileName, before);

  Editor->SetNibFileName(NibFilesFolder + "DOT10.bmp");  // letter case aside
  EXPECT_EQ(chooser->Browser->ItemIndex, 2);
  const std::string outside = (Root / "elsewhere.bmp").string();
  WritePicture(outside, 8, 8, {0, 0, 0, 255});
  // No cell can be selected for a file outside both folders, hence index -1, but the icon still
  // shows the file the editor has.
  Editor->SetNibFileName(outside);
  EXPECT_EQ(chooser->Browser->ItemIndex, -1);
  EXPECT_EQ(chooser->NibIcon()->FileName, outside);
  delete chooser;
}

TEST_F(NibFileChooserTest, TheIconBuildsOncePerFileAndAFolderChangeRefillsEveryChooser) {
  TNibFileChooser* first = Make();
  TNibFileChooser* second = Make();
  TNibFileChooserIcon* icon = first->NibIcon();
  Editor->SetNibFileName(UserNibFilesFolder + "mine.bmp");
  TPixels buffer(icon->Width(), icon->Height());
  buffer.Fill(MakeRGBA(200, 200, 200, 255));  // the face the icon is painted over
  const int32_t before = icon->BuildCount;
  // Four paints, alternating between hot and normal, cost a single build: the pictures of all
  // states are made together and kept until the file or the folder changes.
  for (int32_t i = 0; i < 4; ++i) {
    icon->Hot = i % 2 == 0;
    icon->Paint(&buffer);
  }
  EXPECT_EQ(icon->BuildCount, before + 1);
  ASSERT_NE(icon->Pictures[gsNormal], nullptr);
  // The expected width grows with the skin size in percent, in whole numbers: 64 at 100, 96 at
  // 150.
  EXPECT_EQ(icon->Pictures[gsNormal]->Width, 64 * SkinSize() / 100);

  WritePicture(UserNibFilesFolder + "added.bmp", 8, 8, {0, 0, 0, 255});
  NibFileFolders->Changed();  // what the monitors call after a burst
  // One notice reaches both choosers, and each goes from three cells to four.
  EXPECT_EQ(first->Browser->Count(), 4);
  EXPECT_EQ(second->Browser->Count(), 4);
  // The count is read after another paint, because the icon builds its pictures when it is
  // painted.
  icon->Paint(&buffer);
  EXPECT_EQ(icon->BuildCount, before + 2);  // the file may have changed: made again
  delete first;
  delete second;
}

TEST_F(NibFileChooserTest, ThePopupSizeComesBackWithinItsLimits) {
  TNibFileChooser* chooser = Make();
  TDropDownButtonPopup* popup = chooser->Popup;
  // A new popup opens larger than its minimum, by 5 * 36 = 180 pixels across and 3 * 36 = 108
  // down.
  EXPECT_EQ(popup->Constraints.MinWidth + 5 * 36, popup->Width());
  EXPECT_EQ(popup->Constraints.MinHeight + 3 * 36, popup->Height());
  popup->SetBounds(0, 0, 300, 200);
  TData data;
  chooser->Save(&data);
  // The popup is resized between saving and loading, so the 300 x 200 checked below can only have
  // come from the stored data.
  popup->SetBounds(0, 0, 100, 100);
  chooser->Load(&data);
  EXPECT_EQ(popup->Width(), 300);
  EXPECT_EQ(popup->Height(), 200);
  struct TCase {
    int32_t Width, Height, WantWidth, WantHeight;
  };
  const int32_t minW = popup->Constraints.MinWidth, minH = popup->Constraints.MinHeight;
  // Stored sizes are brought into range on both sides: -5 and 0 become the popup's minimum, and 1
  // << 30, about a billion, becomes 16384.
  for (const TCase c : {TCase{-5, 0, minW, minH}, TCase{1 << 30, 1 << 30, 16384, 16384}}) {
    data.EnterKey("Popup");
    data.WriteInteger("Width", c.Width);
    data.WriteInteger("Height", c.Height);
    // The key has to be left again before Load, which finds its own way to "Popup" from the level
    // where Save started.
    data.LeaveKey();
    chooser->Load(&data);
    EXPECT_EQ(popup->Width(), c.WantWidth) << c.Width;
    EXPECT_EQ(popup->Height(), c.WantHeight) << c.Height;
  }
  delete chooser;
}

}  // namespace
