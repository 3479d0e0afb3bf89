// The paper styles: the built-in list, loading and saving a configuration's
// section (a hostile one included), storing and removing styles, and the
// dialog's two style buttons and defaults box with their questions.
#include <gtest/gtest.h>

#include <sstream>

#include "document/file_loader.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/error_messages.h"
#include "foundation/program_paths.h"
#include "foundation/settings_data.h"
#include "foundation/texts/txt_paper.h"
#include "paper_fixture.h"
#include "platform/check_boxes.h"
#include "widgets/flat_button.h"

namespace {

using namespace paper_test;

using PaperStylesTest = PaperTest;

// A "PaperStyles" section with Count and the given items (name, width, height, layout, file).
struct TItem {
  // An item's initialisers run in this order: {"Wild", -7, 99999999, -1, 200, "a.png"} means width
  // -7, height 99999999, colour -1, layout 200 and the file a.png.
  const char* Name;
  int32_t Width, Height, Color, Layout;
  const char* File;
};
// Leaves data inside the "PaperStyles" key, the position LoadPaperStyles is called at, while each
// item's own key is left again. Count is written as given, not taken from items, so a test can
// make the two disagree.
void WriteSection(TData& data, int32_t count, std::initializer_list<std::pair<int32_t, TItem>> items) {
  data.EnterKey("PaperStyles");
  data.WriteInteger("Count", count);
  for (const auto& [index, item] : items) {
    data.EnterKey("Items[" + std::to_string(index) + "]");
    data.WriteString("Name", item.Name);
    data.WriteInteger("Width", item.Width);
    data.WriteInteger("Height", item.Height);
    data.WriteInteger("PaperColor", item.Color);
    data.WriteInteger("Layout", item.Layout);
    data.WriteString("LayoutFileName", item.File);
    data.LeaveKey();
  }
}

TEST_F(PaperStylesTest, TheBuiltInListAndACountOfZeroKeepsIt) {
  ASSERT_EQ(PaperStyleList.size(), 13u);
  EXPECT_EQ(PaperStyleList[0].Width, 0);
  EXPECT_EQ(PaperStyleList[0].Name, txtPaperStyleNone);
  EXPECT_EQ(PaperStyleList[1].Name, txtPaperStyleA4Landscape);
  EXPECT_EQ(PaperStyleList[1].Width, 842);
  EXPECT_EQ(PaperStyleList[12].Width, 1024);
  for (const TPaperStyle& s : PaperStyleList) EXPECT_EQ(s.PaperColor, 0xFFFFFF);
  // With one built-in style gone, finding 13 entries after the load proves that the list was
  // rebuilt. The block for "x" must be ignored, since the count is 0.
  RemovePaperStyle(1);
  TData data;
  WriteSection(data, 0, {{0, {"x", 5, 5, 0, 0, ""}}});
  LoadPaperStyles(&data);
  EXPECT_EQ(PaperStyleList.size(), 13u);
  EXPECT_EQ(PaperStyleList[1].Name, txtPaperStyleA4Landscape);
}

TEST_F(PaperStylesTest, SavedStylesLoadBackAndTheDialogRefills) {
  StorePaperStyle({"Banner", 468, 60, 0x123456, 3, "Textures/Paper.png"});
  const std::vector<TPaperStyle> saved = PaperStyleList;
  TData data;
  data.EnterKey("PaperStyles");
  SavePaperStyles(&data);
  // Goes through text rather than reusing the same TData, so writing and parsing the text are
  // covered too.
  std::stringstream text;
  data.SaveToText(text);
  // Takes "Banner" out of the list again, so that it can only come back from the text.
  ResetPaperStyles();
  // A position other than 0, so the check below shows that loading sets the dialog back to no
  // style.
  Form->StyleIndex = 3;
  TData read;
  read.LoadFromText(text);
  read.EnterKey("PaperStyles");
  LoadPaperStyles(&read);
  ASSERT_EQ(PaperStyleList.size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(PaperStyleList[i].Name, saved[i].Name) << i;
    EXPECT_EQ(PaperStyleList[i].Width, saved[i].Width) << i;
    EXPECT_EQ(PaperStyleList[i].PaperColor, saved[i].PaperColor) << i;
    EXPECT_EQ(PaperStyleList[i].Layout, saved[i].Layout) << i;
    EXPECT_EQ(PaperStyleList[i].LayoutFileName, saved[i].LayoutFileName) << i;
  }
  EXPECT_EQ(Form->StyleIndex, 0);
  EXPECT_EQ(Form->StyleLookupComboBox->ItemCount(), int32_t(saved.size()));
}

TEST_F(PaperStylesTest, AHostileSectionLoadsWithoutHarm) {
  struct TCase {
    const char* Why;
    int32_t Count;
    std::vector<std::pair<int32_t, TItem>> Items;
    size_t Size;  // 13: the built-in list
  };
  // The list follows the blocks found: a count of 2147483647 with two blocks gives 2 entries, and
  // blocks numbered 0, 40 and -1 under a count of 3 give 3. A negative count, or a count with no
  // blocks at all, gives the built-in 13.
  const TCase cases[] = {
      {"a count far beyond its blocks",
       2147483647,
       {{0, {"", 0, 0, 0, 0, ""}}, {1, {"A", 3, 4, 0, 0, ""}}},
       2},
      {"a negative count", -5, {{0, {"", 0, 0, 0, 0, ""}}}, 13},
      {"a count without blocks", 1000000, {}, 13},
      {"blocks under other numbers",
       3,
       {{0, {"", 0, 0, 0, 0, ""}}, {40, {"B", 3, 4, 0, 0, ""}}, {-1, {"C", 1, 1, 0, 0, ""}}},
       3},
  };
  // The list is not reset between cases. After the first case leaves 2 entries, the 13 of the next
  // one shows that the load itself restored the built-in list.
  for (const TCase& c : cases) {
    TData data;
    data.EnterKey("PaperStyles");
    data.WriteInteger("Count", c.Count);
    for (const auto& [index, item] : c.Items) {
      data.EnterKey("Items[" + std::to_string(index) + "]");
      // Height, colour, layout and file name are left out of these blocks, so the load also has to
      // cope with absent values.
      data.WriteString("Name", item.Name);
      data.WriteInteger("Width", item.Width);
      data.LeaveKey();
    }
    LoadPaperStyles(&data);
    EXPECT_EQ(PaperStyleList.size(), c.Size) << c.Why;
    // Entry 0 stands for no style, whatever the file says.
    EXPECT_EQ(PaperStyleList[0].Width, 0) << c.Why;
    EXPECT_FALSE(PaperStyleList[0].Name.empty()) << c.Why;
    // Width 0 is reserved for entry 0, so each later entry must have at least 1, even where the
    // block gave less.
    for (size_t i = 1; i < PaperStyleList.size(); ++i) EXPECT_GE(PaperStyleList[i].Width, 1) << c.Why;
  }
  // Values out of range are brought into it; a layout without a file is none.
  TData data;
  WriteSection(data, 3,
               {{0, {"", 0, 0, 0, 0, ""}},
                {1, {"Wild", -7, 99999999, -1, 200, "a.png"}},
                {2, {"No file", 10, 10, 0xFF, 3, ""}}});
  LoadPaperStyles(&data);
  ASSERT_EQ(PaperStyleList.size(), 3u);
  EXPECT_EQ(PaperStyleList[1].Width, 1);
  EXPECT_EQ(PaperStyleList[1].Height, 16384);
  EXPECT_EQ(PaperStyleList[1].PaperColor, 0xFFFFFF);
  // Layout 200 comes down to 4, while the next entry's layout 3 is within range and still becomes
  // 0, because its file name is empty.
  EXPECT_EQ(PaperStyleList[1].Layout, 4);
  EXPECT_EQ(PaperStyleList[2].Layout, 0);
  // The dialog lives on with the short list.
  Preset(10, 10);
  // 10 x 10 in colour 0xFF are the values of "No file", so the box is expected to show entry 2.
  Form->PaperColor = 0xFF;
  // Posted before Execute, because the checks and the key press have to happen while the dialog is
  // open.
  Later.Post([&] {
    EXPECT_EQ(Form->StyleLookupComboBox->ItemIndex(), 2);
    Escape(Form->WidthEdit);
  });
  EXPECT_FALSE(Form->Execute());
}

TEST_F(PaperStylesTest, StoringKeepsNameOrderAndReplacesEqualValues) {
  ResetPaperStyles();
  TData data;
  // The mixed capitals matter: a plain byte order would put "Beta" before "alpha", whereas the
  // list sorts without regard to case.
  WriteSection(data, 3,
               {{0, {"", 0, 0, 0, 0, ""}}, {1, {"Beta", 5, 5, 0, 0, ""}}, {2, {"delta", 6, 6, 0, 0, ""}}});
  LoadPaperStyles(&data);
  // The result is the style's index after insertion. "alpha" takes 1 and moves "Beta" to 2,
  // "Charlie" then takes 3 and moves "delta" to 4, and "zulu" goes to the end at 5.
  EXPECT_EQ(StorePaperStyle({"alpha", 1, 1, 0, 0, ""}), 1);
  EXPECT_EQ(StorePaperStyle({"Charlie", 2, 2, 0, 0, ""}), 3);
  EXPECT_EQ(StorePaperStyle({"zulu", 3, 3, 0, 0, ""}), 5);
  EXPECT_EQ(StyleNames(),
            (std::vector<std::string>{txtPaperStyleNone, "alpha", "Beta", "Charlie", "delta", "zulu"}));
  // The same name in other letters overwrites; the same values replace the old style.
  EXPECT_EQ(StorePaperStyle({"BETA", 9, 9, 0, 0, ""}), 2);
  EXPECT_EQ(PaperStyleList[2].Width, 9);
  // "echo" has the values of "delta", which therefore leaves the list; the number of entries stays
  // the same.
  StorePaperStyle({"echo", 6, 6, 0, 0, ""});
  EXPECT_EQ(StyleNames(),
            (std::vector<std::string>{txtPaperStyleNone, "alpha", "BETA", "Charlie", "echo", "zulu"}));
  EXPECT_EQ(FindMatchingPaperStyle(6, 6, 0, 0, ""), 4);
  // One differing value, here the colour, is enough for no match, and the answer is then 0, the
  // no-style entry.
  EXPECT_EQ(FindMatchingPaperStyle(6, 6, 1, 0, ""), 0);
}

TEST_F(PaperStylesTest, AddingUnderAnExistingNameAsksFirst) {
  const std::string existing = txtPaperStyleA4Portrait;
  // Every answer starts from the built-in list, so an overwrite made by one pass cannot affect
  // another.
  for (TModalResult answer : {mrNo, mrCancel, mrYes}) {
    ResetPaperStyles();
    Questions.clear();
    Preset(100, 50);
    InputAnswer = existing.c_str();
    MessageAnswer = answer;
    Later.Post([&] {
      Press(Form->StyleAddFlatButton);
      // OK is clicked whatever the answer was, so Execute returns true each time and the outcome
      // shows only in the list and in StyleName.
      Form->OKButton->Click();
    });
    ASSERT_TRUE(Form->Execute());
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_NE(Questions[0].find(existing), std::string::npos);
    EXPECT_EQ(PaperStyleList.size(), 13u);
    const TPaperStyle& style = PaperStyleList[size_t(IndexOfPaperStyleName(existing))];
    // 595 is the built-in width and must survive No and Cancel; Yes puts the dialog's 100 in its
    // place.
    EXPECT_EQ(style.Width, answer == mrYes ? 100 : 595) << answer;
    EXPECT_EQ(Form->StyleName, answer == mrYes ? existing : std::string()) << answer;
  }
  // A new name asks nothing; the proposal for a style's copy is its copy name.
  Questions.clear();
  Preset(32, 32);
  InputAnswer = nullptr;
  Later.Post([&] {
    Focus(Form->StyleLookupComboBox);
    // The box shows the matching style; choosing it again names it.
    EXPECT_EQ(Form->StyleLookupComboBox->ItemIndex(), IndexOfPaperStyleName(txtPaperStyleIcon));
    // Up and then Down end on the same item but change the selection on the way, which is what
    // fills StyleName. A style shown merely because its values match leaves StyleName empty.
    SendSyntheticKey(Form->StyleLookupComboBox, VK_UP, "");
    SendSyntheticKey(Form->StyleLookupComboBox, VK_DOWN, "");
    ASSERT_EQ(Form->StyleName, txtPaperStyleIcon);
    Press(Form->StyleAddFlatButton);
    Form->OKButton->Click();
  });
  ASSERT_TRUE(Form->Execute());
  EXPECT_EQ(Offered.back(), FormatText(txtPaperStyleCopyName, txtPaperStyleIcon));
  EXPECT_TRUE(Questions.empty());
}

TEST_F(PaperStylesTest, AStyleWithAnotherStylesValuesReplacesIt) {
  // 64 x 64 are the values of the large icon style, so the box shows that style before anything is
  // chosen.
  Preset(64, 64);
  InputAnswer = "Avatar";
  Later.Post([&] {
    EXPECT_EQ(Form->StyleName, std::string());
    EXPECT_EQ(Form->StyleLookupComboBox->ItemIndex(), IndexOfPaperStyleName(txtPaperStyleLargeIcon));
    Press(Form->StyleAddFlatButton);
    EXPECT_EQ(Form->StyleLookupComboBox->ItemIndex(), IndexOfPaperStyleName("Avatar"));
    Form->OKButton->Click();
  });
  ASSERT_TRUE(Form->Execute());
  EXPECT_EQ(IndexOfPaperStyleName(txtPaperStyleLargeIcon), -1);
  // "Avatar" came in and the large icon style went out, hence still 13. Unlike an equal name,
  // equal values are replaced without a question.
  EXPECT_EQ(PaperStyleList.size(), 13u);
  EXPECT_TRUE(Questions.empty());
  // Removing asks, and only Yes removes.
  for (TModalResult answer : {mrNo, mrYes}) {
    MessageAnswer = answer;
    Preset(64, 64);
    Later.Post([&] {
      Press(Form->StyleRemoveFlatButton);
      Form->OKButton->Click();
    });
    ASSERT_TRUE(Form->Execute());
    EXPECT_EQ(IndexOfPaperStyleName("Avatar") > 0, answer != mrYes);
  }
  EXPECT_EQ(Questions.back(), FormatText(txtPaperStyleRemove, "Avatar"));
}

TEST_F(PaperStylesTest, TheDefaultsBoxSavesAFramesGraphicAsAFileThatReopensTheSame) {
  const auto graphic = Pattern(9, 5);
  const std::string path = (Dir / "paper.pvx").string();
  // The cancelled pass runs first, while no file has been saved yet; the second pass then saves to
  // path.
  for (bool cancel : {true, false}) {
    Preset(9, 5);
    Form->Layout = plCenter;
    // The graphic exists only in memory here, so ticking the defaults box has to ask for a file to
    // keep it in.
    Form->LayoutGraphic = graphic.get();
    Form->PaperColor = 0x00FF00;
    // An empty name stands for a cancelled file dialog, after which the box must stay unticked.
    FileAnswer = cancel ? std::string() : path;
    Later.Post([&] {
      ClickAt(Form->DefaultCheckBox, {5, 5});
      EXPECT_EQ(Form->DefaultCheckBox->Checked(), !cancel);
      Form->OKButton->Click();
    });
    ASSERT_TRUE(Form->Execute());
    EXPECT_EQ(Form->IsDefault, !cancel);
    EXPECT_EQ(DialogTitles.back(), txtPaperLayoutSaveTitle);
  }
  ASSERT_TRUE(fs::exists(path));
  // Compares the files themselves and not the spelling of their paths, since LayoutFileName may be
  // kept in a form that MakeAbsolutePath has to complete.
  EXPECT_TRUE(fs::equivalent(MakeAbsolutePath(Form->LayoutFileName), path)) << Form->LayoutFileName;
  std::unique_ptr<TPixels> reopened(LoadFileAsPixels(path));
  ASSERT_TRUE(reopened);
  EXPECT_TRUE(SamePixels(*reopened, *graphic));
  // The document keeps the dialog's paper colour and the middle as hot spot.
  std::unique_ptr<TObject> loaded(LoadFileAsImages(path));
  // A borrowed pointer: loaded keeps ownership, and the cast gives null if the file reads as some
  // other kind of object.
  auto* images = dynamic_cast<TImages*>(loaded.get());
  ASSERT_TRUE(images && images->GetImageCount() == 1);
  TFrame* frame = images->GetImage(0)->GetPhase(0)->GetFrame(0);
  EXPECT_EQ(frame->PaperColor, TColor(0x00FF00));
  // The middle in whole pixels: 9 / 2 = 4 and 5 / 2 = 2.
  EXPECT_EQ(frame->HotSpot, (TPoint{4, 2}));
}

}  // namespace
