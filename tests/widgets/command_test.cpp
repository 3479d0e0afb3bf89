// Commands: states and their change flags, short-cut lists, the registry and
// categories, and the settings that switch commands and bind their keys.
#include "widgets/command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "foundation/help.h"
#include "foundation/settings_data.h"
#include "platform/components.h"

namespace {

// A short-cut code from a virtual key and modifier bits.
constexpr TShortCut Code(int key, int modifiers) { return static_cast<TShortCut>(key | modifiers); }

// Keeps one entry per notification, in order. Two changes sent together show as one entry with
// both bits, and sent apart as two entries.
struct TFlagLog {
  std::vector<uint32_t> Flags;
  void Changed(TObject*, int32_t flags) { Flags.push_back(static_cast<uint32_t>(flags)); }
};

struct TRunLog {
  std::vector<TObject*> Senders;
  int Updates = 0;
  void Execute(TCommand*, TObject* sender) { Senders.push_back(sender); }
  // Flips the check mark on each call but sets the same hint, so the first update changes two
  // things and later ones just the check mark. The expected flags below rest on this.
  void Update(TCommand* command) {
    ++Updates;
    command->SetChecked(!command->Checked());
    command->SetHint("updated");
  }
};

class CommandTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeHelp();
    InitializeCommands();
    // The handler sits on the notifier the commands share, so Log hears each command a test makes.
    // It points into the fixture, and TearDown finalizes the commands before the fixture's members
    // are gone.
    CommandList->Changes->AddChangeHandler(TChangeEvent(&Log, &TFlagLog::Changed));
  }
  void TearDown() override {
    FinalizeCommands();
    FinalizeHelp();
  }
  // Derives the caption, hint and help file from the id, so a test can predict them, and connects
  // both events to Runs.
  TCommand* Make(const std::string& id, TCommandShortCutsArray keys = {}) {
    return new TCommand(RootCommandCategory, id, "&" + id, id + " hint", "Commands\\" + id + ".htm", keys,
                        TCommandExecuteEvent(&Runs, &TRunLog::Execute),
                        TCommandUpdateEvent(&Runs, &TRunLog::Update));
  }
  TFlagLog Log;
  TRunLog Runs;
};

TEST_F(CommandTest, ANewCommandIsRegisteredWithItsDefaults) {
  TCommand* command = Make("File|Open", {'O' | scCtrl});
  // Construction announces just the registration: the first caption, hint and keys raise no flags
  // of their own.
  EXPECT_EQ(Log.Flags, (std::vector<uint32_t>{ccList}));
  EXPECT_EQ(command->Name, "File|Open");
  EXPECT_EQ(command->Caption(), "&File|Open");
  EXPECT_EQ(command->ListIndex, 0);
  EXPECT_EQ(command->Changes, CommandList->Changes);
  EXPECT_EQ(command->Category, RootCommandCategory);
  EXPECT_TRUE(command->IsOn() && command->Enabled() && command->Visible());
  EXPECT_FALSE(command->Checked() || command->Fixed() || command->Repeat);
  // Written in another case than Make uses, yet it gives the same number: help topics are matched
  // without regard to case.
  EXPECT_EQ(command->HelpContext, RegisterHelpTopic("commands\\FILE|OPEN.htm"));
  EXPECT_NE(command->HelpContext, 0);
  ASSERT_EQ(command->ShortCuts->Count(), 1);
  EXPECT_EQ(command->ShortCuts->Items(0), 'O' | scCtrl);
}

TEST_F(CommandTest, EachSetterAnnouncesItsFlagOnlyOnAChange) {
  TCommand* command = Make("Edit|Copy");
  struct Case {
    void (*Set)(TCommand*);
    uint32_t Flag;
  };
  // The cases run in order on one command and build on each other. SwitchOn is a change only
  // because SwitchOff came just before it, so the order of those two matters.
  const Case cases[] = {
      {[](TCommand* c) { c->SetCaption("&Copy"); }, ccCaption},
      {[](TCommand* c) { c->SetName("Copy"); }, ccName},
      {[](TCommand* c) { c->SetHint("Copy it"); }, ccHint},
      {[](TCommand* c) { c->SetChecked(true); }, ccChecked},
      {[](TCommand* c) { c->SetEnabled(false); }, ccEnabled},
      {[](TCommand* c) { c->SetVisible(false); }, ccVisible},
      {[](TCommand* c) { c->SwitchOff(); }, ccIsOn},
      {[](TCommand* c) { c->SwitchOn(); }, ccIsOn},
  };
  for (const Case& c : cases) {
    Log.Flags.clear();
    c.Set(command);
    EXPECT_EQ(Log.Flags, (std::vector<uint32_t>{c.Flag})) << std::hex << c.Flag;
    c.Set(command);  // the same value again
    EXPECT_EQ(Log.Flags.size(), 1u) << std::hex << c.Flag;
  }
  EXPECT_EQ(command->Name, "Copy");  // SetCaption left it alone
}

