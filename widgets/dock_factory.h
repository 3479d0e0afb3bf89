#pragma once
// The factory of plain docks: a loaded root dock lays itself out once all
// its settings are in.
#include "widgets/widget_factories.h"

class TDockFactory : public TWidgetFactory {
 public:
  TDockFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  void AfterLoad(TControl* control) override;
  std::string ClassName() const override { return "TDockFactory"; }
};
