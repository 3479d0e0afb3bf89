#include "widgets/spin_factory.h"

#include "widgets/spin.h"

TSpinFactory::TSpinFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                           const std::string& hint, TNotifyEvent onChange)
    : TWidgetFactory(category, id, caption), Hint(hint), OnChange(onChange) {
  SetControlClass(&TSpin::Class);
}

void TSpinFactory::InitControl(TControl* control) {
  TWidgetFactory::InitControl(control);
  // Spins that make their own hint or handle their own changes keep them
  // when the factory has none.
  if (!Hint.empty()) control->SetHint(Hint);
  if (auto* spin = dynamic_cast<TSpin*>(control); spin && OnChange) spin->OnChange = OnChange;
}
