#pragma once
// The factories of the common controls: in design mode the control takes the
// designer's hook and the enabled state it should have there; the factory's
// control signals reach the control's own.
#include <string>

#include "widgets/factory.h"

class TCommand;

class TCommonControlFactory : public TFactory {
 public:
  TCommonControlFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  void BeginDesign(TControl* control, TDesignHookEvent hook) override;
  void EndDesign(TControl* control) override;
  void ControlSignal1(TControl* control) override;
  void ControlSignal2(TControl* control) override;
  // The control's own preferred size.
  bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height) override;
  std::string ClassName() const override { return "TCommonControlFactory"; }
};

class TCommonCheckBoxFactory : public TCommonControlFactory {
 public:
  TCommonCheckBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  std::string ClassName() const override { return "TCommonCheckBoxFactory"; }
};

class TCommonRadioButtonFactory : public TCommonControlFactory {
 public:
  TCommonRadioButtonFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  std::string ClassName() const override { return "TCommonRadioButtonFactory"; }
};

// Each control made is bound to Command.
class TCommandCheckBoxFactory : public TCommonCheckBoxFactory {
 public:
  TCommandCheckBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                          TCommand* command);
  TCommand* Command = nullptr;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TCommandCheckBoxFactory"; }
};

class TCommandRadioButtonFactory : public TCommonRadioButtonFactory {
 public:
  TCommandRadioButtonFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                             TCommand* command);
  TCommand* Command = nullptr;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TCommandRadioButtonFactory"; }
};

// Design mode sets and clears the memo's hook only.
class TMemoControlFactory : public TFactory {
 public:
  TMemoControlFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  void BeginDesign(TControl* control, TDesignHookEvent hook) override;
  void EndDesign(TControl* control) override;
  void ControlSignal1(TControl* control) override;
  void ControlSignal2(TControl* control) override;
  std::string ClassName() const override { return "TMemoControlFactory"; }
};
