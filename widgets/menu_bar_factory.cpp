/*
 * Tells the base factory which control class to make, then passes its menu on after the base
 * initialisation, skipping controls that are not bars.
 */
#include "widgets/menu_bar_factory.h"

#include "widgets/menu_bar.h"

TMenuBarFactory::TMenuBarFactory(TFactoryCategory* category, const std::string& id,
                                 const std::string& caption, TMenu* menu)
    : TWidgetFactory(category, id, caption), Menu(menu) {
  SetControlClass(&TMenuBar::Class);
}

void TMenuBarFactory::InitControl(TControl* control) {
  TWidgetFactory::InitControl(control);
  if (auto* bar = dynamic_cast<TMenuBar*>(control)) bar->SetMenu(Menu);
}
