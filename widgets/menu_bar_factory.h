#pragma once
// The factory of the menu bar: every bar it makes shows the one menu it was
// given.
#include "widgets/widget_factories.h"

class TMenu;

class TMenuBarFactory : public TWidgetFactory {
 public:
  TMenuBarFactory(TFactoryCategory* category, const std::string& id, const std::string& caption, TMenu* menu);
  TMenu* Menu;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TMenuBarFactory"; }
};