TEST_F(CommandTest, AFixedCommandIsSwitchedOnAndStaysOn) {
  TCommand* command = Make("Help|About");
  // Switched off first, so that fixing the command has to turn it on again.
  command->SwitchOff();
  command->SetFixed(true);
  EXPECT_TRUE(command->IsOn());
  Log.Flags.clear();
  command->SwitchOff();
  EXPECT_TRUE(command->IsOn());
  EXPECT_TRUE(Log.Flags.empty());
}

TEST_F(CommandTest, ExecuteRunsOnlyWhenOnAndEnabled) {
  TCommand* command = Make("File|New");
  TObject sender;
  command->Execute(&sender);
  command->SetEnabled(false);
  command->Execute(&sender);
  command->SetEnabled(true);
  command->SwitchOff();
  command->Execute(&sender);
  // Of the three calls just the first got through: the second met a disabled command and the third
  // one that was enabled but switched off.
  EXPECT_EQ(Runs.Senders, (std::vector<TObject*>{&sender}));
}

TEST_F(CommandTest, UpdateAndComponentChangesArriveAsOneNotification) {
  TCommand* command = Make("Frame|Delete");
  Log.Flags.clear();
  command->Update();
  EXPECT_EQ(Runs.Updates, 1);
  // The event handler made two changes, and they come as a single entry with both bits joined.
  EXPECT_EQ(Log.Flags, (std::vector<uint32_t>{ccChecked | ccHint}));

  TComponent owner(nullptr);
  TComponent* component = &owner;
  Log.Flags.clear();
  command->SetComponent(component);
  EXPECT_EQ(command->Component(), component);
  EXPECT_EQ(Runs.Updates, 2);
  // The component's own change is announced first, and then comes the update it sets off. The hint
  // already reads "updated", so only the check mark changes this time.
  EXPECT_EQ(Log.Flags, (std::vector<uint32_t>{ccComponent, ccChecked}));
  command->SetComponent(component);
  // Setting the same component again does not refresh the command.
  EXPECT_EQ(Runs.Updates, 2);
}

TEST_F(CommandTest, ShortCutListsIgnoreZeroAndDoublesAndKeepTheirOrder) {
  TCommand* command = Make("View|Zoom", {'Z', 'Z' | scShift});
  TCommandShortCuts* keys = command->ShortCuts;
  Log.Flags.clear();
  // None of these four calls changes the list: zero is no key, 'Z' is already there, and 'Q' never
  // was. So none may notify.
  keys->Add(0);
  keys->Add('Z');
  keys->Remove(0);
  keys->Remove('Q');
  EXPECT_TRUE(Log.Flags.empty());
  keys->Add('Y' | scCtrl);
  keys->Remove('Z');
  EXPECT_EQ(Log.Flags, (std::vector<uint32_t>{ccShortCuts, ccShortCuts}));
  // Two defaults plus one added less one removed. The remaining codes move up, so Shift+Z becomes
  // the first.
  ASSERT_EQ(keys->Count(), 2);
  EXPECT_EQ(keys->Items(0), 'Z' | scShift);
  EXPECT_EQ(keys->Items(1), 'Y' | scCtrl);
  EXPECT_EQ(keys->IndexOf('Y' | scCtrl), 1);
  EXPECT_EQ(keys->IndexOf('Z'), -1);
  // Goes back to the list given to the constructor: the removed 'Z' returns to the front and
  // Ctrl+Y is dropped.
  keys->ResetToDefaults();
  EXPECT_EQ(keys->Count(), 2);
  EXPECT_EQ(keys->Items(0), 'Z');
}

TEST_F(CommandTest, RemovalMovesTheLastCommandIntoTheGap) {
  std::vector<TCommand*> commands;
  for (int i = 0; i < 5; ++i) commands.push_back(Make("C" + std::to_string(i)));
  // Index 2 is filled with the command from index 4, and its ListIndex is corrected to match.
  // After a removal the list is therefore no longer in order of creation, and a saved index may
  // mean another command.
  delete commands[2];
  ASSERT_EQ(CommandList->Count(), 4);
  EXPECT_EQ(CommandList->Items(2), commands[4]);
  EXPECT_EQ(commands[4]->ListIndex, 2);
  EXPECT_EQ(RootCommandCategory->Count(), 4);
}

TEST_F(CommandTest, FreeingACategoryKeepsItsCommandsRegistered) {
  auto* file = new TCommandCategory(RootCommandCategory, "&File");
  auto* recent = new TCommandCategory(file, "Recent");
  auto* open = new TCommand(file, "File|Open", "&Open", "", "", {}, {}, {});
  auto* first = new TCommand(recent, "File|Recent|1", "&1", "", "", {}, {}, {});
  EXPECT_EQ(file->Name, "File");
  // Counts the nested category as well as the command; the command inside "Recent" is not
  // included.
  EXPECT_EQ(file->Count(), 2);
  // Takes the nested category with it, so the commands of both levels lose their Category, while
  // their place in the command list is untouched.
  delete file;
  EXPECT_EQ(RootCommandCategory->Count(), 0);
  EXPECT_EQ(open->Category, nullptr);
  EXPECT_EQ(first->Category, nullptr);
  EXPECT_EQ(CommandList->Count(), 2);
}

