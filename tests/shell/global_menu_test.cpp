/*
 * Checks the main menu as the user meets it: its tree, captions, pictures and accelerator letters,
 * the recent files, the tool-box entries and the menu paths quoted in the help pages. The tests
 * work on the program's global objects, which the fixture brings up before a test and takes down
 * after it. Whole menus are compared as flat lists of strings. Menu items point at commands and
 * pictures, so a test that changes the texts or the picture folder has to tear the menu down and
 * build it again to see the effect.
 */
#include "shell/global_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "document/document_list.h"
#include "document/images.h"
#include "foundation/command_line.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/txt_commands.h"
#include "raster/display_pixels.h"
#include "raster/pixels.h"
#include "shell/commands.h"
#include "shell/menu_pictures.h"
#include "shell/unit_startup.h"
#include "tests/support/test_folders.h"
#include "widgets/command.h"
#include "widgets/short_cuts.h"

namespace {

namespace fs = std::filesystem;

class GlobalMenuTest : public testing::Test {
 protected:
  // A fatal failure here skips the test body, so no test runs on half-started units; TearDown runs
  // all the same.
  void SetUp() override {
    ASSERT_TRUE(InitializeUnits());
    ParseCommandLine({});
  }
  void TearDown() override { FinalizeUnits(); }

  // Rebuilds the command set and the menu over the current texts.
  static void Rebuild() {
    // The menu goes first because its items point at commands, and it comes back last because it
    // is built from them. The way up is the exact reverse of the way down.
    FinalizeGlobalMenu();
    FinalizeCommandSet();
    FinalizeCommands();
    InitializeCommands();
    InitializeCommandSet();
    InitializeGlobalMenu();
  }

