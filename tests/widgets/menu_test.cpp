// Command menus: items that follow their commands, the visibility rules, the
// built entries, the flat look's measures and pixels, menu pictures, and
// context menus walked by synthetic keys and mouse input.
#include "widgets/menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/help.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/text_tables.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "platform/tablet_events.h"
#include "platform/timer.h"
#include "raster/display_pixels.h"
#include "timed_steps.h"
#include "widgets/appearance.h"
#include "widgets/command.h"
#include "widgets/menu_picture_cache.h"
#include "widgets/menu_popup.h"
#include "widgets/mouse_handler.h"
#include "widgets/short_cuts.h"

namespace {

// Counts the notifications that reach it.
class TCountingItem : public TCommandMenuItem {
 public:
  TCountingItem(TCommand* command) : TCommandMenuItem(nullptr) { SetCommand(command); }
  int Calls = 0;
  void CommandChanged(TObject* sender, int32_t flags) override {
    ++Calls;
    TCommandMenuItem::CommandChanged(sender, flags);
  }
};

struct TRuns {
  std::vector<std::string> Ran;
  std::vector<TComponent*> Components;
  std::vector<std::string> Hints;  // the application's hint as each ran
  void Execute(TCommand* command, TObject*) {
    Ran.push_back(command->Id);
    Components.push_back(command->Component());
    Hints.push_back(Application ? Application->Hint() : std::string());
  }
};

class MenuTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeTextTables();
    InitializeHelp();
    InitializeForms();
    InitializeAppearance();
    InitializeCommands();
    InitializeMenus();
  }
  void TearDown() override {
    FinalizeMenus();
    FinalizeCommands();
    FinalizeHelp();
  }
  TCommand* Make(const std::string& id, const std::string& caption, TCommandShortCutsArray keys = {}) {
    return new TCommand(RootCommandCategory, id, caption, id + " hint", "", keys,
                        TCommandExecuteEvent(&Runs, &TRuns::Execute), {});
  }
  TRuns Runs;
};

TEST_F(MenuTest, AStateChangeReachesEveryBoundItemOnce) {
  TCommand* grid = Make("View|Grid", "&Grid", {'G' | scCtrl});
  TCommand* other = Make("View|Other", "&Other");
  TCountingItem first(grid), second(grid), elsewhere(other);
  EXPECT_EQ(first.Caption, "&Grid");
  EXPECT_EQ(first.ShortCut, 'G' | scCtrl);
  EXPECT_EQ(first.Hint, "View|Grid hint");
  grid->SetChecked(true);
  EXPECT_EQ(first.Calls, 1);
  EXPECT_EQ(second.Calls, 1);
  EXPECT_TRUE(first.Checked && second.Checked);
  EXPECT_FALSE(elsewhere.Checked);  // it heard the change but reads its own command

  // A short-cut change shows at once; without short-cuts there is none.
  grid->ShortCuts->Remove('G' | scCtrl);
  EXPECT_EQ(first.ShortCut, 0);
  grid->ShortCuts->Add(VK_F1 + 1);
  EXPECT_EQ(second.ShortCut, VK_F1 + 1);
  grid->SwitchOff();
  EXPECT_FALSE(first.Enabled);
  EXPECT_TRUE(first.Visible);  // only a load decides visibility
  grid->Changed(ccAll);
  EXPECT_FALSE(first.Visible);

  // Rebinding to the same command subscribes once; unbinding stops the calls.
  first.SetCommand(grid);
  int calls = first.Calls;
  grid->SetEnabled(false);
  EXPECT_EQ(first.Calls, calls + 1);
  first.SetCommand(nullptr);
  grid->SetEnabled(true);
  EXPECT_EQ(first.Calls, calls + 1);
}

TEST_F(MenuTest, ClickRunsTheCommandOnlyWhenItMay) {
  TCommand* save = Make("File|Save", "&Save");
  std::unique_ptr<TCommandMenuItem> item(TCommandMenuItem::CreateForCommand(save, nullptr));
  item->Click();
  save->SetEnabled(false);
  item->Click();
  EXPECT_EQ(Runs.Ran, (std::vector<std::string>{"File|Save"}));
  std::unique_ptr<TCommandMenuItem> header(
      TCommandMenuItem::CreateWithCaption("&More", nullptr, "Menus\\More.htm"));
  EXPECT_EQ(header->Command, nullptr);
  EXPECT_EQ(header->HelpContext, RegisterHelpTopic("Menus\\More.htm"));
}

