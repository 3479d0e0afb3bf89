// The Other page and the form's keys: the hexadecimal format reaching every
// open colour display at once, the icons size read with or without a
// percent sign and clamped, the stamps folder chosen through the folder
// chooser, a new skin repainting the windows inside each window, the words
// of the draw-on-drag box, and Esc closing the dialog and ending design mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "controls/color_spin.h"
#include "controls/stamp_boxes.h"
#include "designer_fixture.h"
#include "foundation/changes.h"
#include "foundation/color_formats.h"
#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "platform/folder_chooser.h"
#include "raster/pixels.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/lookup_combo_box.h"
#include "widgets/skin_size.h"
#include "widgets/widget.h"

namespace {

using namespace designer_test;

struct TFormatWatch {
  int Changes = 0, EndUpdates = 0;
  void Changed(TObject*, int32_t) { ++Changes; }
  void Ended(TObject*) { ++EndUpdates; }
};

using DesignerOtherTest = DesignerTest;

TEST_F(DesignerOtherTest, HexadecimalReachesEveryColourDisplayAtOnce) {
  ShowDialog();
  Form->PageControl->SetActivePage(Form->OtherTabSheet);
  auto red = std::make_unique<TColorSpin>(nullptr);
  red->SetChannel(ccRed);
  auto green = std::make_unique<TColorSpin>(nullptr);
  green->SetChannel(ccGreen);
  TFormatWatch watch;
  ColorFormatChanges->AddChangeHandler(TChangeEvent(&watch, &TFormatWatch::Changed));
  ColorFormatChanges->AddEndUpdateHandler(TNotifyEvent(&watch, &TFormatWatch::Ended));
  EXPECT_EQ(red->ValueText().find('$'), std::string::npos);
  Focus(Form->ColorFormatLookupComboBox);
  SendSyntheticKey(Form->ColorFormatLookupComboBox, VK_DOWN, "");
  EXPECT_EQ(ColorFormat, cfHexadecimal);
  EXPECT_EQ(watch.Changes, 1);
  EXPECT_EQ(watch.EndUpdates, 1);
  EXPECT_EQ(red->ValueText().front(), '$');
  EXPECT_EQ(green->ValueText().front(), '$');
  // Set elsewhere and announced: the list follows.
  ColorFormat = cfPercent;
  ColorFormatChanges->Changed(1);
  EXPECT_EQ(Form->ColorFormatLookupComboBox->ItemIndex(), 2);
  ColorFormatChanges->RemoveChangeHandler(TChangeEvent(&watch, &TFormatWatch::Changed));
  ColorFormatChanges->RemoveEndUpdateHandler(TNotifyEvent(&watch, &TFormatWatch::Ended));
}

TEST_F(DesignerOtherTest, IconsSizeTakesAPercentSignAndIsClamped) {
  ShowDialog();
  Form->PageControl->SetActivePage(Form->OtherTabSheet);
  // Enter takes the size, and so does leaving the box for the next one.
  struct TCase {
    const char* Typed;
    int32_t Size;
    bool ByLeaving;
  };
  for (TCase c :
       {TCase{"25", 25, false}, TCase{"40%", 40, false}, TCase{"5", 10, false}, TCase{"500", 100, false},
        TCase{"abc", 100, false}, TCase{"50", 50, true}, TCase{"200", 100, true}}) {
    Form->IconsSizeEdit->SetText("");
    Focus(Form->IconsSizeEdit);
    Type(Form->IconsSizeEdit, c.Typed);
    if (c.ByLeaving)
      Focus(Form->SkinEdit);
    else
      SendSyntheticKey(Form->IconsSizeEdit, VK_RETURN, "\r");
    EXPECT_EQ(SkinSize(), c.Size) << c.Typed;
    EXPECT_EQ(Form->IconsSizeEdit->Text(), std::to_string(c.Size) + "%") << c.Typed;
  }
}

TEST_F(DesignerOtherTest, StampFolderComesFromTheChooserStartingAtTheProgramFolder) {
  ShowDialog();
  std::string root;
  SetFolderChooserResponder([&root](const std::string&, const std::string& from, std::string& folder) {
    root = from;
    folder = ExeFolder + "Stamps";
    return true;
  });
  Form->StampFolderLoadFlatButton->Click();
  SetFolderChooserResponder({});
  EXPECT_EQ(root, ExeFolder);
  EXPECT_EQ(StampsFolder, MakeAbsoluteFolder(ExeFolder + "Stamps"));
  EXPECT_EQ(Form->StampFolderEdit->Text(), MakeRelativeFolder(StampsFolder));
}

// The chooser opens in the stamps folder in use, which the program keeps
// with a "\" at its end as it does every folder: handed over as it is, that
// named no folder on this system, and the chooser fell back to its root.
TEST_F(DesignerOtherTest, StampFolderChooserOpensInTheFolderInUse) {
  ShowDialog();
  const std::string stamps = ExeFolder + "Stamps";
  std::filesystem::create_directories(stamps);
  SetStampFolder(stamps + "\\");
  std::string start;
  SetFolderChooserResponder([&start](const std::string&, const std::string&, std::string& folder) {
    start = folder;
    return false;
  });
  Form->StampFolderLoadFlatButton->Click();
  SetFolderChooserResponder({});
  ASSERT_TRUE(std::filesystem::is_directory(start)) << start;
  EXPECT_TRUE(std::filesystem::equivalent(start, stamps)) << start;
}

// A window inside another that counts its paints.
class TPaintCount : public TWidget {
 public:
  using TWidget::TWidget;
  int Paints = 0;
  void PaintBackground(TPixels* pixels) override {
    ++Paints;
    TWidget::PaintBackground(pixels);
  }
};

// The background picture shows behind every dock and band: a new one (or
// none) repaints the windows inside the top-level ones as well, not only
// those windows' own uncovered parts, which left the docked boxes showing
// the old background while the dialog was open.
TEST_F(DesignerOtherTest, ANewSkinRepaintsTheWindowsInsideEachWindow) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("pictavo_designer_skin_" + std::to_string(getpid()) + ".bmp");
  TPixels tile(2, 2);
  tile.Fill({200, 120, 40, 255});
  tile.SaveToFile(file.string());
  ShowDialog();
  Form->PageControl->SetActivePage(Form->OtherTabSheet);
  // A floating tool window with a window inside it.
  Form->ToolWindowNewButton->Click();
  Application->ProcessMessages();
  TToolBox* floating = ToolBoxes->GetBox(ToolBoxes->BoxCount() - 1);
  ASSERT_EQ(floating->Parent(), nullptr);
  auto* inside = new TPaintCount(floating);
  inside->SetParent(floating);
  inside->SetBounds(2, 2, 40, 30);
  inside->Show();
  Application->ProcessMessages();
  for (const std::string& name : {file.string(), std::string()}) {
    inside->Paints = 0;
    Form->SkinEdit->SetText(name);
    Application->ProcessMessages();
    EXPECT_GT(inside->Paints, 0) << (name.empty() ? "no skin" : "a skin");
  }
  std::filesystem::remove(file);
}

