// The menu bar under synthetic input on the offscreen platform: its layout
// in both orientations, and menu mode walked by keyboard and by mouse, with
// the drop-downs placed by the bar's orientation.
#include "widgets/menu_bar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/help.h"
#include "foundation/texts/text_tables.h"
#include "platform/forms.h"
#include "platform/menu_keys.h"
#include "platform/tablet_events.h"
#include "platform/timer.h"
#include "raster/display_pixels.h"
#include "timed_steps.h"
#include "widgets/appearance.h"
#include "widgets/command.h"
#include "widgets/menu.h"
#include "widgets/menu_bar_factory.h"
#include "widgets/menu_picture_cache.h"
#include "widgets/menu_popup.h"
#include "widgets/mouse_handler.h"

namespace {

constexpr uint16_t F10Key = VK_F1 + 9;

struct TRuns {
  std::vector<std::string> Ran;
  // Called as each command runs, to look at the bar then.
  std::function<void()> During;
  void Execute(TCommand* command, TObject*) {
    Ran.push_back(command->Id);
    if (During) During();
  }
};

// The steps of one menu-bar session: giving up ends menu mode.
struct TScript : widgets_test::TTimedSteps {
  TScript() : TTimedSteps(15, 15000) {}
  TMenuBar* Bar = nullptr;
  void Start(TMenuBar* bar) {
    Bar = bar;
    TTimedSteps::Start([this] {
      CancelMenuTracking();
      if (Bar) Bar->LeaveMenuMode();
    });
  }
};

bool PumpUntil(const std::function<bool()>& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Application->ProcessMessages();
  }
  return true;
}

TPoint Centre(TControl* c) { return {c->Left() + c->Width() / 2, c->Top() + c->Height() / 2}; }

TRect ScreenRect(TControl* c) {
  TPoint o = c->Parent()->ClientToScreen({c->Left(), c->Top()});
  return {o.X, o.Y, o.X + c->Width(), o.Y + c->Height()};
}

// Which form the tests treat as a vertical tool box.
TControl* VerticalBox = nullptr;
bool TestBoxKind(const TControl* control, int32_t& kind) {
  if (control != VerticalBox) return false;
  kind = 1;
  return true;
}

class MenuBarTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeTextTables();
    InitializeHelp();
    InitializeForms();
    InitializeAppearance();
    InitializeCommands();
    InitializeMenus();
    InitializeMenuBars();
    auto make = [this](const std::string& id) {
      auto* command = new TCommand(RootCommandCategory, id, "&" + id.substr(id.find('|') + 1), "", "", {},
                                   TCommandExecuteEvent(&Runs, &TRuns::Execute), {});
      Commands.push_back(command);
      return TCommandMenuItem::CreateForCommand(command, nullptr);
    };
    const char* captions[] = {"&File", "&Edit", "&View"};
    const std::vector<std::vector<std::string>> children{
        {"File|Open", "File|Close"}, {"Edit|Cut"}, {"View|Grid", "View|Zoom", "View|Ruler"}};
    for (size_t i = 0; i < 3; ++i) {
      TCommandMenuItem* top = TCommandMenuItem::CreateWithCaption(captions[i], nullptr, "");
      for (const std::string& id : children[i]) top->Add(make(id));
      Menu.Items()->Add(top);
    }
    UpdateMainMenuVisibility(&Menu);
    MainForm = std::make_unique<TForm>(nullptr);
    MainForm->SetBounds(200, 100, 600, 400);
    Application->SetMainForm(MainForm.get());
    Bar = std::make_unique<TMenuBar>(nullptr);
    Bar->SetMenu(&Menu);
    Bar->SetBounds(0, 0, Bar->PrefWidth, Bar->PrefHeight);
    Bar->SetParent(MainForm.get());
    Bar->Show();
    MainForm->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    ToolBoxKindOf = SavedKindOf;
    VerticalBox = nullptr;
    Bar.reset();
    Box.reset();
    Application->SetMainForm(nullptr);
    MainForm.reset();
    OwnedMenu.reset();
    FinalizeMenuBars();
    FinalizeMenus();
    FinalizeCommands();
    FinalizeHelp();
  }
  // Puts the bar into a narrow floating form treated as a vertical box.
  void MakeVertical(int32_t left) {
    Box = std::make_unique<TForm>(nullptr);
    Box->SetBounds(left, 150, 60, 300);
    VerticalBox = Box.get();
    SavedKindOf = ToolBoxKindOf;
    ToolBoxKindOf = TestBoxKind;
    Bar->SetParent(Box.get());
    Bar->Measure();
    Bar->SetBounds(0, 0, Bar->PrefWidth, Bar->PrefHeight);
    Box->Show();
    Application->ProcessMessages();
  }
  TMenuBarButton* B(size_t i) const { return Bar->Buttons[i]; }
  bool Open(size_t button) const {
    TMenuPopup* p = InnermostMenuPopup();
    return p && p->Visible() && Bar->Current == B(button) && B(button)->Checked();
  }
  bool Between(size_t button) const {
    return Bar->InMenuMode && !InnermostMenuPopup() && Bar->Current == B(button);
  }
  // Alt itself is sent without the Alt flag: the key event adds it for its own key.
  void Key(TWinControl* to, uint16_t key, TShiftState shift = {}) {
    SendSyntheticKey(to, true, key, shift);
    SendSyntheticKey(to, false, key, shift);
  }
  std::unique_ptr<TMainMenu> OwnedMenu = std::make_unique<TMainMenu>(nullptr);
  TMainMenu& Menu = *OwnedMenu;
  TRuns Runs;
  std::vector<TCommand*> Commands;  // File|Open, File|Close, Edit|Cut, View|Grid, View|Zoom, View|Ruler
  std::unique_ptr<TForm> MainForm;
  std::unique_ptr<TForm> Box;
  std::unique_ptr<TMenuBar> Bar;
  TToolBoxKindQuery SavedKindOf = ToolBoxKindOf;
};

TEST_F(MenuBarTest, ButtonsLineUpAlongTheBarInBothOrientations) {
  // View's children are hidden: its button goes, the others close up.
  for (int i = 0; i < 3; ++i) Menu.Items()->Items(2)->Items(i)->Visible = false;
  Menu.Items()->Items(2)->Visible = false;
  Bar->UpdateButtons();
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    if (vertical) MakeVertical(50);
    EXPECT_EQ(Bar->Orientation, vertical ? alLeft : alNone);
    EXPECT_FALSE(B(2)->Visible());
    TRect a = B(0)->BoundsRect(), b = B(1)->BoundsRect();
    const int32_t thickness = vertical ? Bar->PrefWidth : Bar->PrefHeight;
    EXPECT_GE(thickness, 8);
    if (vertical) {
      EXPECT_EQ(a, (TRect{1, 1, thickness - 1, a.Bottom}));
      EXPECT_EQ(b.Top, a.Bottom);
      EXPECT_EQ(Bar->PrefHeight, b.Bottom + 1);
      EXPECT_GT(a.Height(), a.Width());  // the caption runs along the bar
    } else {
      EXPECT_EQ(a, (TRect{1, 1, a.Right, thickness - 1}));
      EXPECT_EQ(b.Left, a.Right);
      EXPECT_EQ(Bar->PrefWidth, b.Right + 1);
    }
  }
}