// A local menu: Open, -, Grid, -, -, a sub-menu of two commands, -, and an
// empty sub-menu header.
struct TMenuFixture {
  TLocalMenu Menu{nullptr};
  TCommandMenuItem* Open;
  TCommandMenuItem* Grid;
  TCommandMenuItem* More;
  TCommandMenuItem* Alpha;
  TCommandMenuItem* Beta;
  TCommandMenuItem* Empty;
  std::vector<TCommandMenuItem*> Lines;
  TMenuFixture(TCommand* open, TCommand* grid, TCommand* alpha, TCommand* beta) {
    auto line = [this] {
      Lines.push_back(TCommandMenuItem::CreateWithCaption("-", nullptr, ""));
      return Lines.back();
    };
    Open = TCommandMenuItem::CreateForCommand(open, nullptr);
    Grid = TCommandMenuItem::CreateForCommand(grid, nullptr);
    More = TCommandMenuItem::CreateWithCaption("&More", nullptr, "");
    Alpha = TCommandMenuItem::CreateForCommand(alpha, nullptr);
    Beta = TCommandMenuItem::CreateForCommand(beta, nullptr);
    Empty = TCommandMenuItem::CreateWithCaption("&Empty", nullptr, "");
    More->AddItems({Alpha, Beta});
    Empty->AddItems({line()});
    TMenuItem* root = Menu.Items();
    for (TMenuItem* item : std::vector<TMenuItem*>{Open, line(), Grid, line(), line(), More, line(), Empty})
      root->Add(item);
  }
};

std::vector<std::string> EntryTexts(HMENU menu) {
  std::vector<std::string> texts;
  for (const TMenuEntry& e : menu->Entries) texts.push_back(e.Text);
  return texts;
}

TEST_F(MenuTest, VisibilityAndBuiltEntries) {
  TCommand* open = Make("File|Open", "&Open", {'O' | scCtrl});
  TCommand* grid = Make("View|Grid", "&Grid");
  TCommand* alpha = Make("A", "&Alpha");
  TCommand* beta = Make("B", "&Beta");
  TMenuFixture f(open, grid, alpha, beta);
  grid->SetChecked(true);
  UpdateMenuVisibility(&f.Menu);
  f.Menu.Items()->RethinkLines();
  BuildPopupMenu(f.Menu.Items()->Handle(), f.Menu.Items(), false);
  // The header with only a separator hides; doubled and trailing lines go.
  EXPECT_FALSE(f.Empty->Visible);
  EXPECT_TRUE(f.Lines[0]->Visible);
  const std::string openText = "&Open\t" + ShortCutToDisplayText('O' | scCtrl);
  EXPECT_EQ(EntryTexts(f.Menu.Items()->Handle()),
            (std::vector<std::string>{openText, "-", "&Grid", "-", "&More"}));
  const TMenuEntry& g = f.Menu.Items()->Handle()->Entries[2];
  EXPECT_EQ(g.State & MFS_CHECKED, uint32_t(MFS_CHECKED));
  EXPECT_EQ(g.Type & MFT_OWNERDRAW, uint32_t(MFT_OWNERDRAW));
  EXPECT_EQ(g.Id, f.Grid->CommandId());
  EXPECT_EQ(f.Menu.Items()->Handle()->Entries[4].SubMenu, f.More->Handle());
  EXPECT_EQ(EntryTexts(f.More->Handle()), (std::vector<std::string>{"&Alpha", "&Beta"}));

  // A switched-off command hides its item; a sub-menu of hidden items hides.
  open->SwitchOff();
  alpha->SetVisible(false);
  beta->SwitchOff();
  UpdateMenuVisibility(&f.Menu);
  EXPECT_FALSE(f.Open->Visible);
  EXPECT_FALSE(f.More->Visible);
  f.Menu.Items()->RethinkLines();
  BuildPopupMenu(f.Menu.Items()->Handle(), f.Menu.Items(), false);
  EXPECT_EQ(EntryTexts(f.Menu.Items()->Handle()), (std::vector<std::string>{"&Grid"}));
  EXPECT_TRUE(f.Lines[0]->Visible);  // separators keep their own visibility
}