// The configuration's "Commands" block as the text form writes it.
std::string SaveCommands() {
  // Each command writes under a key named after its Id. EnterKey and LeaveKey must stay paired, or
  // the next command would end up nested inside this one.
  TData data;
  for (int32_t i = 0; i < CommandList->Count(); ++i) {
    TCommand* command = CommandList->Items(i);
    data.EnterKey(command->Id);
    command->Save(&data);
    data.LeaveKey();
  }
  std::ostringstream text;
  data.SaveToText(text);
  return text.str();
}

// Loading goes through the whole command list and not just the blocks in the text, so a command
// the text leaves out is changed too.
void LoadCommands(const std::string& text) {
  TData data;
  std::istringstream input(text);
  data.LoadFromText(input);
  CommandList->Load(&data);
}

TEST_F(CommandTest, SettingsRoundTripSwitchesAndShortCuts) {
  TCommand* open = Make("File|Open", {'O' | scCtrl});
  TCommand* close = Make("File|Close", {Code(VK_F1 + 3, scCtrl)});
  TCommand* about = Make("Help|About");
  close->SwitchOff();
  open->ShortCuts->Add(Code(VK_INSERT, scShift));
  about->ShortCuts->Add(VK_F1);
  std::string text = SaveCommands();
  EXPECT_NE(text.find("IsOn"), std::string::npos);
  EXPECT_NE(text.find("Items[1]"), std::string::npos);

  // Undoes what was saved, so that the states checked after loading can have come only from the
  // text.
  close->SwitchOn();
  open->ShortCuts->ResetToDefaults();
  about->ShortCuts->ResetToDefaults();
  // Taken just before loading, so that the difference counts the refreshes loading causes.
  int updates = Runs.Updates;
  Log.Flags.clear();
  LoadCommands(text);
  EXPECT_FALSE(close->IsOn());
  EXPECT_TRUE(open->IsOn());
  ASSERT_EQ(open->ShortCuts->Count(), 2);
  EXPECT_EQ(open->ShortCuts->Items(1), Code(VK_INSERT, scShift));
  ASSERT_EQ(about->ShortCuts->Count(), 1);
  EXPECT_EQ(about->ShortCuts->Items(0), VK_F1);
  EXPECT_EQ(Runs.Updates, updates + 3);  // each command refreshes after loading
  ASSERT_FALSE(Log.Flags.empty());
  // The first notification has the full set of flags, so that listeners refresh everything at
  // once.
  EXPECT_EQ(Log.Flags[0] & ccAll, uint32_t(ccAll));
}

TEST_F(CommandTest, ABlockWithoutKeysSwitchesOffAndRestoresDefaultsExceptFixed) {
  TCommand* open = Make("File|Open", {'O' | scCtrl});
  TCommand* exit = Make("File|Exit");
  exit->SetFixed(true);
  open->ShortCuts->Add('P');
  // The text names neither command. A missing block counts as switched off and as having no stored
  // keys, so the added 'P' goes and Ctrl+O stays.
  LoadCommands("Other:\n  IsOn = 1\nEND\n");
  EXPECT_FALSE(open->IsOn());
  ASSERT_EQ(open->ShortCuts->Count(), 1);
  EXPECT_EQ(open->ShortCuts->Items(0), 'O' | scCtrl);
  // A fixed command stays on even when its own block says 0.
  LoadCommands("File|Exit:\n  IsOn = 0\nEND\n");
  EXPECT_TRUE(exit->IsOn());
}

TEST_F(CommandTest, StoredShortCutsAreClampedAndADoubledCodeLoadsOnce) {
  TCommand* open = Make("File|Open", {'O' | scCtrl});
  // Traced: 65 is 'A'; 0 is skipped; -5 clamps to 0 and is skipped; 70000 clamps to 65535; the
  // second 65 is a double; 16449 is 16384 + 65, Ctrl+A. Three remain, and the default Ctrl+O is
  // replaced, not added to.
  LoadCommands(
      "File|Open:\n  IsOn = 1\n  ShortCuts:\n    Count = 6\n    Items[0] = 65\n    Items[1] = 0\n"
      "    Items[2] = -5\n    Items[3] = 70000\n    Items[4] = 65\n    Items[5] = 16449\n  END\nEND\n");
  ASSERT_EQ(open->ShortCuts->Count(), 3);
  EXPECT_EQ(open->ShortCuts->Items(0), 'A');
  EXPECT_EQ(open->ShortCuts->Items(1), 65535);
  EXPECT_EQ(open->ShortCuts->Items(2), 'A' | scCtrl);
  // The doubled code was kept once, so one removal unbinds the key.
  open->ShortCuts->Remove('A');
  EXPECT_EQ(open->ShortCuts->IndexOf('A'), -1);
}

}  // namespace
