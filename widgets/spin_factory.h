#pragma once
// TSpinFactory: the widget factory of spins; every spin it makes gets the
// factory's hint and change event (a factory without them leaves the spin's
// own). The editor's spins have factories of
// their own built on it.
#include <string>

#include "platform/method.h"
#include "widgets/widget_factories.h"

class TSpinFactory : public TWidgetFactory {
 public:
  TSpinFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
               const std::string& hint, TNotifyEvent onChange);
  std::string Hint;
  TNotifyEvent OnChange;

  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TSpinFactory"; }
};