TEST_F(MenuTest, TheMainMenuShowsNoShortCutTextInItsDropDowns) {
  TCommand* open = Make("File|Open", "&Open", {'O' | scCtrl});
  TMainMenu menu(nullptr);
  EXPECT_TRUE(menu.OwnerDraw);
  auto* file = TCommandMenuItem::CreateWithCaption("&File", nullptr, "");
  auto* item = TCommandMenuItem::CreateForCommand(open, nullptr);
  file->AddItems({item});
  menu.Items()->Add(file);
  BuildPopupMenu(file->Handle(), file, false);
  EXPECT_EQ(EntryTexts(file->Handle()), (std::vector<std::string>{"&Open"}));
  TWMKey key{WM_KEYDOWN, 'O', 0, 0};
  EXPECT_FALSE(menu.IsShortCut(key));
}

TEST_F(MenuTest, MeasuresFollowTheCaptionAndShortCut) {
  TCommand* open = Make("File|Open", "&Open", {'O' | scCtrl});
  std::unique_ptr<TCommandMenuItem> item(TCommandMenuItem::CreateForCommand(open, nullptr));
  std::unique_ptr<TCommandMenuItem> line(TCommandMenuItem::CreateWithCaption("-", nullptr, ""));
  TDisplayPixels scratch(1, 1);
  TCanvas* canvas = scratch.Canvas();
  canvas->Font.SetName(UITextAttr.Name);
  canvas->Font.SetHeight(UITextAttr.Height);
  int32_t w = 0, h = 0;
  item->MeasureItem(canvas, w, h);
  TSize caption = canvas->TextExtent("Open");
  TSize keys = canvas->TextExtent(ShortCutToDisplayText('O' | scCtrl));
  int32_t hh = std::max({caption.cy, keys.cy, 20});
  EXPECT_EQ(h, hh + 2);
  EXPECT_EQ(w, caption.cx + keys.cx + hh + 40);
  int32_t lw = 0, lh = 0;
  line->MeasureItem(canvas, lw, lh);
  EXPECT_LT(lh, 20);  // a separator keeps the class library's small size
}

TEST_F(MenuTest, TheFlatLookPaintsTheGutterChecksAndFaintPictures) {
  TCommand* grid = Make("View|Grid", "&Grid");
  TPicturePixels picture;
  picture.SetSize(16, 16);
  picture.Fill(TRGBA{200, 0, 0, 255});
  std::unique_ptr<TCommandMenuItem> item(TCommandMenuItem::CreateForCommand(grid, &picture));
  TDisplayPixels pixels(120, 24);
  pixels.Fill(TRGBA{0, 255, 0, 255});
  const TRect r{0, 0, 120, 24};
  item->AdvancedDrawItem(pixels.Canvas(), r, 0, false);
  pixels.Canvas()->Flush();
  const TColor back = clMenu;
  const TColor gutter = ColorDistance(clMenu, clBtnFace) < ColorDistance(clMenu, clWindow)
                            ? BlendColors(back, clBtnShadow, 64)
                            : BlendColors(back, IntensifyColor(clHighlight), 48);
  auto rgb = [&](int x, int y) { return RGBAToColor(PixelToRGBA(pixels.GetPixel(x, y))); };
  auto resolved = [](TColor c) { return RGBAToColor(ColorToRGBA(c, 255)); };
  EXPECT_EQ(rgb(0, 1), resolved(gutter));
  EXPECT_EQ(rgb(21, 1), resolved(BlendColors(back, gutter, 255 - 255 * 21 / 22)));
  EXPECT_EQ(rgb(60, 1), resolved(back));
  EXPECT_EQ(rgb(11, 12), resolved(RGBAToColor(TRGBA{200, 0, 0, 255})));  // the picture, centred

  // Disabled: the picture at a quarter of its alpha over the gutter.
  item->AdvancedDrawItem(pixels.Canvas(), r, odDisabled | odGrayed, false);
  pixels.Canvas()->Flush();
  TRGBA under = ColorToRGBA(BlendColors(back, gutter, 255 - 255 * 11 / 22), 255);
  TRGBA faint = PixelToRGBA(pixels.GetPixel(11, 12));
  EXPECT_NEAR(faint.R, under.R + (200 - under.R) * 64 / 255, 2);

  // Checked without a picture: the white frame and a dark mark on it.
  item->Picture = nullptr;
  item->AdvancedDrawItem(pixels.Canvas(), r, odChecked, false);
  pixels.Canvas()->Flush();
  EXPECT_EQ(rgb(3, 3), resolved(clWhite));
  bool dark = false;
  for (int y = 4; y < 20; ++y)
    for (int x = 4; x < 18; ++x) dark = dark || rgb(x, y) == 0;
  EXPECT_TRUE(dark);
}

