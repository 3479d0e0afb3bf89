// The Configurations page with the shipped configurations and the user's
// in two temporary folders: the list joined by name (the user's winning),
// number-aware and shipped ones greenish and never removed; saving under a
// proposed or typed name, asking before replacing and refusing hidden and
// read-only targets; removing after a Yes; using a row; Use and Remove only
// while a row is chosen; the keyboard in the list at the start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "designer_fixture.h"
#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/owner_drawn_list_box.h"

namespace {

using namespace designer_test;

std::string MakeTempFolder() {
  char pattern[] = "/tmp/pictavo-designer-XXXXXX";
  const char* made = mkdtemp(pattern);
  return made ? std::string(made) + "/" : std::string();
}

void Touch(const std::string& path, const std::string& text = "[Main]\n") { std::ofstream(path) << text; }

class DesignerConfigurationsTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Root = MakeTempFolder();
    ASSERT_FALSE(Root.empty());
    OldExe = ExeFolder, OldConfig = ConfigFolder;
    ExeFolder = Root + "exe/";
    ConfigFolder = Root + "user/";
    mkdir(ExeFolder.c_str(), 0700);
    mkdir((ExeFolder + "Config").c_str(), 0700);
    mkdir(ConfigFolder.c_str(), 0700);
    Shipped = ExeFolder + "Config/";
    for (const char* name : {"Default.cfg", "Junior.cfg"}) Touch(Shipped + name);
    for (const char* name : {"a10.cfg", "a2.cfg", "Default.cfg", ".hidden.cfg", "locked.cfg"})
      Touch(ConfigFolder + name);
    chmod((ConfigFolder + "locked.cfg").c_str(), 0444);
    Form->OnSaveConfiguration = [this](TDesignerForm*, const std::string& path) {
      Saved.push_back(path);
      Touch(path, "saved\n");
    };
    Form->OnUseConfiguration = [this](TDesignerForm*, const std::string& path) { Used.push_back(path); };
    Form->FillConfigurations();
  }
  void TearDown() override {
    ExeFolder = OldExe, ConfigFolder = OldConfig;
    std::system(("rm -rf '" + Root + "'").c_str());
    DesignerTest::TearDown();
  }
  void Select(const std::string& name) {
    const auto& items = Form->ConfigurationListBox->Items();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == name) {
        TRect r = Form->ConfigurationListBox->ItemRect(int32_t(i));
        ClickAt(Form->ConfigurationListBox, {r.Left + 5, (r.Top + r.Bottom) / 2});
        return;
      }
    ADD_FAILURE() << "no row " << name;
  }
  // Answers the name box with Typed and records what it proposed.
  void AnswerName(const std::string& typed) {
    SetInputResponder([this, typed](const std::string&, const std::string&, std::string& value) {
      Proposed.push_back(value);
      value = typed;
      return true;
    });
  }
  std::string Contents(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string Root, OldExe, OldConfig, Shipped;
  std::vector<std::string> Saved, Used, Proposed;
};

TEST_F(DesignerConfigurationsTest, ListJoinsBothFoldersNumberAwareWithTheUsersFileWinning) {
  ShowDialog();
  EXPECT_EQ(Form->ConfigurationListBox->Items(),
            (std::vector<std::string>{".hidden", "a2", "a10", "Default", "Junior", "locked"}));
  ASSERT_EQ(Form->Configurations.size(), 6u);
  EXPECT_EQ(Form->Configurations[3].Path, ConfigFolder + "Default.cfg");
  EXPECT_FALSE(Form->Configurations[3].IsProtected);
  EXPECT_TRUE(Form->Configurations[4].IsProtected);
  EXPECT_EQ(Form->Configurations[4].Path, ShippedConfigFolder() + "Junior.cfg");
  // A shipped row may not be removed, the user's may.
  Select("Junior");
  EXPECT_FALSE(Form->ConfigurationRemoveButton->Enabled());
  Select("a2");
  EXPECT_TRUE(Form->ConfigurationRemoveButton->Enabled());
  // Double click and the Use button hand on the listed file.
  SendSyntheticMouse(Form->ConfigurationListBox, smDown, {5, 2 + 16 * 4 + 8}, mbLeft);
  SendSyntheticMouse(Form->ConfigurationListBox, smUp, {5, 2 + 16 * 4 + 8}, mbLeft);
  Form->ConfigurationUseButton->Click();
  EXPECT_EQ(Used, (std::vector<std::string>{ShippedConfigFolder() + "Junior.cfg"}));
}

