#pragma once
// Check boxes and radio buttons that mirror a command (its caption, checked
// state, enabled state and hint) and run it when clicked. Without a command
// they are disabled, except while designed.
#include "widgets/common_controls.h"

class TCommand;

class TCommandCheckBox : public TCommonCheckBox {
 public:
  explicit TCommandCheckBox(TComponent* owner) : TCommonCheckBox(owner) {}
  static const TControlClass Class;
  ~TCommandCheckBox() override;
  // Not owned.
  TCommand* Command = nullptr;
  void SetCommand(TCommand* command);
  // True while designed, or with a command that is on and enabled.
  bool ShouldBeEnabled() override;
  void Click() override;

 protected:
  std::string ClassName() const override { return "TCommandCheckBox"; }

 private:
  void CommandChanged(TObject* sender, int32_t flags);
};

class TCommandRadioButton : public TCommonRadioButton {
 public:
  explicit TCommandRadioButton(TComponent* owner) : TCommonRadioButton(owner) {}
  static const TControlClass Class;
  ~TCommandRadioButton() override;
  TCommand* Command = nullptr;
  void SetCommand(TCommand* command);
  bool ShouldBeEnabled() override;
  void Click() override;

 protected:
  std::string ClassName() const override { return "TCommandRadioButton"; }

 private:
  void CommandChanged(TObject* sender, int32_t flags);
};