TEST_F(MenuTest, MenuPicturesLoadFromTheImagesFolderOrGiveNil) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("pictavo_menu_" + std::to_string(::getpid()));
  fs::create_directories(folder / "Menu" / "File");
  std::string saved = ImagesFolder;
  ImagesFolder = folder.string() + "/";
  TPixels source(4, 3);
  source.Fill(TRGBA{10, 20, 30, 255});
  source.SaveToFile((folder / "Menu" / "File" / "open.bmp").string());
  { std::ofstream((folder / "Menu" / "File" / "bad.dib").string()) << "not a picture"; }
  { std::ofstream((folder / "Menu" / "File" / "note.txt").string()) << "text"; }
  TPicturePixels* picture = LoadMenuPicture("File\\Open.bmp");  // case-blind, stored separators
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width, 4);
  EXPECT_EQ(picture->Height, 3);
  EXPECT_EQ(LoadMenuPicture("File\\Missing.dib"), nullptr);
  EXPECT_EQ(LoadMenuPicture("File\\bad.dib"), nullptr);
  EXPECT_EQ(LoadMenuPicture("File\\note.txt"), nullptr);
  ImagesFolder = saved;
  fs::remove_all(folder);
}

size_t OpenLevels();

// The steps of one popup session, each run as soon as exactly Levels menu
// levels are open and showing; giving up closes every popup.
struct TScript : widgets_test::TTimedSteps {
  TScript() : TTimedSteps(20, 20000) {}
  void Add(size_t levels, std::function<void()> action) {
    TTimedSteps::Add([levels] { return Showing(levels); }, std::move(action));
  }
  void Start() {
    TTimedSteps::Start([] {
      for (TPopupWidget* p : MouseHandler()->Popups) p->ClosePopup();
    });
  }
  static bool Showing(size_t levels) {
    auto& popups = MouseHandler()->Popups;
    if (popups.size() != levels) return false;
    for (TPopupWidget* p : popups)
      if (!p->Visible()) return false;
    return true;
  }
};

TMenuPopup* Innermost() {
  auto& popups = MouseHandler()->Popups;
  return popups.empty() ? nullptr : dynamic_cast<TMenuPopup*>(popups.back());
}
size_t OpenLevels() { return MouseHandler()->Popups.size(); }
void Key(uint16_t key) {
  if (TMenuPopup* p = Innermost()) {
    SendSyntheticKey(p, true, key, {});
    if (TMenuPopup* q = Innermost()) SendSyntheticKey(q, false, key, {});
  }
}
TPoint EntryCentre(TMenuPopup* p, int32_t index) {
  const TRect& r = p->EntryRects[static_cast<size_t>(index)];
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

class MenuTrackTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 300, 200);
    Form->Show();
    Application->ProcessMessages();
    Open = Make("File|Open", "&Open", {'O' | scCtrl});
    Grid = Make("View|Grid", "&Grid");
    Alpha = Make("A", "&Alpha");
    Beta = Make("B", "&Beta");
    F = std::make_unique<TMenuFixture>(Open, Grid, Alpha, Beta);
    F->Menu.PopupComponent = Form.get();
  }
  void TearDown() override {
    F.reset();
    Form.reset();
    MenuTest::TearDown();
  }
  std::unique_ptr<TForm> Form;
  TCommand *Open, *Grid, *Alpha, *Beta;
  std::unique_ptr<TMenuFixture> F;
};

TEST_F(MenuTrackTest, KeysWalkTheMenuAndOneEscClosesOnlyTheSubMenu) {
  TScript script;
  int selectedAfterDown = -2, subSelected = -2, selectedAfterEsc = -2;
  script.Add(1, [&] { Key(VK_DOWN); });
  script.Add(1, [&] {
    selectedAfterDown = Innermost()->Selected;
    Key(VK_END);  // More, the last shown entry
  });
  script.Add(1, [&] { Key(VK_RIGHT); });  // opens the sub-menu, first entry selected
  script.Add(2, [&] {
    subSelected = Innermost()->Selected;
    Key(VK_ESCAPE);
  });
  // Back at the first level, which stayed open.
  script.Add(1, [&] {
    selectedAfterEsc = Innermost()->Selected;
    Key(VK_RETURN);  // opens it again
  });
  script.Add(2, [&] { Key(VK_DOWN); });
  script.Add(2, [&] { Key(VK_RETURN); });  // runs Beta and closes everything
  script.Start();
  F->Menu.PopupEx(150, 150, 0, TRect{});
  EXPECT_EQ(script.Next, script.Steps.size());
  EXPECT_EQ(selectedAfterDown, 0);
  EXPECT_EQ(subSelected, 0);
  EXPECT_EQ(selectedAfterEsc, 4);
  EXPECT_EQ(OpenLevels(), 0u);
  EXPECT_EQ(Runs.Ran, (std::vector<std::string>{"B"}));
  EXPECT_EQ(Runs.Components, (std::vector<TComponent*>{Form.get()}));  // ran while bound
  EXPECT_EQ(Beta->Component(), nullptr);                               // unbound after the menu closed
  EXPECT_EQ(Open->Component(), nullptr);
}

