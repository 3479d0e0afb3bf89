#pragma once
// The factory of the navigator ("Zoom|Box"): new boxes are 96 x 64.
#include "widgets/widget_factories.h"

class TZoomBoxFactory : public TWidgetFactory {
 public:
  TZoomBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);

  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TZoomBoxFactory"; }
};
