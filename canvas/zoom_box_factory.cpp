/*
 * Creates navigator boxes through the general widget factory and sizes them after the base set-up,
 * so the size given here stands.
 */
#include "canvas/zoom_box_factory.h"

#include "canvas/zoom_box.h"

TZoomBoxFactory::TZoomBoxFactory(TFactoryCategory* category, const std::string& id,
                                 const std::string& caption)
    : TWidgetFactory(category, id, caption) {
  SetControlClass(&TZoomBox::Class);
}

void TZoomBoxFactory::InitControl(TControl* control) {
  TWidgetFactory::InitControl(control);
  control->SetWidth(96);
  control->SetHeight(64);
}