TEST_F(MenuTrackTest, AnAcceleratorChoosesAndEscClosesTheMenu) {
  TScript script;
  script.Add(1, [&] { Key('G'); });
  script.Start();
  F->Menu.PopupEx(150, 150, 0, TRect{});
  TScript second;
  second.Add(1, [&] { Key(VK_ESCAPE); });
  second.Start();
  F->Menu.PopupEx(150, 150, 0, TRect{});
  EXPECT_EQ(Runs.Ran, (std::vector<std::string>{"View|Grid"}));
}

TEST_F(MenuTrackTest, TheMouseHoversIntoTheSubMenuAndClicksAnEntry) {
  TScript script;
  int selected = -2;
  auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration hovered{};
  auto move = [](int32_t index) {
    SendSyntheticMouse(Innermost(), smMove, EntryCentre(Innermost(), index), mbLeft);
  };
  script.Add(1, [&] { move(2); });
  script.Add(1, [&] {
    selected = Innermost()->Selected;
    start = std::chrono::steady_clock::now();
    move(4);  // More: its sub-menu opens after the hover delay
  });
  script.Add(2, [&] {
    hovered = std::chrono::steady_clock::now() - start;
    move(1);
  });
  script.Add(2, [&] { SendSyntheticMouse(Innermost(), smDown, EntryCentre(Innermost(), 1), mbLeft); });
  script.Add(2, [&] { SendSyntheticMouse(Innermost(), smUp, EntryCentre(Innermost(), 1), mbLeft); });
  script.Start();
  F->Menu.PopupEx(150, 150, 0, TRect{});
  EXPECT_EQ(script.Next, script.Steps.size());
  EXPECT_EQ(selected, 2);
  EXPECT_GE(hovered, std::chrono::milliseconds(MenuShowDelay));
  EXPECT_EQ(OpenLevels(), 0u);
  EXPECT_EQ(Runs.Ran, (std::vector<std::string>{"B"}));
}

TEST_F(MenuTrackTest, AClickChoosesAndAClickOutsideClosesWithoutChoosing) {
  TScript script;
  script.Add(1, [&] { SendSyntheticMouse(Innermost(), smDown, EntryCentre(Innermost(), 2), mbLeft); });
  script.Add(1, [&] { SendSyntheticMouse(Innermost(), smUp, EntryCentre(Innermost(), 2), mbLeft); });
  script.Start();
  F->Menu.PopupEx(150, 150, 0, TRect{});
  EXPECT_EQ(Runs.Ran, (std::vector<std::string>{"View|Grid"}));

  TScript outside;
  outside.Add(1, [&] { SendSyntheticMouse(Form.get(), smDown, {5, 5}, mbLeft); });
  outside.Start();
  F->Menu.PopupEx(150, 150, 0, TRect{});
  SendSyntheticMouse(Form.get(), smUp, {5, 5}, mbLeft);
  EXPECT_EQ(OpenLevels(), 0u);
  EXPECT_EQ(Runs.Ran.size(), 1u);
}

// A quick click outside closes the menu and reaches the window under it as
// a press and then its release: the release, queued before the press was
// passed on, must not come first (the window would take the press as the
// start of a drag with no end: the pencil drew a line to the next click).
struct TPressOrder {
  std::vector<std::string> Seen;
  void Down(TObject*, TMouseButton, TShiftState, int32_t, int32_t) { Seen.push_back("down"); }
  void Up(TObject*, TMouseButton, TShiftState, int32_t, int32_t) { Seen.push_back("up"); }
};