TEST_F(MenuBarTest, AltAloneThenArrowsEnterEscAndAltWalkTheBarByKeyboard) {
  TScript s;
  std::vector<int32_t> entries;
  s.Add([&] { return Between(0) && !B(0)->Checked(); }, [&] { Key(MainForm.get(), VK_LEFT); });
  s.Add([&] { return Between(2); }, [&] { Key(MainForm.get(), VK_RETURN); });  // Left wrapped to the last
  s.Add([&] { return Open(2); },
        [&] {
          entries.push_back(int32_t(InnermostMenuPopup()->Menu->Entries.size()));
          Key(InnermostMenuPopup(), VK_RIGHT);  // on to the first button's drop-down, wrapping
        });
  s.Add([&] { return Open(0); },
        [&] {
          entries.push_back(int32_t(InnermostMenuPopup()->Menu->Entries.size()));
          Key(InnermostMenuPopup(), VK_ESCAPE);  // closes the drop-down only
        });
  s.Add([&] { return Between(0); }, [&] { Key(MainForm.get(), VK_DOWN); });  // opens it again
  s.Add([&] { return Open(0); }, [&] { Key(InnermostMenuPopup(), VK_MENU); });
  s.Start(Bar.get());
  Key(MainForm.get(), VK_MENU);
  EXPECT_TRUE(PumpUntil([&] { return s.Done() && !Bar->InMenuMode; }));
  EXPECT_EQ(entries, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(Bar->Current, nullptr);
  EXPECT_FALSE(B(0)->Checked());
  // The release of the Alt that ended menu mode did not enter it again.
  Application->ProcessMessages();
  EXPECT_FALSE(Bar->InMenuMode);

  // Alt alone with the bar already in menu mode leaves it; Esc does too.
  TScript t;
  t.Add([&] { return Between(0); }, [&] { Key(MainForm.get(), VK_ESCAPE); });
  t.Start(Bar.get());
  Key(MainForm.get(), VK_MENU);
  EXPECT_TRUE(PumpUntil([&] { return t.Done() && !Bar->InMenuMode; }));
  EXPECT_TRUE(Runs.Ran.empty());
}

// After Alt alone the letters are the bar's: an underlined one opens its
// drop-down whatever the Shift key, one that no button has leaves the bar
// as it was.
TEST_F(MenuBarTest, AfterAltAloneAnUnderlinedLetterOpensItsMenu) {
  struct TCase {
    const char* Name;
    TShiftState Shift;
    const char* Text;
  };
  for (const TCase& c : {TCase{"e", {}, "e"}, TCase{"Shift+E", TShiftState{ssShift}, "E"}}) {
    SCOPED_TRACE(c.Name);
    TScript s;
    s.Add([&] { return Between(0); },
          [&] {
            SendSyntheticKey(MainForm.get(), true, 'Q', c.Shift);  // no button has Q
            SendSyntheticKey(MainForm.get(), false, 'Q', c.Shift);
          });
    s.Add([&] { return Between(0); },
          [&] {
            SendSyntheticKey(MainForm.get(), true, 'E', c.Shift);
            SendSyntheticKey(MainForm.get(), false, 'E', c.Shift);
          });
    s.Add([&] { return Open(1); }, [&] { Key(InnermostMenuPopup(), VK_MENU); });
    s.Start(Bar.get());
    Key(MainForm.get(), VK_MENU);
    EXPECT_TRUE(PumpUntil([&] { return s.Done() && !Bar->InMenuMode; }));
    EXPECT_TRUE(s.Done());
    Application->ProcessMessages();
  }
  EXPECT_TRUE(Runs.Ran.empty());
}

// F1 on a lit entry closes the menu without running anything and asks for
// that entry's help once menu mode is over; on an entry without a help
// context it does nothing.
TEST_F(MenuBarTest, F1OnALitEntryShowsItsHelpOnceTheMenuHasClosed) {
  struct THelpAsked {
    std::vector<intptr_t> Contexts;
    bool MenuOpen = false;
    TMenuBar* Bar = nullptr;
    bool Help(uint16_t command, intptr_t data, bool& callHelp) {
      callHelp = false;
      if (command == HELP_CONTEXT) Contexts.push_back(data);
      MenuOpen = InnermostMenuPopup() != nullptr || Bar->InMenuMode;
      return true;
    }
  } asked;
  asked.Bar = Bar.get();
  const THelpEvent savedHelp = Application->OnHelp;
  Application->OnHelp = MakeMethod(&asked, &THelpAsked::Help);
  Menu.Items()->Items(0)->Items(1)->HelpContext = 77;  // File|Close
  TScript s;
  s.Add([&] { return Open(0); },
        [&] {
          Key(InnermostMenuPopup(), VK_DOWN);  // File|Open, without help
          Key(InnermostMenuPopup(), VK_F1);
          Key(InnermostMenuPopup(), VK_DOWN);  // File|Close
          Key(InnermostMenuPopup(), VK_F1);
        });
  s.Start(Bar.get());
  Key(MainForm.get(), 'F', TShiftState{ssAlt});
  EXPECT_TRUE(PumpUntil([&] { return s.Done() && !Bar->InMenuMode; }));
  Application->OnHelp = savedHelp;
  EXPECT_EQ(asked.Contexts, (std::vector<intptr_t>{77}));
  EXPECT_FALSE(asked.MenuOpen);
  EXPECT_TRUE(Runs.Ran.empty());
}

// The lit entry's help is the bar's own, for F1 over the bar; in its
// drop-down, F1 on an entry without help shows the drop-down's.
TEST_F(MenuBarTest, F1OnAnEntryWithoutHelpShowsItsDropDownsHelp) {
  struct THelpAsked {
    std::vector<intptr_t> Contexts;
    bool Help(uint16_t command, intptr_t data, bool& callHelp) {
      callHelp = false;
      if (command == HELP_CONTEXT) Contexts.push_back(data);
      return true;
    }
  } asked;
  const THelpEvent savedHelp = Application->OnHelp;
  Application->OnHelp = MakeMethod(&asked, &THelpAsked::Help);
  Menu.Items()->Items(0)->HelpContext = 55;  // File
  Menu.Items()->Items(1)->HelpContext = 66;  // Edit
  std::vector<int32_t> barContexts;
  TScript s;
  s.Add([&] { return Open(0); },
        [&] {
          barContexts.push_back(Bar->HelpContext);
          Key(InnermostMenuPopup(), VK_DOWN);  // File|Open, without help
          Key(InnermostMenuPopup(), VK_F1);
        });
  s.Start(Bar.get());
  Key(MainForm.get(), 'F', TShiftState{ssAlt});
  EXPECT_TRUE(PumpUntil([&] { return s.Done() && !Bar->InMenuMode; }));
  Application->OnHelp = savedHelp;
  EXPECT_EQ(asked.Contexts, (std::vector<intptr_t>{55}));
  EXPECT_EQ(barContexts, (std::vector<int32_t>{55}));
  EXPECT_TRUE(Runs.Ran.empty());
  Bar->SetCurrent(B(1));
  EXPECT_EQ(Bar->HelpContext, 66);
  Bar->SetCurrent(nullptr);
  EXPECT_EQ(Bar->HelpContext, 0);
}

TEST_F(MenuBarTest, ARightToLeftMenusDropDownTakesLeftForRight) {
  Menu.BiDiMode = bdRightToLeft;
  TScript s;
  bool mirrored = false;
  s.Add([&] { return Between(0); }, [&] { Key(MainForm.get(), VK_DOWN); });
  s.Add([&] { return Open(0); },
        [&] {
          mirrored = (InnermostMenuPopup()->Menu->Entries[0].Type & MFT_RIGHTORDER) != 0;
          Key(InnermostMenuPopup(), VK_LEFT);  // the next button, not the last
        });
  s.Add([&] { return Open(1); }, [&] { Key(InnermostMenuPopup(), VK_RIGHT); });  // back to the first
  s.Add([&] { return Open(0); }, [&] { Key(InnermostMenuPopup(), VK_MENU); });
  s.Start(Bar.get());
  Key(MainForm.get(), VK_MENU);
  EXPECT_TRUE(PumpUntil([&] { return s.Done() && !Bar->InMenuMode; }));
  EXPECT_TRUE(mirrored);
  EXPECT_TRUE(Runs.Ran.empty());
}

TEST_F(MenuBarTest, AClickOpensMovingOverAnotherButtonSwitchesAndAnEntryRuns) {
  TScript s;
  TPopupWidget* firstDropDown = nullptr;
  s.Add([&] { return Open(0); },
        [&] {
          firstDropDown = InnermostMenuPopup();
          SendSyntheticMouse(Bar.get(), smUp, Centre(B(0)), mbLeft);
          SendSyntheticMouse(Bar.get(), smMove, Centre(B(1)), mbLeft);
        });
  s.Add([&] { return Open(1); },
        [&] {
          TMenuPopup* p = InnermostMenuPopup();
          TRect r = p->EntryRects[0];
          TPoint at{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
          SendSyntheticMouse(p, smMove, at, mbLeft);
          SendSyntheticMouse(p, smDown, at, mbLeft);
          SendSyntheticMouse(p, smUp, at, mbLeft);
        });
  s.Start(Bar.get());
  SendSyntheticMouse(Bar.get(), smMove, Centre(B(0)), mbLeft);
  SendSyntheticMouse(Bar.get(), smDown, Centre(B(0)), mbLeft);
  EXPECT_TRUE(PumpUntil([&] { return s.Done() && !Bar->InMenuMode; }));
  EXPECT_NE(firstDropDown, nullptr);
  EXPECT_EQ(Runs.Ran, (std::vector<std::string>{"Edit|Cut"}));
  EXPECT_EQ(InnermostMenuPopup(), nullptr);
  // The drop-down's entries went back into their item.
  EXPECT_EQ(Menu.Items()->Items(1)->Count(), 1);
  EXPECT_EQ(Menu.Items()->Items(0)->Count(), 2);

  // A press outside the bar between drop-downs ends menu mode.
  TScript t;
  t.Add([&] { return Open(2); }, [&] { SendSyntheticMouse(Bar.get(), smDown, Centre(B(2)), mbLeft); });
  t.Add([&] { return Bar->InMenuMode && !InnermostMenuPopup(); },
        [&] {
          SendSyntheticMouse(MainForm.get(), smDown, {300, 300}, mbLeft);
        });
  t.Start(Bar.get());
  SendSyntheticMouse(Bar.get(), smMove, Centre(B(2)), mbLeft);
  SendSyntheticMouse(Bar.get(), smDown, Centre(B(2)), mbLeft);
  EXPECT_TRUE(PumpUntil([&] { return t.Done() && !Bar->InMenuMode; }));
  SendSyntheticMouse(MainForm.get(), smUp, {300, 300}, mbLeft);
  EXPECT_EQ(Runs.Ran.size(), 1u);
}

// A command chosen from a drop-down (by Enter or by a click) runs with menu
// mode over: no button lit, the drop-down closed and the entries back in
// their menu, as a dialog the command opens should find them.
TEST_F(MenuBarTest, AChosenEntryRunsAfterMenuModeHasEnded) {
  struct TSeen {
    bool InMenuMode, Lit, Tracking;
    int32_t ViewEntries;
  };
  std::vector<TSeen> seen;
  Runs.During = [&] {
    bool lit = false;
    for (TMenuBarButton* b : Bar->Buttons) lit = lit || b->Checked();
    seen.push_back({Bar->InMenuMode, lit || Bar->Current != nullptr, MenuBarTracking(),
                    Menu.Items()->Items(2)->Count()});
  };
  for (const bool byMouse : {false, true}) {
    SCOPED_TRACE(byMouse ? "a click" : "Enter");
    TScript s;
    if (!byMouse) {
      s.Add([&] { return Between(0); }, [&] { Key(MainForm.get(), VK_LEFT); });
      s.Add([&] { return Between(2); }, [&] { Key(MainForm.get(), VK_RETURN); });
    }
    s.Add([&] { return Open(2); },
          [&] {
            TMenuPopup* p = InnermostMenuPopup();
            if (!byMouse) {
              Key(p, VK_DOWN);
              Key(p, VK_RETURN);
              return;
            }
            const TRect r = p->EntryRects[1];
            const TPoint at{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
            SendSyntheticMouse(p, smMove, at, mbLeft);
            SendSyntheticMouse(p, smDown, at, mbLeft);
            SendSyntheticMouse(p, smUp, at, mbLeft);
          });
    s.Start(Bar.get());
    if (byMouse) {
      SendSyntheticMouse(Bar.get(), smMove, Centre(B(2)), mbLeft);
      SendSyntheticMouse(Bar.get(), smDown, Centre(B(2)), mbLeft);
    } else {
      Key(MainForm.get(), VK_MENU);
    }
    EXPECT_TRUE(PumpUntil([&] { return s.Done() && !Bar->InMenuMode; }));
    if (byMouse) SendSyntheticMouse(MainForm.get(), smMove, {300, 300}, mbLeft);
  }
  ASSERT_EQ(Runs.Ran.size(), 2u);
  ASSERT_EQ(seen.size(), 2u);
  for (const TSeen& at : seen) {
    EXPECT_FALSE(at.InMenuMode);
    EXPECT_FALSE(at.Lit);
    EXPECT_FALSE(at.Tracking);
    EXPECT_EQ(at.ViewEntries, 3);
  }
}

TEST_F(MenuBarTest, AVerticalBarOpensItsDropDownsAwayFromTheMainFormsCentre) {
  // Left of the main form's centre: beside the button on its right; walked
  // by Alt+letter, Right and Esc.
  MakeVertical(50);
  ASSERT_EQ(Bar->Orientation, alLeft);
  TScript s;
  TRect file, edit, fileButton, editButton;
  s.Add([&] { return Open(0); },
        [&] {
          file = InnermostMenuPopup()->BoundsRect();
          fileButton = ScreenRect(B(0));
          Key(InnermostMenuPopup(), VK_RIGHT);
        });
  s.Add([&] { return Open(1); },
        [&] {
          edit = InnermostMenuPopup()->BoundsRect();
          editButton = ScreenRect(B(1));
          Key(InnermostMenuPopup(), VK_ESCAPE);
        });
  s.Add([&] { return Between(1); }, [&] { Key(Box.get(), VK_ESCAPE); });
  s.Start(Bar.get());
  Key(Box.get(), 'F', TShiftState{ssAlt});
  EXPECT_TRUE(PumpUntil([&] { return s.Done() && !Bar->InMenuMode; }));
  EXPECT_EQ(file.Left, fileButton.Right);
  EXPECT_EQ(file.Top, fileButton.Top);
  EXPECT_EQ(edit.Left, editButton.Right);

  // Right of the centre: on the button's left, opened by the mouse; Esc in
  // mouse use ends the drop-down and menu mode together.
  Box->SetLeft(700);
  Bar->Measure();
  ASSERT_EQ(Bar->Orientation, alRight);
  TScript t;
  TRect view, viewButton;
  t.Add([&] { return Open(2); },
        [&] {
          view = InnermostMenuPopup()->BoundsRect();
          viewButton = ScreenRect(B(2));
          SendSyntheticMouse(Bar.get(), smUp, Centre(B(2)), mbLeft);
          Key(InnermostMenuPopup(), VK_ESCAPE);
        });
  t.Start(Bar.get());
  SendSyntheticMouse(Bar.get(), smMove, Centre(B(2)), mbLeft);
  SendSyntheticMouse(Bar.get(), smDown, Centre(B(2)), mbLeft);
  EXPECT_TRUE(PumpUntil([&] { return t.Done() && !Bar->InMenuMode; }));
  EXPECT_EQ(view.Right, viewButton.Left);
  EXPECT_EQ(view.Top, viewButton.Top);
}

TEST_F(MenuBarTest, ForeignButtonsUnknownLettersAndLateVisibilityChanges) {
  // A request for a button that is not the bar's own does nothing.
  TMenuBar other(nullptr);
  other.SetMenu(&Menu);
  Bar->ButtonAction(other.Buttons[0], mbaOpen);
  Bar->ButtonAction(other.Buttons[0], mbaHighlight);
  EXPECT_FALSE(Bar->InMenuMode);
  EXPECT_EQ(Bar->Current, nullptr);

  // Alt with a letter no button has does nothing.
  EXPECT_EQ(Bar->FindAccelerator('Q'), nullptr);
  EXPECT_EQ(Bar->FindAccelerator('e'), B(1));
  Key(MainForm.get(), 'Q', TShiftState{ssAlt});
  Application->ProcessMessages();
  EXPECT_FALSE(Bar->InMenuMode);

  // The menu's visibility changing while a drop-down is open reaches the
  // buttons once it has closed.
  TScript s;
  bool visibleWhileOpen = false;
  s.Add([&] { return Open(0); },
        [&] {
          for (size_t i = 3; i < 6; ++i) Commands[i]->SwitchOff();
          Bar->UpdateButtons();
          visibleWhileOpen = B(2)->Visible();
          Key(InnermostMenuPopup(), VK_ESCAPE);
        });
  s.Add([&] { return Between(0); }, [&] { Key(MainForm.get(), VK_ESCAPE); });
  s.Start(Bar.get());
  Key(MainForm.get(), 'F', TShiftState{ssAlt});
  EXPECT_TRUE(PumpUntil([&] { return s.Done() && !Bar->InMenuMode; }));
  EXPECT_TRUE(visibleWhileOpen);
  EXPECT_FALSE(B(2)->Visible());
}

TEST_F(MenuBarTest, TheFactoryMakesABarOverItsMenu) {
  InitializeFactories();
  auto* factory = new TMenuBarFactory(nullptr, "MenuBar", "Menu", &Menu);
  std::unique_ptr<TControl> made(factory->CreateControl());
  auto* bar = dynamic_cast<TMenuBar*>(made.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Buttons.size(), 3u);
  EXPECT_EQ(bar->Buttons[1]->Item, Menu.Items()->Items(1));
  made.reset();
  FinalizeFactories();
}

TEST_F(MenuBarTest, F10EntersTheBarAndLeavesItAsAltDoes) {
  TScript s;
  s.Add([&] { return Between(0); }, [&] { Key(MainForm.get(), VK_DOWN); });
  s.Add([&] { return Open(0); }, [&] { Key(InnermostMenuPopup(), F10Key); });  // drop-down and mode end
  s.Start(Bar.get());
  Key(MainForm.get(), F10Key);
  EXPECT_TRUE(PumpUntil([&] { return s.Done() && !Bar->InMenuMode; }));
  EXPECT_EQ(InnermostMenuPopup(), nullptr);

  // Between drop-downs F10 leaves too; held with Shift it is no menu key.
  TScript t;
  t.Add([&] { return Between(0); }, [&] { Key(MainForm.get(), F10Key); });
  t.Start(Bar.get());
  Key(MainForm.get(), F10Key);
  EXPECT_TRUE(PumpUntil([&] { return t.Done() && !Bar->InMenuMode; }));
  Key(MainForm.get(), F10Key, TShiftState{ssShift});
  Application->ProcessMessages();
  EXPECT_FALSE(Bar->InMenuMode);
  EXPECT_TRUE(Runs.Ran.empty());
}

// The button's pixels as it paints itself on the bar's face colour.
std::vector<uint32_t> Painted(TMenuBarButton* button) {
  TDisplayPixels pixels(button->Width(), button->Height());
  pixels.Fill(TRGBA{10, 200, 30, 255});
  button->Paint(&pixels);
  std::vector<uint32_t> out;
  for (int y = 0; y < pixels.Height; ++y)
    for (int x = 0; x < pixels.Width; ++x) {
      const TRGBA p = PixelToRGBA(pixels.GetPixel(x, y));
      out.push_back(uint32_t(p.R) << 16 | uint32_t(p.G) << 8 | p.B);
    }
  return out;
}

// The columns and rows where two paintings of a button differ.
TRect Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t width) {
  TRect r{1 << 20, 1 << 20, -1, -1};
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) {
      const int32_t x = int32_t(i) % width, y = int32_t(i) / width;
      r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
    }
  return r;
}

TEST_F(MenuBarTest, TheButtonsUnderlineTheirLettersWhileAltIsHeldOrTheKeyboardWalks) {
  const std::vector<uint32_t> plain = Painted(B(1));
  EXPECT_FALSE(Bar->ShowsAccelerators());
  SendSyntheticKey(MainForm.get(), true, VK_MENU, {});
  EXPECT_TRUE(Bar->ShowsAccelerators());
  const std::vector<uint32_t> held = Painted(B(1));
  // One line, one pixel high, under the first letter ("E" of "Edit") only.
  const TRect line = Difference(plain, held, B(1)->Width());
  EXPECT_EQ(line.Height(), 1);
  EXPECT_GE(line.Width(), 3);
  EXPECT_LT(line.Right, B(1)->Width() / 2 + 2);
  EXPECT_GT(line.Top, B(1)->Height() / 2);
  // A letter between press and release: Alt was not alone, no menu mode.
  Key(MainForm.get(), 'Q', TShiftState{ssAlt});
  SendSyntheticKey(MainForm.get(), false, VK_MENU, {});
  Application->ProcessMessages();
  EXPECT_FALSE(Bar->InMenuMode);
  EXPECT_FALSE(Bar->ShowsAccelerators());
  EXPECT_EQ(Painted(B(1)), plain);

  // Entered by keyboard the letters show; by mouse they do not.
  TScript s;
  bool byKeyboard = false, byMouse = true;
  s.Add([&] { return Between(0); }, [&] {
    byKeyboard = Bar->ShowsAccelerators();
    Key(MainForm.get(), VK_ESCAPE);
  });
  s.Start(Bar.get());
  Key(MainForm.get(), F10Key);
  EXPECT_TRUE(PumpUntil([&] { return s.Done() && !Bar->InMenuMode; }));
  TScript m;
  m.Add([&] { return Open(0); }, [&] {
    byMouse = Bar->ShowsAccelerators();
    Key(InnermostMenuPopup(), VK_ESCAPE);
  });
  m.Start(Bar.get());
  SendSyntheticMouse(Bar.get(), smDown, Centre(B(0)), mbLeft);
  EXPECT_TRUE(PumpUntil([&] { return m.Done() && !Bar->InMenuMode; }));
  SendSyntheticMouse(Bar.get(), smUp, Centre(B(0)), mbLeft);
  EXPECT_TRUE(byKeyboard);
  EXPECT_FALSE(byMouse);
}

// Alt+F2 opens a dialog on the press: the release goes to the dialog (or is
// dropped while it blocks the window), so the bar must learn from later
// input that Alt is up, or its letters would stay underlined for good.
TEST_F(MenuBarTest, InputWithAltUpEndsAnAltHoldWhoseReleaseWentElsewhere) {
  SendSyntheticKey(MainForm.get(), true, VK_MENU, {});
  ASSERT_TRUE(Bar->ShowsAccelerators());
  SendSyntheticMouse(Bar.get(), smMove, Centre(B(1)), mbLeft);
  ASSERT_FALSE(Bar->ShowsAccelerators());
  // A late release no longer counts as Alt alone.
  SendSyntheticKey(MainForm.get(), false, VK_MENU, {});
  Application->ProcessMessages();
  EXPECT_FALSE(Bar->InMenuMode);
  // A key pressed with Alt still held keeps the letters.
  SendSyntheticKey(MainForm.get(), true, VK_MENU, {});
  SendSyntheticKey(MainForm.get(), true, VK_SHIFT, TShiftState{ssAlt});
  EXPECT_TRUE(Bar->ShowsAccelerators());
  SendSyntheticKey(MainForm.get(), false, VK_SHIFT, TShiftState{ssAlt});
  SendSyntheticKey(MainForm.get(), false, VK_MENU, {});
  Application->ProcessMessages();
  if (Bar->InMenuMode) Bar->LeaveMenuMode();
  EXPECT_FALSE(Bar->ShowsAccelerators());
}

}  // namespace
