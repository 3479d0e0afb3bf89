/*
 * Ties each factory to one control class and forwards the calls made about a control to that
 * control, after a dynamic_cast to TGadget or TWidget. Construction runs from the base outwards,
 * so the most derived constructor makes the last SetControlClass call. The flat and scrolling
 * factories change nothing but that class and their name, and inherit the forwarding. InitControl
 * is the one step that carries factory state, the two events, into a control.
 */
#include "widgets/widget_factories.h"

#include "widgets/scrolling.h"
#include "widgets/widget.h"

// A control handed to a factory that is not of its kind is left alone.

TGadgetFactory::TGadgetFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                               TNotifyEvent onClick, TNotifyEvent onExecute)
    : TFactory(category, id, caption), OnClick(onClick), OnExecute(onExecute) {
  SetControlClass(&TGadget::Class);
}

void TGadgetFactory::InitControl(TControl* control) {
  // The base initialisation runs first, so the factory's events are assigned last and replace
  // whatever it left there, even when the factory's own events are unset.
  TFactory::InitControl(control);
  if (auto* gadget = dynamic_cast<TGadget*>(control)) {
    gadget->OnClick = OnClick;
    gadget->OnExecute = OnExecute;
  }
}

void TGadgetFactory::BeginDesign(TControl* control, TDesignHookEvent hook) {
  if (auto* gadget = dynamic_cast<TGadget*>(control)) gadget->BeginDesign(hook);
}

void TGadgetFactory::EndDesign(TControl* control) {
  if (auto* gadget = dynamic_cast<TGadget*>(control)) gadget->EndDesign();
}

bool TGadgetFactory::GetPreferredSize(TControl* control, int32_t& width, int32_t& height) {
  auto* gadget = dynamic_cast<TGadget*>(control);
  // A null control or one that is not a TGadget gives false with width and height untouched,
  // because the && stops before the gadget is asked.
  return gadget && gadget->GetPreferredSize(width, height);
}

void TGadgetFactory::LoadControl(TControl* control, TData* data) {
  if (auto* gadget = dynamic_cast<TGadget*>(control)) gadget->Load(data);
}

void TGadgetFactory::SaveControl(TControl* control, TData* data) {
  if (auto* gadget = dynamic_cast<TGadget*>(control)) gadget->Save(data);
}

TFlatGadgetFactory::TFlatGadgetFactory(TFactoryCategory* category, const std::string& id,
                                       const std::string& caption, TNotifyEvent onClick,
                                       TNotifyEvent onExecute)
    : TGadgetFactory(category, id, caption, onClick, onExecute) {
  SetControlClass(&TFlatGadget::Class);
}

TWidgetFactory::TWidgetFactory(TFactoryCategory* category, const std::string& id, const std::string& caption)
    : TFactory(category, id, caption) {
  SetControlClass(&TWidget::Class);
}

void TWidgetFactory::BeginDesign(TControl* control, TDesignHookEvent hook) {
  if (auto* widget = dynamic_cast<TWidget*>(control)) widget->BeginDesign(hook);
}

void TWidgetFactory::EndDesign(TControl* control) {
  if (auto* widget = dynamic_cast<TWidget*>(control)) widget->EndDesign();
}

bool TWidgetFactory::GetPreferredSize(TControl* control, int32_t& width, int32_t& height) {
  auto* widget = dynamic_cast<TWidget*>(control);
  return widget && widget->GetPreferredSize(width, height);
}

// Loading and saving use the same cast, so a control skipped here is skipped on saving too, and
// data is not touched for it.
void TWidgetFactory::LoadControl(TControl* control, TData* data) {
  if (auto* widget = dynamic_cast<TWidget*>(control)) widget->Load(data);
}

void TWidgetFactory::SaveControl(TControl* control, TData* data) {
  if (auto* widget = dynamic_cast<TWidget*>(control)) widget->Save(data);
}

TScrollingWidgetFactory::TScrollingWidgetFactory(TFactoryCategory* category, const std::string& id,
                                                 const std::string& caption)
    : TWidgetFactory(category, id, caption) {
  SetControlClass(&TScrollingWidget::Class);
}