TEST_F(MenuTrackTest, AQuickClickOutsideReachesTheWindowAsPressThenRelease) {
  TPressOrder order;
  Form->OnMouseDown = MakeMethod(&order, &TPressOrder::Down);
  Form->OnMouseUp = MakeMethod(&order, &TPressOrder::Up);
  for (const bool quick : {true, false}) {
    order.Seen.clear();
    TScript outside;
    outside.Add(1, [&] {
      SendSyntheticMouse(Form.get(), smDown, {5, 5}, mbLeft);
      if (quick) SendSyntheticMouse(Form.get(), smUp, {5, 5}, mbLeft);
    });
    outside.Start();
    F->Menu.PopupEx(150, 150, 0, TRect{});
    if (!quick) SendSyntheticMouse(Form.get(), smUp, {5, 5}, mbLeft);
    // What is posted while the queue is worked through comes in a later round.
    for (int round = 0; round < 3; ++round) Application->ProcessMessages();
    EXPECT_EQ(OpenLevels(), 0u);
    EXPECT_EQ(order.Seen, (std::vector<std::string>{"down", "up"})) << (quick ? "quick" : "held");
    EXPECT_TRUE(Runs.Ran.empty());
  }
  // Nothing is held back past the click: a later click comes as it is.
  order.Seen.clear();
  SendSyntheticMouse(Form.get(), smDown, {5, 5}, mbLeft);
  SendSyntheticMouse(Form.get(), smUp, {5, 5}, mbLeft);
  Application->ProcessMessages();
  EXPECT_EQ(order.Seen, (std::vector<std::string>{"down", "up"}));
}

// An entry's hint shows while it is selected and goes with the menu: the
// chosen command (a dialog, a long load) runs with the status of what is
// under the mouse, and keeps it after.
TEST_F(MenuTrackTest, TheEntriesHintGoesWhenTheMenuCloses) {
  Form->SetHint("The form's hint");
  TScript script;
  std::string selectedHint;
  script.Add(1, [&] { Key(VK_DOWN); });
  script.Add(1, [&] {
    selectedHint = Application->Hint();
    Key(VK_RETURN);
  });
  script.Start();
  F->Menu.PopupEx(150, 150, 0, TRect{});
  EXPECT_EQ(selectedHint, "File|Open hint");
  ASSERT_EQ(Runs.Ran, (std::vector<std::string>{"File|Open"}));
  EXPECT_NE(Runs.Hints.front(), "File|Open hint");
  EXPECT_NE(Application->Hint(), "File|Open hint");
}

TEST_F(MenuTrackTest, AMenuAvoidsItsExclusionRectangle) {
  TScript script;
  TRect shown;
  script.Add(1, [&] {
    shown = Innermost()->BoundsRect();
    Key(VK_ESCAPE);
  });
  script.Start();
  const TRect button{150, 150, 200, 170};
  F->Menu.PopupEx(150, 150, 2, button);
  EXPECT_EQ(shown.Top, button.Bottom);
  EXPECT_EQ(shown.Left, 150);
}

TEST_F(MenuTest, AutomaticAcceleratorsFillTheGapsAndGiveUpDoubles) {
  struct Case {
    std::vector<std::string> Captions;
    TMenuAutoFlag Menu;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      // Kept, doubled (takes the next free letter), none (first free letter),
      // a separator and "&&" left alone, a word with no free letter left bare.
      {{"&Open", "&Options", "Save", "Save as", "-", "R&&D", "OPSA"},
       maAutomatic,
       {"&Open", "O&ptions", "&Save", "S&ave as", "-", "&R&&D", "OPSA"}},
      // Digits count too; a manual menu leaves every caption as it is.
      {{"&1. one", "1 more"}, maAutomatic, {"&1. one", "1 &more"}},
      {{"&Open", "&Options", "Save"}, maManual, {"&Open", "&Options", "Save"}},
  };
  for (const Case& c : cases) {
    TLocalMenu menu(nullptr);
    menu.AutoHotkeys = c.Menu;
    for (const std::string& caption : c.Captions) {
      auto* item = new TMenuItem(nullptr);
      item->Caption = caption;
      menu.Items()->Add(item);
    }
    menu.Items()->RethinkHotkeys();
    std::vector<std::string> captions;
    for (int32_t i = 0; i < menu.Items()->Count(); ++i) captions.push_back(menu.Items()->Items(i)->Caption);
    EXPECT_EQ(captions, c.Expected);
  }
  // A manual item keeps its doubled letter; a sub-menu's items get theirs.
  TLocalMenu menu(nullptr);
  auto add = [](TMenuItem* parent, const char* caption) {
    auto* item = new TMenuItem(nullptr);
    item->Caption = caption;
    parent->Add(item);
    return item;
  };
  add(menu.Items(), "&New");
  add(menu.Items(), "&Next")->AutoHotkeys = maManual;
  TMenuItem* more = add(menu.Items(), "More");
  add(more, "Zoom");
  menu.Items()->RethinkHotkeys();
  EXPECT_EQ(menu.Items()->Items(1)->Caption, "&Next");
  EXPECT_EQ(more->Caption, "&More");
  EXPECT_EQ(more->Items(0)->Caption, "&Zoom");
}