  // One line per child: the command id of a command item, else its caption.
  static std::vector<std::string> Entries(const TMenuItem* menu) {
    std::vector<std::string> entries;
    for (int32_t i = 0; i < menu->Count(); ++i) {
      // The cast gives null for a plain item such as a separator, which then falls through to its
      // caption, "-". A recent-file item is a command item too, so it is picked out first and told
      // by its slot: the first one reads "#0".
      auto* item = dynamic_cast<TCommandMenuItem*>(menu->Items(i));
      if (dynamic_cast<TFileHistoryCommandMenuItem*>(item))
        entries.push_back("#" + std::to_string(static_cast<TFileHistoryCommandMenuItem*>(item)->Index));
      else
        entries.push_back(item && item->Command ? item->Command->Id : menu->Items(i)->Caption);
    }
    return entries;
  }
};

TEST_F(GlobalMenuTest, BuildsTheTreeFromTheCommandsAroundTheRecentFiles) {
  ASSERT_NE(GlobalMenu, nullptr);
  ASSERT_EQ(GlobalMenu->Items()->Count(), 6);
  EXPECT_EQ(GlobalMenu->Items()->Items(0), GlobalMenu->FileMenu);
  EXPECT_EQ(GlobalMenu->Items()->Items(5), GlobalMenu->HelpMenu);
  EXPECT_EQ(Entries(GlobalMenu->FileMenu),
            (std::vector<std::string>{"File|New", "File|Open", "File|Save", "File|SaveAs", "File|Close",
                                      "File|Print", "-", "#0", "#1", "#2", "#3", "#4", "#5", "#6", "#7", "#8",
                                      "-", "File|SaveExit", "File|Exit"}));
  EXPECT_EQ(Entries(GlobalMenu->HelpMenu),
            (std::vector<std::string>{"Help|HelpTopics", "Help|F1", "-", "Help|QuickStartGuide",
                                      "Help|ProgramTour", "-", "Help|ActivityGuide", "Help|ReferenceGuide",
                                      "-", "Help|LatestInfo", "Help|About"}));
  // An empty history shows no entry but both separators around them.
  UpdateMainMenuVisibility(GlobalMenu);
  for (TFileHistoryCommandMenuItem* item : GlobalMenu->FileHistoryItems) EXPECT_FALSE(item->Visible);
  // Six commands fill places 0 to 5 and the nine recent-file slots 7 to 15, so the separators
  // around the slots stand at 6 and 16.
  EXPECT_TRUE(GlobalMenu->FileMenu->Items(6)->Visible);
  EXPECT_TRUE(GlobalMenu->FileMenu->Items(16)->Visible);
  // The two re-use entries are the spline's and the polygon's.
  ASSERT_NE(GlobalMenu->SplineReUseItem, nullptr);
  EXPECT_NE(GlobalMenu->SplineReUseItem, GlobalMenu->PolygonReUseItem);
  EXPECT_EQ(GlobalMenu->SplineReUseItem->Command, CommandSet->ShapeReUse);
  EXPECT_EQ(GlobalMenu->PolygonReUseItem->Command, CommandSet->ShapeReUse);
  EXPECT_EQ(Entries(GlobalMenu->PolygonReUseItem->Parent()),
            (std::vector<std::string>{"Shape|Polygon|Simple", "Shape|Polygon|Closed", "Shape|Polygon|Filled",
                                      "-", "Shape|ReUse"}));
  // Radio groups.
  TMenuItem* symmetry = GlobalMenu->PaintMenu->Items(3);
  ASSERT_EQ(symmetry->Count(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(symmetry->Items(i)->RadioItem);
}

TEST_F(GlobalMenuTest, LeavesOutCommandsThatWereNotRegistered) {
  // The texts are globals that outlive this test, so they are put back straight after the rebuild,
  // before anything is checked.
  const std::string deleteText = cmdEditDelete, helpText = catHelp;
  cmdEditDelete = "";
  catHelp = "";
  Rebuild();
  cmdEditDelete = deleteText;
  catHelp = helpText;
  EXPECT_EQ(Entries(GlobalMenu->EditMenu),
            (std::vector<std::string>{"Edit|Undo", "Edit|Redo", "-", "Edit|Cut", "Edit|Copy",
                                      "Edit|PasteBefore", "Edit|PasteAfter", "-", "Edit|InsertBefore",
                                      "Edit|InsertAfter", "Edit|SelectAll"}));
  // Blanking the category text takes out every Help command, while blanking a command's own text
  // takes out that entry alone. The separators do not depend on commands, so the three of the Help
  // menu stay.
  EXPECT_EQ(Entries(GlobalMenu->HelpMenu), (std::vector<std::string>{"-", "-", "-"}));
}

TEST_F(GlobalMenuTest, RecentFileCaptions) {
  const std::string long90 = "C:\\" + std::string(87, 'x');
  const std::string longLinux = "/data/" + std::string(90, 'y') + ".png";
  struct Case {
    std::string Name, LastDir, Shown;
  };
  // A last directory that starts the name is cut off; otherwise the name keeps its full path.
  // Overlong names lose their middle or front and come to 80 characters: "C:\" and " ... " take 8
  // and leave the last 72 of the 90, while a name without a drive has 5 for the dots and keeps its
  // last 75, here 71 letters and ".png".
  const std::vector<Case> cases = {
      {"/home/u/pics/cat.png", "/home/u/pics/", "cat.png"},
      {"/home/u/pics/old/cat.png", "/home/u/pics/", "old/cat.png"},
      {"/home/u/cat.png", "", "/home/u/cat.png"},
      {long90, "", "C:\\ ... " + long90.substr(90 - 72)},
      {longLinux, "/elsewhere/", " ... " + std::string(71, 'y') + ".png"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileHistoryPath(c.Name, c.LastDir), c.Shown) << c.Name;

  // The file added last takes the first slot. An ampersand in a file name is doubled so that the
  // menu shows it instead of marking the next character as accelerator.
  FileHistory->AddFile("/home/u/pics/Tom & Jerry.png");
  FileHistory->AddFile("/home/u/pics/b.png");
  EXPECT_EQ(GlobalMenu->FileHistoryItems[0]->Caption, "&1. b.png");
  EXPECT_EQ(GlobalMenu->FileHistoryItems[1]->Caption, "&2. Tom && Jerry.png");
  EXPECT_TRUE(GlobalMenu->FileHistoryItems[1]->Visible);
  EXPECT_TRUE(GlobalMenu->FileHistoryItems[1]->Enabled);
  EXPECT_FALSE(GlobalMenu->FileHistoryItems[2]->Visible);
  EXPECT_EQ(GlobalMenu->FileHistoryItems[2]->Caption, "");
}

TEST_F(GlobalMenuTest, ChoosingARecentFileThatIsOpenSelectsItsImage) {
  Images->NewImage(0, true, true, nfDefault);
  Images->NewImage(1, true, true, nfDefault);
  Images->GetImage(1)->FileName = "/home/u/pics/open.png";
  // The selection starts on the first image, so that the check on the current image can pass only
  // through the click.
  Images->SetImageSelection({0, 1, 0});
  FileHistory->AddFile("/home/u/pics/open.png");
  GlobalMenu->FileHistoryItems[0]->Click();
  // Still two images: the click found the open one by its file name and loaded nothing.
  EXPECT_EQ(Images->GetImageCount(), 2);
  EXPECT_EQ(Images->CurrentImage, Images->GetImage(1));
  // An entry past the history's count does nothing.
  GlobalMenu->FileHistoryClick(GlobalMenu->FileHistoryItems[5]);
  EXPECT_EQ(Images->GetImageCount(), 2);
}

TEST_F(GlobalMenuTest, ToolBoxEntriesSortByCaptionAboveTheDesignerEntry) {
  // The captions tell the sorting rules apart. Compared as written, "&Zeta" would come first and
  // "B&eta" last; without the ampersands but by case, "alpha" would come last. Only ignoring both
  // gives alpha, Beta, Zeta.
  auto* zeta = new TCommand(nullptr, "Box|Zeta", "&Zeta", "", "", {}, {}, {});
  auto* alpha = new TCommand(nullptr, "Box|alpha", "&alpha", "", "", {}, {}, {});
  auto* beta = new TCommand(nullptr, "Box|Beta", "B&eta", "", "", {}, {}, {});
  GlobalMenu->ToolBoxCommands = [&] { return std::vector<TCommand*>{zeta, alpha, beta}; };
  GlobalMenu->RebuildToolBoxItems();
  EXPECT_EQ(Entries(GlobalMenu->ToolBoxesMenu),
            (std::vector<std::string>{"Box|alpha", "Box|Beta", "Box|Zeta", "-", "View|Designer"}));
  // Clearing empties the whole sub-menu, the separator and the designer entry included.
  GlobalMenu->ClearToolBoxItems();
  EXPECT_EQ(GlobalMenu->ToolBoxesMenu->Count(), 0);
  // The function holds references to this test's local variables, so it must be gone before they
  // are, as the menu lives on until TearDown.
  GlobalMenu->ToolBoxCommands = nullptr;
}

TEST_F(GlobalMenuTest, AMissingPictureFileLeavesOnlyItsItemWithoutPicture) {
  // The process id keeps test runs going on side by side out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("pictavo_global_menu_" + std::to_string(::getpid()));
  fs::create_directories(folder / "Menu" / "Edit");
  TPixels source(16, 16);
  source.Fill(TRGBA{10, 20, 30, 255});
  source.SaveToFile((folder / "Menu" / "Edit" / "Copy.dib").string());
  source.SaveToFile((folder / "Menu" / "Edit" / "Redo.dib").string());
  const std::string saved = ImagesFolder;
  ImagesFolder = folder.string() + "/";
  // The menu is dropped before the pictures its items point at, and built only after they are
  // loaded from the new folder.
  FinalizeGlobalMenu();
  FinalizeMenuPictures();
  InitializeMenuPictures();
  InitializeGlobalMenu();
  ImagesFolder = saved;
  fs::remove_all(folder);

  // A listed picture whose file is missing gives null, whereas a name outside the list throws, as
  // the last check shows.
  EXPECT_EQ(MenuPicture("Edit\\Undo.dib"), nullptr);
  ASSERT_NE(MenuPicture("Edit\\Copy.dib"), nullptr);
  auto* undo = dynamic_cast<TCommandMenuItem*>(GlobalMenu->EditMenu->Items(0));
  auto* redo = dynamic_cast<TCommandMenuItem*>(GlobalMenu->EditMenu->Items(1));
  auto* copy = dynamic_cast<TCommandMenuItem*>(GlobalMenu->EditMenu->Items(4));
  EXPECT_EQ(undo->Picture, nullptr);
  EXPECT_EQ(undo->Command, CommandSet->EditUndo);
  EXPECT_NE(redo->Picture, nullptr);
  EXPECT_EQ(copy->Picture, MenuPicture("Edit\\Copy.dib"));
  EXPECT_THROW(MenuPicture("Edit\\NotInTheList.dib"), std::logic_error);
}

// Alt with a menu's letter goes to the short-cuts first: a letter that a
// command holds would never open its menu.
TEST_F(GlobalMenuTest, EveryMenuOfTheBarHasALetterThatNoShortCutTakes) {
  std::vector<uint32_t> letters;
  for (int32_t i = 0; i < GlobalMenu->Items()->Count(); ++i) {
    const std::string& caption = GlobalMenu->Items()->Items(i)->Caption;
    // Zero means that the caption marks no letter, which would leave the menu out of reach of Alt.
    const uint32_t letter = GetHotkey(caption);
    ASSERT_NE(letter, 0u) << caption;
    EXPECT_EQ(std::count(letters.begin(), letters.end(), letter), 0) << caption;
    letters.push_back(letter);
    for (int32_t c = 0; c < CommandList->Count(); ++c)
      EXPECT_LT(CommandList->Items(c)->ShortCuts->IndexOf(static_cast<TShortCut>(scAlt | letter)), 0)
          << caption << " and " << CommandList->Items(c)->Id;
  }
}

// A menu caption as a page writes it: no accelerator, no trailing dots, any
// case.
std::string PlainCaption(const std::string& caption) {
  // The accelerator mark goes first, then dots and blanks in any mix from the end: "Save &As..."
  // becomes "save as".
  std::string text = StripHotkey(caption);
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes beyond ASCII can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Lets "Ctrl + C" on a page match "Ctrl+C" from the program; case still counts.
std::string WithoutSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// A help page that tells the reader to choose "Menu|Entry" (in bold, maybe
// with the key in brackets after it) names entries of the running menu, and
// the key is one of that entry's short-cuts.
TEST_F(GlobalMenuTest, TheMenuPathsOfTheHelpPagesLeadToEntriesWithTheirKeys) {
  // The first group is a bold text with at least one bar in it, the second the key if one follows
  // in brackets. Bold words without a bar are no menu path and are passed over.
  const std::regex named(R"(<b>([^<|]+(?:\|[^<|]+)+)</b>(?:\s*\(<kbd>([^<]+)</kbd>\))?)");
  // The tool-box sub-menu ends in Customize even with no tool box registered.
  GlobalMenu->RebuildToolBoxItems();
  // Mismatches are gathered and reported together at the end, so one run shows every page to
  // correct.
  std::vector<std::string> wrong;
  int32_t checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(std::string(TestBinaryDir()) + "/Help")) {
    if (entry.path().extension() != ".htm") continue;
    std::stringstream html;
    html << std::ifstream(entry.path()).rdbuf();
    // The matches point into this string, so it has to stay alive and unchanged throughout the
    // loop below.
    const std::string text = html.str();
    for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
      // A path with no key after it leaves the second group unmatched, which reads as an empty
      // string.
      const std::string path = (*it)[1], key = (*it)[2];
      const std::string where = entry.path().filename().string() + ": " + path;
      const TMenuItem* item = GlobalMenu->Items();
      std::stringstream parts(path);
      // Goes down one level per part, so "File|Open" looks for "file" in the bar and then "open"
      // in that menu. A part without a match makes the item null and ends the walk.
      for (std::string part; item && std::getline(parts, part, '|');) {
        const TMenuItem* child = nullptr;
        for (int32_t i = 0; i < item->Count() && !child; ++i)
          if (PlainCaption(item->Items(i)->Caption) == PlainCaption(part)) child = item->Items(i);
        item = child;
      }
      ++checked;
      if (!item) {
        wrong.push_back(where + " is no menu entry");
        continue;
      }
      const auto* commandItem = dynamic_cast<const TCommandMenuItem*>(item);
      // Without a key on the page, or at an entry with no command such as a sub-menu, finding the
      // entry is enough.
      if (key.empty() || !commandItem || !commandItem->Command) continue;
      bool taken = false;
      const TCommandShortCuts* keys = commandItem->Command->ShortCuts;
      // A command may have several short-cuts, and the page may quote whichever it likes.
      for (int32_t k = 0; k < keys->Count(); ++k)
        taken = taken || WithoutSpaces(ShortCutToDisplayText(keys->Items(k))) == WithoutSpaces(key);
      if (!taken) wrong.push_back(where + " has no short-cut " + key);
    }
  }
  std::string list;
  for (const std::string& line : wrong) list += "\n  " + line;
  EXPECT_TRUE(wrong.empty()) << list;
  // Without a minimum the test would also pass if the pages held no menu path that the pattern
  // recognises.
  EXPECT_GE(checked, 10);
}

}  // namespace
