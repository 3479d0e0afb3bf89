/*
 * Tells the factories which control class to create and prepares those controls for designing and
 * use. BeginDesign and EndDesign set and clear a control's design hook, while the signals and the
 * question of size are passed on to the control itself. The command variants also keep a command,
 * which InitControl binds to the control it is given. The methods reach a control through
 * dynamic_cast, so one of another class is passed over.
 */
#include "widgets/common_control_factories.h"

#include "widgets/command_controls.h"
#include "widgets/common_controls.h"

TCommonControlFactory::TCommonControlFactory(TFactoryCategory* category, const std::string& id,
                                             const std::string& caption)
    : TFactory(category, id, caption) {
  SetControlClass(&TCommonControl::Class);
}

void TCommonControlFactory::BeginDesign(TControl* control, TDesignHookEvent hook) {
  auto* common = dynamic_cast<TCommonControl*>(control);
  if (!common) return;
  // The hook has to be in place before the next line, because the command controls look at it in
  // ShouldBeEnabled: with a hook they count as enabled even without a command.
  common->DesignHook = hook;
  common->SetEnabled(common->ShouldBeEnabled());
}

void TCommonControlFactory::EndDesign(TControl* control) {
  auto* common = dynamic_cast<TCommonControl*>(control);
  if (!common) return;
  // Cleared before the state is recomputed, so that a command check box without a usable command
  // becomes disabled again here.
  common->DesignHook = {};
  common->SetEnabled(common->ShouldBeEnabled());
}

void TCommonControlFactory::ControlSignal1(TControl* control) {
  if (auto* common = dynamic_cast<TCommonControl*>(control)) common->Signal1();
}

void TCommonControlFactory::ControlSignal2(TControl* control) {
  if (auto* common = dynamic_cast<TCommonControl*>(control)) common->Signal2();
}

bool TCommonControlFactory::GetPreferredSize(TControl* control, int32_t& width, int32_t& height) {
  auto* common = dynamic_cast<TCommonControl*>(control);
  // False for a null control or one of another class, with width and height left as the caller set
  // them.
  return common && common->GetPreferredSize(width, height);
}

TCommonCheckBoxFactory::TCommonCheckBoxFactory(TFactoryCategory* category, const std::string& id,
                                               const std::string& caption)
    : TCommonControlFactory(category, id, caption) {
  // Replaces the class the base constructor has just set; base constructors run first, so the most
  // derived call stands.
  SetControlClass(&TCommonCheckBox::Class);
}

TCommonRadioButtonFactory::TCommonRadioButtonFactory(TFactoryCategory* category, const std::string& id,
                                                     const std::string& caption)
    : TCommonControlFactory(category, id, caption) {
  SetControlClass(&TCommonRadioButton::Class);
}

TCommandCheckBoxFactory::TCommandCheckBoxFactory(TFactoryCategory* category, const std::string& id,
                                                 const std::string& caption, TCommand* command)
    : TCommonCheckBoxFactory(category, id, caption), Command(command) {
  SetControlClass(&TCommandCheckBox::Class);
}

void TCommandCheckBoxFactory::InitControl(TControl* control) {
  TCommonCheckBoxFactory::InitControl(control);
  // Bound after the inherited part, so that the command's caption, checked state and hint replace
  // what that part may have set.
  if (auto* box = dynamic_cast<TCommandCheckBox*>(control)) box->SetCommand(Command);
}

TCommandRadioButtonFactory::TCommandRadioButtonFactory(TFactoryCategory* category, const std::string& id,
                                                       const std::string& caption, TCommand* command)
    : TCommonRadioButtonFactory(category, id, caption), Command(command) {
  SetControlClass(&TCommandRadioButton::Class);
}

void TCommandRadioButtonFactory::InitControl(TControl* control) {
  TCommonRadioButtonFactory::InitControl(control);
  // The radio button keeps this pointer and reads it again when destroyed, so the command must
  // live until then or until another is set.
  if (auto* radio = dynamic_cast<TCommandRadioButton*>(control)) radio->SetCommand(Command);
}

TMemoControlFactory::TMemoControlFactory(TFactoryCategory* category, const std::string& id,
                                         const std::string& caption)
    : TFactory(category, id, caption) {
  SetControlClass(&TMemoControl::Class);
}

void TMemoControlFactory::BeginDesign(TControl* control, TDesignHookEvent hook) {
  // Unlike in the common controls' factory, the enabled state is not recomputed with the hook.
  if (auto* memo = dynamic_cast<TMemoControl*>(control)) memo->DesignHook = hook;
}

void TMemoControlFactory::EndDesign(TControl* control) {
  if (auto* memo = dynamic_cast<TMemoControl*>(control)) memo->DesignHook = {};
}

void TMemoControlFactory::ControlSignal1(TControl* control) {
  if (auto* memo = dynamic_cast<TMemoControl*>(control)) memo->Signal1();
}

void TMemoControlFactory::ControlSignal2(TControl* control) {
  if (auto* memo = dynamic_cast<TMemoControl*>(control)) memo->Signal2();
}