// Draws an item into a strip and answers the columns where the caption's ink lies.
std::pair<int, int> InkColumns(TDisplayPixels& pixels, TColor back) {
  const TRGBA b = ColorToRGBA(back, 255);
  int first = -1, last = -1;
  for (int x = 0; x < pixels.Width; ++x)
    for (int y = 2; y < pixels.Height - 2; ++y) {
      const TRGBA p = PixelToRGBA(pixels.GetPixel(x, y));
      if (x >= 24 && x < pixels.Width - 24 && (p.R != b.R || p.G != b.G || p.B != b.B)) {
        if (first < 0) first = x;
        last = x;
      }
    }
  return {first, last};
}

TEST_F(MenuTest, ARightToLeftMenuDrawsItsItemsMirrored) {
  TCommand* grid = Make("View|Grid", "&Grid", {'G' | scCtrl});
  TPicturePixels picture;
  picture.SetSize(16, 16);
  picture.Fill(TRGBA{200, 0, 0, 255});
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    TLocalMenu menu(nullptr);
    menu.BiDiMode = mode;
    auto* item = TCommandMenuItem::CreateForCommand(grid, &picture);
    menu.Items()->Add(item);
    TDisplayPixels pixels(200, 24);
    pixels.Fill(TRGBA{0, 255, 0, 255});
    item->AdvancedDrawItem(pixels.Canvas(), {0, 0, 200, 24}, 0, false);
    pixels.Canvas()->Flush();
    auto rgb = [&](int x, int y) { return PixelToRGBA(pixels.GetPixel(x, y)); };
    const bool rtl = mode == bdRightToLeft;
    // The picture sits in the gutter at the reading side.
    EXPECT_EQ(rgb(rtl ? 188 : 11, 12).R, 200) << rtl;
    EXPECT_NE(rgb(rtl ? 11 : 188, 12).R, 200) << rtl;
    // The caption by the gutter, the short-cut text at the far side: the
    // ink spans both halves, and starts (or ends) 8 pixels past the gutter.
    const auto [first, last] = InkColumns(pixels, clMenu);
    ASSERT_GE(first, 0);
    if (rtl)
      EXPECT_LE(last, 200 - 22 - 8) << "the caption ends before the gutter";
    else
      EXPECT_GE(first, 22 + 8) << "the caption starts after the gutter";
    EXPECT_LT(first, 100);
    EXPECT_GT(last, 100);
  }
}

TEST_F(MenuTest, ARightToLeftCaptionReadsRightToLeft) {
  TCommand* open = Make("File|Open", "Open...");
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    const bool rtl = mode == bdRightToLeft;
    SCOPED_TRACE(rtl);
    TLocalMenu menu(nullptr);
    menu.BiDiMode = mode;
    auto* item = TCommandMenuItem::CreateForCommand(open, nullptr);
    menu.Items()->Add(item);
    TDisplayPixels pixels(200, 24);
    pixels.Fill(ColorToRGBA(clMenu, 255));
    item->AdvancedDrawItem(pixels.Canvas(), {0, 0, 200, 24}, 0, false);
    pixels.Canvas()->Flush();
    const auto [first, last] = InkColumns(pixels, clMenu);
    ASSERT_GE(first, 0);
    // Rows of ink in the two columns at one end of the caption: a dot of
    // "..." is short, the "O" or the "n" at the other end is not.
    const TRGBA b = ColorToRGBA(clMenu, 255);
    auto endHeight = [&](int from) {
      int rows = 0;
      for (int y = 0; y < pixels.Height; ++y) {
        bool ink = false;
        for (int x = from; x < from + 2; ++x) {
          const TRGBA p = PixelToRGBA(pixels.GetPixel(x, y));
          ink = ink || p.R != b.R || p.G != b.G || p.B != b.B;
        }
        rows += ink;
      }
      return rows;
    };
    const int dotsEnd = rtl ? first : last - 1, letterEnd = rtl ? last - 1 : first;
    EXPECT_LE(endHeight(dotsEnd), 3);
    EXPECT_GE(endHeight(letterEnd), 6);
    // Still by the gutter: at the right edge when mirrored.
    if (rtl)
      EXPECT_GT(last, 150);
    else
      EXPECT_LT(first, 50);
  }
}

