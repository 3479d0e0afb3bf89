/*
 * Binds check boxes and radio buttons to commands in both directions. SetCommand moves the
 * control's handler from the old command's notifier to the new one's and copies the whole state;
 * later announcements reach CommandChanged, which copies only the flagged parts. A click goes the
 * other way, through Execute. Updating keeps the two directions apart: while a copy is running, a
 * click does not execute the command and announcements are ignored.
 */
#include "widgets/command_controls.h"

#include "widgets/command.h"

constinit const TControlClass TCommandCheckBox::Class{"TCommandCheckBox", &TCommonCheckBox::Class,
                                                      NewControl<TCommandCheckBox>};
constinit const TControlClass TCommandRadioButton::Class{"TCommandRadioButton", &TCommonRadioButton::Class,
                                                         NewControl<TCommandRadioButton>};

namespace {

// Copies the parts of the command named by Flags with Updating set, so that
// the control's own reactions (a click from SetChecked) do not run it.
template <typename TBox>
void CopyFromCommand(TBox* box, TCommand* command, uint32_t flags) {
  // The earlier value is put back, not false, so that a copy made within another leaves Updating
  // set for the outer one.
  bool was = box->Updating;
  box->Updating = true;
  try {
    if (flags & ccCaption) box->SetCaption(command->Caption());
    if (flags & ccChecked) box->SetChecked(command->Checked());
    // On and enabled show as one state of the control, so either flag recomputes it.
    if (flags & (ccIsOn | ccEnabled)) box->SetEnabled(box->ShouldBeEnabled());
    if (flags & ccHint) box->SetHint(command->Hint());
  } catch (...) {
    box->Updating = was;
    throw;
  }
  box->Updating = was;
}

template <typename TBox>
void Bind(TBox* box, TCommand*& current, TCommand* command, const TChangeEvent& handler) {
  if (command == current) return;
  if (current && current->Changes) current->Changes->RemoveChangeHandler(handler);
  // Set before anything is refreshed, as ShouldBeEnabled reads the box's Command, which is this
  // same variable.
  current = command;
  if (!command) {
    box->SetEnabled(box->ShouldBeEnabled());
    return;
  }
  // The notifier is shared, so changes of other commands arrive too; ccList alone matches none of
  // the tests above and copies nothing.
  if (command->Changes) command->Changes->AddChangeHandler(handler);
  CopyFromCommand(box, command, ccAll);
}

void Unbind(TCommand* command, const TChangeEvent& handler) {
  if (command && command->Changes) command->Changes->RemoveChangeHandler(handler);
}

bool CommandUsable(const TDesignHookEvent& hook, TCommand* command) {
  return static_cast<bool>(hook) || (command && command->IsOn() && command->Enabled());
}

}  // namespace

TCommandCheckBox::~TCommandCheckBox() {
  Unbind(Command, TChangeEvent(this, &TCommandCheckBox::CommandChanged));
}

void TCommandCheckBox::SetCommand(TCommand* command) {
  Bind(this, Command, command, TChangeEvent(this, &TCommandCheckBox::CommandChanged));
}

void TCommandCheckBox::CommandChanged(TObject*, int32_t flags) {
  if (!Updating && Command) CopyFromCommand(this, Command, static_cast<uint32_t>(flags));
}

bool TCommandCheckBox::ShouldBeEnabled() { return CommandUsable(DesignHook, Command); }

void TCommandCheckBox::Click() {
  // Runs before the inherited Click and with Updating still false, so that changes the command
  // makes to itself can be copied back.
  if (!Updating && Command) Command->Execute(this);
  TCommonCheckBox::Click();
}

TCommandRadioButton::~TCommandRadioButton() {
  Unbind(Command, TChangeEvent(this, &TCommandRadioButton::CommandChanged));
}

void TCommandRadioButton::SetCommand(TCommand* command) {
  Bind(this, Command, command, TChangeEvent(this, &TCommandRadioButton::CommandChanged));
}

void TCommandRadioButton::CommandChanged(TObject*, int32_t flags) {
  if (!Updating && Command) CopyFromCommand(this, Command, static_cast<uint32_t>(flags));
}

bool TCommandRadioButton::ShouldBeEnabled() { return CommandUsable(DesignHook, Command); }

void TCommandRadioButton::Click() {
  if (!Updating && Command) Command->Execute(this);
  TCommonRadioButton::Click();
}
