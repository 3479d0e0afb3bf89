/*
 * Keeps the program's commands, their short-cuts and their display tree, and tells observers when
 * a command changes. A command built while CommandList exists joins it and borrows its notifier,
 * so InitializeCommands has to run before commands are made if they are to be announced. A setter
 * stores its value inside a bracket and passes a flag to Changed, which hands it to that shared
 * notifier. The list owns the commands, whereas categories own only their sub-categories. The
 * Destroying flags keep children from removing themselves from a parent that is already emptying
 * itself.
 */
#include "widgets/command.h"

#include <algorithm>

#include "foundation/help.h"
#include "foundation/settings_data.h"
#include "platform/menus.h"

TCommandList* CommandList = nullptr;
TCommandCategory* RootCommandCategory = nullptr;

namespace {
// A bracket of the command's notifier when it has one (a null one does nothing).
using TCommandBracket = TUpdateScope;

std::string ItemKey(int32_t index) { return "Items[" + std::to_string(index) + "]"; }
}  // namespace

// ---- TCommandShortCuts ----

TCommandShortCuts::TCommandShortCuts(TCommand* command, const TCommandShortCutsArray& defaults)
    : Command(command), Defaults(defaults) {
  ResetToDefaults();
}

void TCommandShortCuts::Add(TShortCut code) {
  TCommandBracket bracket(Command ? Command->Changes : nullptr);
  if (code == 0 || IndexOf(code) >= 0) return;
  FItems.push_back(code);
  if (Command) Command->Changed(ccShortCuts);
}

void TCommandShortCuts::Remove(TShortCut code) {
  if (code == 0) return;
  int32_t index = IndexOf(code);
  if (index < 0) return;
  TCommandBracket bracket(Command ? Command->Changes : nullptr);
  FItems.erase(FItems.begin() + index);
  if (Command) Command->Changed(ccShortCuts);
}

int32_t TCommandShortCuts::IndexOf(TShortCut code) const {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (FItems[static_cast<size_t>(i)] == code) return i;
  return -1;
}

void TCommandShortCuts::Load(TData* data) {
  FItems.clear();
  int32_t count = 0;
  data->ReadInteger("Count", count, 0);
  // No more codes than the block holds keys: a damaged count costs nothing.
  count = std::clamp(count, 0, data->GetCurrent()->Count);
  for (int32_t n = 0; n < count; ++n) {
    int32_t value = 0;
    data->ReadInteger(ItemKey(n), value, 0);
    // Stored values 65, 0, 65 and 70000 leave the codes 65 and 65535.
    value = std::clamp(value, 0, 65535);
    // A code listed twice is kept once, so that removing it unbinds it.
    if (value > 0 && IndexOf(static_cast<TShortCut>(value)) < 0)
      FItems.push_back(static_cast<TShortCut>(value));
  }
}

void TCommandShortCuts::Save(TData* data) const {
  data->WriteInteger("Count", Count());
  for (int32_t n = 0; n < Count(); ++n) data->WriteInteger(ItemKey(n), FItems[static_cast<size_t>(n)]);
}

// ---- TCommand ----

TCommand::TCommand(TCommandCategory* category, const std::string& id, const std::string& caption,
                   const std::string& hint, const std::string& helpTopic,
                   const TCommandShortCutsArray& defaultShortCuts, TCommandExecuteEvent onExecute,
                   TCommandUpdateEvent onUpdate)
    : Id(id), HelpTopic(helpTopic), OnExecute(onExecute), OnUpdate(onUpdate), FCaption(caption), FHint(hint) {
  Name = StripHotkey(caption);
  if (category) category->Add(this);
  HelpContext = RegisterHelpTopic(helpTopic);
  ShortCuts = new TCommandShortCuts(this, defaultShortCuts);
  // Comes last, so that observers of ccList find the caption, help context and short-cuts in
  // place.
  if (CommandList) CommandList->Add(this);
}

TCommand::~TCommand() {
  // Leaves the list while the short-cuts and category still exist, since Remove announces ccList.
  // A list being destroyed has already taken the command out.
  if (CommandList && !CommandList->Destroying) CommandList->Remove(this);
  delete ShortCuts;
  ShortCuts = nullptr;
  if (Category && !Category->Destroying) Category->Remove(this);
  HelpContext = 0;
  Changes = nullptr;
}

void TCommand::Changed(uint32_t flags) {
  if (Changes) Changes->Changed(static_cast<int32_t>(flags));
}

void TCommand::Execute(TObject* sender) {
  if (FIsOn && FEnabled && OnExecute) OnExecute(this, sender);
}

void TCommand::Update() {
  if (!OnUpdate) return;
  TCommandBracket bracket(Changes);
  OnUpdate(this);
}

void TCommand::SwitchOn() {
  // An unchanged state returns before anything is announced, as in the setters below.
  if (FIsOn) return;
  TCommandBracket bracket(Changes);
  FIsOn = true;
  Changed(ccIsOn);
}

void TCommand::SwitchOff() {
  if (!FIsOn || FFixed) return;
  TCommandBracket bracket(Changes);
  FIsOn = false;
  Changed(ccIsOn);
}

void TCommand::SetIsOn(bool value) {
  if (value)
    SwitchOn();
  else
    SwitchOff();
}

void TCommand::SetFixed(bool value) {
  if (FFixed == value) return;
  FFixed = value;
  // Only the switch-on is announced; taking the mark off again leaves the command on.
  if (FFixed) SwitchOn();
}

void TCommand::SetName(const std::string& value) {
  if (Name == value) return;
  TCommandBracket bracket(Changes);
  Name = value;
  Changed(ccName);
}

void TCommand::SetCaption(const std::string& value) {
  if (FCaption == value) return;
  TCommandBracket bracket(Changes);
  FCaption = value;
  Changed(ccCaption);
}