TEST_F(MenuTest, BreaksLayTheEntriesOutInColumns) {
  TLocalMenu menu(nullptr);
  const char* captions[] = {"&Red", "&Green", "&Blue", "&Cyan", "&Magenta"};
  for (const char* caption : captions) {
    auto* item = new TMenuItem(nullptr);
    item->Caption = caption;
    menu.Items()->Add(item);
  }
  menu.Items()->Items(2)->Break = mbBreak;
  menu.Items()->Items(4)->Break = mbBarBreak;
  for (bool rtl : {false, true}) {
    BuildPopupMenu(menu.Items()->Handle(), menu.Items(), rtl);
    TMenuTracking* none = nullptr;
    TMenuPopup popup(none, menu.Items()->Handle(), nullptr);
    popup.Layout();
    const std::vector<TRect>& r = popup.EntryRects;
    ASSERT_EQ(r.size(), 5u);
    // Three columns, each from the top: Red Green | Blue Cyan || Magenta.
    EXPECT_EQ(r[0].Top, 0);
    EXPECT_EQ(r[1].Top, r[0].Bottom);
    EXPECT_EQ(r[2].Top, 0);
    EXPECT_EQ(r[3].Top, r[2].Bottom);
    EXPECT_EQ(r[4].Top, 0);
    EXPECT_EQ(r[0].Width(), r[1].Width());
    ASSERT_EQ(popup.ColumnBars.size(), 1u);
    if (!rtl) {
      EXPECT_EQ(r[2].Left, r[0].Right);
      EXPECT_GT(r[4].Left, r[2].Right);  // room for the bar
      EXPECT_GT(popup.ColumnBars[0], r[2].Right);
      EXPECT_LT(popup.ColumnBars[0], r[4].Left);
    } else {
      // Mirrored: the first column on the right.
      EXPECT_EQ(r[0].Right, popup.ClientWidth());
      EXPECT_EQ(r[2].Right, r[0].Left);
      EXPECT_LT(r[4].Right, r[2].Left);
    }
    EXPECT_EQ(popup.ClientHeight(), r[1].Bottom);
  }
}

}  // namespace

namespace {

TEST_F(MenuTrackTest, LeftAndRightCrossColumnsAndAnAutomaticLetterChooses) {
  Grid->SetCaption("Grid");  // no letter of its own: takes G
  EXPECT_EQ(F->Grid->Caption, "Grid");
  F->More->Break = mbBarBreak;
  TScript script;
  int afterRight = -2, afterLeft = -2;
  script.Add(1, [&] { Key(VK_DOWN); });   // Open
  script.Add(1, [&] { Key(VK_RIGHT); });  // More, in the next column
  script.Add(1, [&] {
    afterRight = Innermost()->Selected;
    Key(VK_LEFT);  // back to the first column, the row nearest
  });
  script.Add(1, [&] {
    afterLeft = Innermost()->Selected;
    Key('G');
  });
  script.Start();
  F->Menu.PopupEx(150, 150, 0, TRect{});
  EXPECT_EQ(script.Next, script.Steps.size());
  EXPECT_EQ(afterRight, 4);
  EXPECT_EQ(afterLeft, 0);
  EXPECT_EQ(Runs.Ran, (std::vector<std::string>{"View|Grid"}));
}

TEST_F(MenuTrackTest, ARightToLeftMenuOpensItsSubMenuToTheLeftWithLeft) {
  F->Menu.BiDiMode = bdRightToLeft;
  TScript script;
  TRect parent, child;
  script.Add(1, [&] {
    parent = Innermost()->BoundsRect();
    Key(VK_END);  // More
  });
  script.Add(1, [&] { Key(VK_LEFT); });  // opens it, on the left
  script.Add(2, [&] {
    child = Innermost()->BoundsRect();
    Key(VK_RIGHT);  // back out
  });
  script.Add(1, [&] { Key(VK_ESCAPE); });
  script.Start();
  F->Menu.PopupEx(400, 150, 0, TRect{});
  EXPECT_EQ(script.Next, script.Steps.size());
  EXPECT_LE(child.Right, parent.Left + 4);
  // Right to left, the menu hangs to the left of the point.
  EXPECT_EQ(parent.Right, 400);
}

}  // namespace
