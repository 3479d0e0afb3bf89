#pragma once
// Commands: every user action of the program is a named TCommand with its
// states, short-cuts and help topic. Menus, buttons and key handlers never act
// themselves; they execute the command they are bound to. All commands live
// in the global CommandList, whose one change notifier is shared by every
// command, and are grouped for display under RootCommandCategory.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/changes.h"
#include "platform/keys.h"
#include "platform/method.h"
#include "platform/object.h"

class TCommand;
class TCommandCategory;
class TComponent;
class TData;

// The flag word of the command list's notifier. Its sender is the list for
// every command, so observers re-read their own command on each change.
enum TCommandChanges : uint32_t {
  ccIsOn = 0x000000FF,
  ccName = 0x00000100,
  ccCaption = 0x00000200,
  ccHelpContext = 0x00001000,
  ccHint = 0x00002000,
  ccShortCuts = 0x00004000,
  ccChecked = 0x00010000,
  ccEnabled = 0x00020000,
  ccVisible = 0x00040000,
  ccComponent = 0x00100000,
  ccAll = 0x00FFFFFF,
  ccList = 0xFF000000,
};

using TCommandShortCutsArray = std::vector<TShortCut>;
// OnExecute: (Command, Sender), Sender the menu item, button or key handler.
using TCommandExecuteEvent = TMethodPointer<void(TCommand*, TObject*)>;
using TCommandUpdateEvent = TMethodPointer<void(TCommand*)>;

// The common base of commands and categories: Name is the caption without
// its accelerator marker.
class TCommandObject : public TObject {
 public:
  std::string Name;
};

// The current short-cut codes of one command and the defaults they return to.
class TCommandShortCuts : public TObject {
 public:
  TCommandShortCuts(TCommand* command, const TCommandShortCutsArray& defaults);

  TCommand* Command;
  TCommandShortCutsArray Defaults;
  // Among the on and enabled commands bound to one key, only those of the
  // highest priority run.
  int32_t Priority = 0;

  // A zero code or one already present does nothing.
  void Add(TShortCut code);
  // A zero code or one not present does nothing; the others keep their order.
  void Remove(TShortCut code);
  // Searched from the end; -1 when absent.
  int32_t IndexOf(TShortCut code) const;
  TShortCut Items(int32_t index) const { return FItems[static_cast<size_t>(index)]; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // The current list becomes a copy of the defaults (announces nothing).
  void ResetToDefaults() { FItems = Defaults; }
  // "Count" and "Items[n]"; values clamp to 0..65535, zeros and codes
  // already read are skipped (announces nothing).
  void Load(TData* data);
  void Save(TData* data) const;

 private:
  TCommandShortCutsArray FItems;
};

class TCommand : public TCommandObject {
 public:
  TCommand(TCommandCategory* category, const std::string& id, const std::string& caption,
           const std::string& hint, const std::string& helpTopic,
           const TCommandShortCutsArray& defaultShortCuts, TCommandExecuteEvent onExecute,
           TCommandUpdateEvent onUpdate);
  ~TCommand() override;

  TCommandCategory* Category = nullptr;
  int32_t ListIndex = -1;
  // A path of names joined by "|" ("File|Open"); also its settings block's name.
  std::string Id;
  bool IsOn() const { return FIsOn; }
  bool Fixed() const { return FFixed; }
  // Buttons bound to a repeating command execute it on press and by auto-repeat.
  bool Repeat = false;
  const std::string& Caption() const { return FCaption; }
  bool Checked() const { return FChecked; }
  bool Enabled() const { return FEnabled; }
  const std::string& Hint() const { return FHint; }
  std::string HelpTopic;
  int32_t HelpContext = 0;
  bool Visible() const { return FVisible; }
  TCommandShortCuts* ShortCuts = nullptr;
  // The component the command applies to while a context menu for it is shown.
  TComponent* Component() const { return FComponent; }
  // The list's notifier while registered, nil otherwise.
  TChanges* Changes = nullptr;
  TCommandExecuteEvent OnExecute;
  TCommandUpdateEvent OnUpdate;

  // Whether CommandList.Load reads the command's settings.
  virtual bool IsStored() { return true; }
  // Runs OnExecute when on, enabled and assigned.
  virtual void Execute(TObject* sender);
  // Refreshes the state through OnUpdate, announced as one change.
  virtual void Update();

  void SwitchOn();
  // A fixed command stays on.
  void SwitchOff();
  void SetIsOn(bool value);
  // A fixed command that is off is switched on at once.
  void SetFixed(bool value);
  void SetName(const std::string& value);
  // Leaves Name as it is.
  void SetCaption(const std::string& value);
  void SetHint(const std::string& value);
  void SetChecked(bool value);
  void SetEnabled(bool value);
  void SetVisible(bool value);
  // Announces ccComponent, then Update.
  void SetComponent(TComponent* component);

  // "IsOn" (default false, ignored when fixed) and the "ShortCuts" block
  // (missing: the defaults), announced as ccAll; then Update.
  void Load(TData* data);
  void Save(TData* data) const;

  // Announces Flags inside a bracket of the list's notifier (nothing while
  // not registered).
  void Changed(uint32_t flags);

 private:
  bool FIsOn = true;
  bool FFixed = false;
  std::string FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  std::string FHint;
  bool FVisible = true;
  TComponent* FComponent = nullptr;
};

// A node of the display tree: commands and sub-categories in insertion order.
class TCommandCategory : public TCommandObject {
 public:
  TCommandCategory(TCommandCategory* parent, const std::string& caption);
  // Commands only lose their category (they belong to CommandList);
  // sub-categories are freed.
  ~TCommandCategory() override;

  TCommandCategory* Parent = nullptr;
  bool Destroying = false;

  void Add(TCommandObject* child);
  void Remove(TCommandObject* child);
  TCommandObject* Items(int32_t index) const { return FItems[static_cast<size_t>(index)]; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

 private:
  std::vector<TCommandObject*> FItems;
};

// The registry of every command. Removal moves the last command into the
// freed index, so indices are not stable.
class TCommandList : public TObject {
 public:
  TCommandList();
  // Frees the remaining commands, last first.
  ~TCommandList() override;

  TChanges* Changes = nullptr;
  bool Destroying = false;

  void Add(TCommand* command);
  void Remove(TCommand* command);
  TCommand* Items(int32_t index) const { return FItems[static_cast<size_t>(index)]; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Each stored command reads the block named by its Id (made when missing).
  void Load(TData* data);

 private:
  std::vector<TCommand*> FItems;
};

extern TCommandList* CommandList;
extern TCommandCategory* RootCommandCategory;

// Makes CommandList, then the nameless root category; the finalisation frees
// the root, then the list with the commands left in it.
void InitializeCommands();
void FinalizeCommands();