TEST_F(DesignerConfigurationsTest, ShippedRowsAreDrawnGreenishUnlessSelected) {
  // The darkest pixel of a row drawn in black on white: black for the
  // user's rows and for a selected shipped one, half green otherwise.
  auto darkest = [this](int32_t row, bool selected) {
    TBitmap shot(120, 16, pf24bit);
    TCanvas* canvas = shot.Canvas();
    canvas->Font.Assign(Form->ConfigurationListBox->Font());
    canvas->Font.SetColor(clBlack);
    canvas->Brush.SetColor(clWhite);
    Form->ConfigurationListBoxDrawItem(Form->ConfigurationListBox, row, {0, 0, 120, 16},
                                       selected ? uint8_t(odSelected) : uint8_t(0), canvas);
    canvas->Flush();
    int32_t best = 3 * 255;
    uint8_t bgr[3] = {255, 255, 255};
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 120; ++x) {
        const uint8_t* p = shot.ScanLine(y) + 3 * x;
        if (p[0] + p[1] + p[2] < best) best = p[0] + p[1] + p[2], std::copy(p, p + 3, bgr);
      }
    return RGBColor(bgr[2], bgr[1], bgr[0]);
  };
  // Glyph edges are smoothed: compare the channels, not exact values.
  auto greenish = [](TColor c) { return GetGValue(c) > GetRValue(c) + 80 && GetRValue(c) == GetBValue(c); };
  auto grey = [](TColor c) { return std::abs(GetGValue(c) - GetRValue(c)) < 16 && GetRValue(c) < 64; };
  EXPECT_TRUE(grey(darkest(3, false)));  // the user's Default
  EXPECT_TRUE(grey(darkest(4, true)));   // Junior, selected
  EXPECT_TRUE(greenish(darkest(4, false)));
}

TEST_F(DesignerConfigurationsTest, SavingProposesAsksAndRefusesAsTheFolderSays) {
  ShowDialog();
  // A shipped row is not proposed; a new name saves into the user's folder.
  Select("Junior");
  AnswerName("Mine");
  Form->ConfigurationSaveButton->Click();
  EXPECT_EQ(Proposed.back(), "");
  EXPECT_EQ(Saved, (std::vector<std::string>{ConfigFolder + "Mine.cfg"}));
  EXPECT_TRUE(Messages.Asked.empty());
  EXPECT_EQ(Form->ConfigurationListBox->Items()[size_t(Form->ConfigurationListBox->ItemIndex())], "Mine");

  // An existing name asks first: No and Cancel leave the file alone.
  Select("a2");
  AnswerName("a2");
  for (TModalResult answer : {mrNo, mrCancel}) {
    Messages.Answers = {answer};
    Form->ConfigurationSaveButton->Click();
    EXPECT_EQ(Proposed.back(), "a2");
    EXPECT_EQ(Messages.Asked.back().Type, mtConfirmation);
    EXPECT_NE(Messages.Asked.back().Text.find("a2"), std::string::npos);
  }
  EXPECT_EQ(Saved.size(), 1u);
  Messages.Answers = {mrYes};
  Form->ConfigurationSaveButton->Click();
  EXPECT_EQ(Saved.back(), ConfigFolder + "a2.cfg");
  EXPECT_EQ(Contents(ConfigFolder + "a2.cfg"), "saved\n");

  // Read-only and hidden targets are proposed but refused without a question.
  for (const char* name : {"locked", ".hidden"}) {
    Select(name);
    AnswerName(name);
    const size_t asked = Messages.Asked.size();
    Form->ConfigurationSaveButton->Click();
    EXPECT_EQ(Proposed.back(), name);
    ASSERT_EQ(Messages.Asked.size(), asked + 1) << name;
    EXPECT_EQ(Messages.Asked.back().Type, mtError) << name;
  }
  EXPECT_EQ(Saved.size(), 2u);
  EXPECT_EQ(Contents(ConfigFolder + "locked.cfg"), "[Main]\n");

  // A saver that fails is reported with the full path, the list refilled.
  Form->OnSaveConfiguration = [](TDesignerForm*, const std::string&) { throw Exception("disk full"); };
  AnswerName("Other");
  Form->ConfigurationSaveButton->Click();
  EXPECT_EQ(Messages.Asked.back().Type, mtError);
  EXPECT_NE(Messages.Asked.back().Text.find(ConfigFolder + "Other.cfg"), std::string::npos);
  // Cancel in the name box saves nothing.
  SetInputResponder([](const std::string&, const std::string&, std::string&) { return false; });
  Form->ConfigurationSaveButton->Click();
  EXPECT_EQ(Saved.size(), 2u);
}

TEST_F(DesignerConfigurationsTest, DeleteKeyRemovesTheUsersFileAfterAYesOnly) {
  ShowDialog();
  Select("a10");
  Focus(Form->ConfigurationListBox);
  Messages.Answers = {mrNo};
  SendSyntheticKey(Form->ConfigurationListBox, VK_DELETE, "");
  EXPECT_EQ(access((ConfigFolder + "a10.cfg").c_str(), F_OK), 0);
  Messages.Answers = {mrYes};
  SendSyntheticKey(Form->ConfigurationListBox, VK_DELETE, "");
  EXPECT_NE(access((ConfigFolder + "a10.cfg").c_str(), F_OK), 0);
  EXPECT_EQ(Form->ConfigurationListBox->Items(),
            (std::vector<std::string>{".hidden", "a2", "Default", "Junior", "locked"}));
  // The row that took its place stays selected; a shipped one asks nothing.
  EXPECT_EQ(Form->ConfigurationListBox->ItemIndex(), 2);
  Select("Junior");
  const size_t asked = Messages.Asked.size();
  SendSyntheticKey(Form->ConfigurationListBox, VK_DELETE, "");
  EXPECT_EQ(Messages.Asked.size(), asked);
  EXPECT_EQ(access((Shipped + "Junior.cfg").c_str(), F_OK), 0);
}

