/*
 * Sets up tool bar buttons in stages: each constructor names the control class to make, and
 * InitControl then prepares the finished control, inherited part first. A tool button factory
 * keeps one command, popup menu and skin and hands the same ones to its buttons; the toggle
 * factory builds on that and adds an update event.
 */
#include "widgets/button_factories.h"

#include <algorithm>

#include "widgets/drop_down_button.h"
#include "widgets/skin.h"
#include "widgets/toggle_tool_button.h"
#include "widgets/tool_button.h"
#include "widgets/tool_skin.h"

TToolButtonFactory::TToolButtonFactory(TFactoryCategory* category, const std::string& id,
                                       const std::string& caption, TCommand* command,
                                       const std::string& skinFile, int32_t skinPercent, TNotifyEvent onClick,
                                       TNotifyEvent onExecute)
    : TFlatGadgetFactory(category, id, caption, onClick, onExecute), Command(command) {
  SetControlClass(&TToolButton::Class);
  if (!skinFile.empty()) Skin = new TToolSkin(skinFile, skinPercent);
}

TToolButtonFactory::~TToolButtonFactory() {
  if (!Skin || !Skins) return;
  const auto& items = Skins->Items;
  // The pointer is only compared, not followed, until the registry is found to list it, because
  // the registry may have freed the skin already.
  if (std::find(items.begin(), items.end(), Skin) != items.end()) delete Skin;
}

void TToolButtonFactory::InitControl(TControl* control) {
  TFlatGadgetFactory::InitControl(control);
  auto* button = dynamic_cast<TToolButton*>(control);
  // A control of another class keeps just the inherited preparation.
  if (!button) return;
  button->SetCommand(Command);
  button->SetPopupMenu(PopupMenu);
  button->SetSkin(Skin);
}

TToggleToolButtonFactory::TToggleToolButtonFactory(TFactoryCategory* category, const std::string& id,
                                                   const std::string& caption, TCommand* command,
                                                   TNotifyEvent onClick, TNotifyEvent onExecute,
                                                   TNotifyEvent onUpdate)
    : TToolButtonFactory(category, id, caption, command, "", 100, onClick, onExecute), OnUpdate(onUpdate) {
  // Runs after the base constructor and so replaces the class chosen there.
  SetControlClass(&TToggleToolButton::Class);
}

void TToggleToolButtonFactory::InitControl(TControl* control) {
  TToolButtonFactory::InitControl(control);
  auto* button = dynamic_cast<TToggleToolButton*>(control);
  if (!button) return;
  button->OnUpdate = OnUpdate;
  // Called right away so that a new button starts in its current state.
  if (OnUpdate) OnUpdate(button);
}

TDropDownButtonFactory::TDropDownButtonFactory(TFactoryCategory* category, const std::string& id,
                                               const std::string& caption)
    : TWidgetFactory(category, id, caption) {
  SetControlClass(&TDropDownButton::Class);
}
