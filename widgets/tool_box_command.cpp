/*
 * Ties a tool box to the command that toggles it and to the menu items bound to that command.
 * Executing flips the box by its IsShown flag, and Update copies the same flag into the checked
 * state. When the command is destroyed it calls its listeners, and each bound menu item drops its
 * binding through CommandGoing.
 */
#include "widgets/tool_box_command.h"

#include "widgets/tool_box.h"

TToolBoxCommand::TToolBoxCommand(TToolBox* box)
    : TCommand(nullptr, "ToolBox", "", "", "", {}, {}, {}), Box(box) {}

TToolBoxCommand::~TToolBoxCommand() {
  // A listener may remove itself while it is told.
  TMethods<TToolBoxCommandListener> listeners;
  for (int32_t i = 0; i < Listeners.Count; ++i) listeners.Add(Listeners.Items[static_cast<size_t>(i)]);
  // This has to run in this destructor: the dynamic_cast in SetCommand still finds a
  // TToolBoxCommand here, but would fail once only the base part is left.
  for (int32_t i = 0; i < listeners.Count; ++i) listeners.Items[static_cast<size_t>(i)](this);
  if (Box && Box->Command == this) Box->Command = nullptr;
}

void TToolBoxCommand::Execute(TObject* sender) {
  if (!IsOn() || !Enabled()) return;
  if (Box) {
    if (Box->IsShown)
      Box->HideBox();
    else
      Box->ShowBox();
  }
  TCommand::Execute(sender);
}

void TToolBoxCommand::Update() {
  if (Box) SetChecked(Box->IsShown);
  TCommand::Update();
}

// Takes the item off the command's listener list, which would otherwise keep a method pointer to a
// destroyed item.
TToolBoxMenuItem::~TToolBoxMenuItem() { SetCommand(nullptr); }

void TToolBoxMenuItem::SetCommand(TCommand* command) {
  if (command == Command) return;
  if (auto* old = dynamic_cast<TToolBoxCommand*>(Command))
    old->RemoveListener(TToolBoxCommandListener(this, &TToolBoxMenuItem::CommandGoing));
  if (auto* next = dynamic_cast<TToolBoxCommand*>(command))
    next->AddListener(TToolBoxCommandListener(this, &TToolBoxMenuItem::CommandGoing));
  TCommandMenuItem::SetCommand(command);
}

void TToolBoxMenuItem::CommandGoing(TCommand*) { SetCommand(nullptr); }