TEST_F(DesignerConfigurationsTest, ALongListScrollsToTheChosenRow) {
  for (int i = 1; i <= 15; ++i) Touch(ConfigFolder + "more" + std::to_string(i) + ".cfg");
  Form->FillConfigurations();
  ShowDialog();
  TListBox* list = Form->ConfigurationListBox;
  ASSERT_EQ(list->Count(), 21);
  ASSERT_LT(list->VisibleRows(), list->Count());
  EXPECT_FALSE(list->ScrollBarRect().Right <= list->ScrollBarRect().Left);
  // End chooses the last row and brings it into the box, with the buttons
  // following the choice; Home goes back to the top.
  Focus(list);
  SendSyntheticKey(list, VK_END, "");
  EXPECT_EQ(list->Items()[size_t(list->ItemIndex())], "more15");
  EXPECT_GT(list->TopIndex(), 0);
  const TRect last = list->ItemRect(list->Count() - 1);
  EXPECT_GE(last.Top, list->RowsRect().Top);
  EXPECT_LE(last.Bottom, list->RowsRect().Bottom);
  EXPECT_TRUE(Form->ConfigurationRemoveButton->Enabled());
  // A click on the top row of the scrolled box chooses the row it shows.
  const int32_t top = list->TopIndex();
  const std::string shown = list->Items()[size_t(top)];
  SendSyntheticMouse(list, smDown, {last.Left + 5, list->RowsRect().Top + 8}, mbLeft);
  SendSyntheticMouse(list, smUp, {last.Left + 5, list->RowsRect().Top + 8}, mbLeft);
  EXPECT_EQ(list->ItemIndex(), top);
  Form->ConfigurationUseButton->Click();
  EXPECT_EQ(Used, (std::vector<std::string>{ConfigFolder + shown + ".cfg"}));
  SendSyntheticKey(list, VK_HOME, "");
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(list->TopIndex(), 0);
}

// Use and Remove act on the chosen row: with none chosen, or none to choose,
// they are off; Save asks for a name and stays on.
TEST_F(DesignerConfigurationsTest, UseAndRemoveAreOnOnlyForAChosenRow) {
  ShowDialog();
  TListBox* list = Form->ConfigurationListBox;
  auto expectButtons = [this](bool use, bool remove) {
    EXPECT_EQ(Form->ConfigurationUseButton->Enabled(), use);
    EXPECT_EQ(Form->ConfigurationRemoveButton->Enabled(), remove);
    EXPECT_TRUE(Form->ConfigurationSaveButton->Enabled());
  };
  ASSERT_EQ(list->ItemIndex(), -1);
  expectButtons(false, false);
  Select("Junior");
  expectButtons(true, false);
  Focus(list);
  SendSyntheticKey(list, VK_END, "");
  expectButtons(true, true);
  // Every file gone: nothing left to choose.
  std::system(("rm -f '" + ConfigFolder + "'*.cfg '" + ConfigFolder + "'.*.cfg '" + Shipped + "'*.cfg").c_str());
  Form->FillConfigurations();
  ASSERT_EQ(list->Count(), 0);
  EXPECT_EQ(list->ItemIndex(), -1);
  expectButtons(false, false);
  Form->ConfigurationUseButton->Click();
  EXPECT_TRUE(Used.empty());
}

// Opened, the dialog has the keyboard in the Configurations list (the tabs
// are no tab stop, and the keys went nowhere); Ctrl+Page Down turns to the
// next page and takes the keyboard along, so that no key reaches the list
// out of sight.
TEST_F(DesignerConfigurationsTest, TheKeyboardStartsInTheListAndGoesWithCtrlPageDown) {
  ShowDialog();
  EXPECT_EQ(Form->PageControl->ActivePage(), Form->ConfigurationsTabSheet);
  EXPECT_EQ(Form->ActiveControl(), Form->ConfigurationListBox);
  TShiftState ctrl{ssCtrl};
  SendSyntheticKey(Form->ConfigurationListBox, true, VK_CONTROL, ctrl);
  SendSyntheticKey(Form->ConfigurationListBox, true, VK_NEXT, ctrl);
  SendSyntheticKey(Form->ConfigurationListBox, false, VK_NEXT, ctrl);
  SendSyntheticKey(Form->ConfigurationListBox, false, VK_CONTROL, TShiftState());
  EXPECT_EQ(Form->PageControl->ActivePage(), Form->CommandsTabSheet);
  EXPECT_TRUE(Form->CommandsTabSheet->ContainsControl(Form->ActiveControl()));
  EXPECT_EQ(Form->ConfigurationListBox->ItemIndex(), -1) << "the list heard Page Down";
}

}  // namespace