// The option makes the shape tools draw only while the button is held; its
// box says so, whole within the box's width.
TEST_F(DesignerOtherTest, TheDrawOnDragBoxSaysTheShapesDrawOnlyWhileTheButtonIsHeld) {
  const TCheckBox* box = Form->IsDrawOnDragCheckBox;
  const std::string caption = box->Caption();
  EXPECT_NE(caption.find("button is held"), std::string::npos) << caption;
  EXPECT_EQ(caption.find("scroll"), std::string::npos) << caption;
  TRect ink;
  GetTextRect(caption, UITextAttr, trDevice, ink);
  EXPECT_LE(ink.Width() + 20, box->Width()) << "room for the tick box beside the words";
}

TEST_F(DesignerOtherTest, EscapeClosesTheDialogAndEndsDesignMode) {
  ShowDialog();
  EXPECT_TRUE(ToolBoxes->DesignMode);
  EXPECT_TRUE(Form->PreviewDock->DesignMode);
  SendSyntheticKey(Form->PageControl, VK_ESCAPE, "\x1b");
  Application->ProcessMessages();
  EXPECT_FALSE(Form->Visible());
  EXPECT_FALSE(ToolBoxes->DesignMode);
  EXPECT_FALSE(Form->PreviewDock->DesignMode);
  // Design mode switched on elsewhere shows the dialog again.
  ToolBoxes->SetDesignMode(true);
  EXPECT_TRUE(Form->Visible());
  ToolBoxes->SetDesignMode(false);
  EXPECT_FALSE(Form->Visible());
}

}  // namespace