void TCommand::SetHint(const std::string& value) {
  if (FHint == value) return;
  TCommandBracket bracket(Changes);
  FHint = value;
  Changed(ccHint);
}

void TCommand::SetChecked(bool value) {
  if (FChecked == value) return;
  TCommandBracket bracket(Changes);
  FChecked = value;
  Changed(ccChecked);
}

void TCommand::SetEnabled(bool value) {
  if (FEnabled == value) return;
  TCommandBracket bracket(Changes);
  FEnabled = value;
  Changed(ccEnabled);
}

void TCommand::SetVisible(bool value) {
  if (FVisible == value) return;
  TCommandBracket bracket(Changes);
  FVisible = value;
  Changed(ccVisible);
}

void TCommand::SetComponent(TComponent* component) {
  if (FComponent == component) return;
  {
    // The inner block closes this bracket before Update opens its own, so the new component is
    // announced apart from what OnUpdate changes.
    TCommandBracket bracket(Changes);
    FComponent = component;
    Changed(ccComponent);
  }
  Update();
}

void TCommand::Load(TData* data) {
  {
    TCommandBracket bracket(Changes);
    // Stays true for a fixed command, whose stored value is not read.
    bool on = true;
    if (!FFixed) data->ReadBool("IsOn", on, false);
    FIsOn = on;
    // Tested before the block is entered: a block with a Count of 0 means no short-cuts at all, a
    // missing one means the defaults.
    if (data->KeyExists("ShortCuts")) {
      TDataKeyScope shortCuts(*data, "ShortCuts");
      ShortCuts->Load(data);
    } else {
      ShortCuts->ResetToDefaults();
    }
    Changed(ccAll);
  }
  Update();
}

void TCommand::Save(TData* data) const {
  data->WriteBool("IsOn", FIsOn);
  // Opened after IsOn is written, so that IsOn lands beside the block and not within it.
  TDataKeyScope shortCuts(*data, "ShortCuts");
  ShortCuts->Save(data);
}

// ---- TCommandCategory ----

TCommandCategory::TCommandCategory(TCommandCategory* parent, const std::string& caption) : Parent(parent) {
  Name = StripHotkey(caption);
  if (parent) parent->Add(this);
}

TCommandCategory::~TCommandCategory() {
  Destroying = true;
  while (!FItems.empty()) {
    TCommandObject* child = FItems.back();
    // Sub-categories see Destroying in their parent and skip Remove, so this loop alone changes
    // the list.
    FItems.pop_back();
    if (auto* command = dynamic_cast<TCommand*>(child))
      command->Category = nullptr;
    else
      delete child;
  }
  if (Parent && !Parent->Destroying) Parent->Remove(this);
}

void TCommandCategory::Add(TCommandObject* child) {
  // The child is not checked for duplicates or taken out of an earlier category; to move one, call
  // Remove there first.
  FItems.push_back(child);
  // This also works when called from the children's constructors: in the constructor body the
  // object already has its own type.
  if (auto* command = dynamic_cast<TCommand*>(child))
    command->Category = this;
  else if (auto* category = dynamic_cast<TCommandCategory*>(child))
    category->Parent = this;
}

void TCommandCategory::Remove(TCommandObject* child) {
  auto it = std::find(FItems.begin(), FItems.end(), child);
  if (it != FItems.end()) FItems.erase(it);
}

// ---- TCommandList ----

TCommandList::TCommandList() { Changes = new TChanges(this); }

TCommandList::~TCommandList() {
  Destroying = true;
  while (!FItems.empty()) {
    TCommand* command = FItems.back();
    FItems.pop_back();
    command->ListIndex = -1;
    // Cleared first, so that the destructor announces nothing while the list is being emptied.
    command->Changes = nullptr;
    delete command;
  }
  delete Changes;
  Changes = nullptr;
}

void TCommandList::Add(TCommand* command) {
  TUpdateScope bracket(*Changes);
  FItems.push_back(command);
  command->ListIndex = Count() - 1;
  command->Changes = Changes;
  Changes->Changed(static_cast<int32_t>(ccList));
}

void TCommandList::Remove(TCommand* command) {
  if (command->ListIndex < 0) return;
  TUpdateScope bracket(*Changes);
  size_t index = static_cast<size_t>(command->ListIndex);
  if (index < FItems.size() && FItems[index] == command) {
    // Removing B from A, B, C, D moves D to index 1 and gives A, D, C.
    FItems[index] = FItems.back();
    FItems[index]->ListIndex = static_cast<int32_t>(index);
    FItems.pop_back();
  }
  // Must follow the move: when the command is itself the last one, the lines above write its old
  // index back.
  command->ListIndex = -1;
  command->Changes = nullptr;
  Changes->Changed(static_cast<int32_t>(ccList));
}

void TCommandList::Load(TData* data) {
  for (int32_t i = 0; i < Count(); ++i) {
    TCommand* command = FItems[static_cast<size_t>(i)];
    if (!command->IsStored()) continue;
    TDataKeyScope commandKey(*data, command->Id);
    command->Load(data);
  }
}

// ---- Unit ----

void InitializeCommands() {
  if (CommandList) return;
  CommandList = new TCommandList();
  RootCommandCategory = new TCommandCategory(nullptr, "");
}

void FinalizeCommands() {
  // The root goes first, while the commands still live: the categories clear each command's
  // Category, which the command's own destructor reads later.
  delete RootCommandCategory;
  RootCommandCategory = nullptr;
  TCommandList* list = CommandList;
  // CommandList still points at the list here, so each command's destructor finds Destroying set
  // and does not call Remove.
  delete list;
  CommandList = nullptr;
}
