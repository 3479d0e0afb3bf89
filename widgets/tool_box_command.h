#pragma once
// The toggle command of a tool box, which shows and hides it from menus and
// short-cuts (its caption follows the box), and the menu item that drops its
// binding when the command goes.
#include "foundation/methods.h"
#include "widgets/command.h"
#include "widgets/menu.h"

class TToolBox;

// Told when a toggle command is about to go.
using TToolBoxCommandListener = TMethodPointer<void(TCommand* sender)>;

class TToolBoxCommand : public TCommand {
 public:
  explicit TToolBoxCommand(TToolBox* box);
  // Tells every listener first; the box loses its command.
  ~TToolBoxCommand() override;

  TToolBox* Box;
  TMethods<TToolBoxCommandListener> Listeners;

  void AddListener(const TToolBoxCommandListener& listener) { Listeners.Add(listener); }
  void RemoveListener(const TToolBoxCommandListener& listener) { Listeners.Remove(listener); }

  // The box saves the command under its own "Command" block.
  bool IsStored() override { return false; }
  // Hides a shown box, shows a hidden one.
  void Execute(TObject* sender) override;
  // Checked while the box is shown.
  void Update() override;
};

class TToolBoxMenuItem : public TCommandMenuItem {
 public:
  explicit TToolBoxMenuItem(TComponent* owner) : TCommandMenuItem(owner) {}
  ~TToolBoxMenuItem() override;
  void SetCommand(TCommand* command) override;

 protected:
  std::string ClassName() const override { return "TToolBoxMenuItem"; }

 private:
  void CommandGoing(TCommand* sender);
};
