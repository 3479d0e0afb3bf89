/*
 * Creates tool boxes and completes them. InitControl gives a box its factory, its handlers and the
 * main form's window, and CreateControl then applies design mode, runs the after-load handler and
 * brings the shown state up to date, in that order.
 */
#include "widgets/tool_box_factory.h"

#include <optional>

#include "platform/forms.h"
#include "widgets/tool_box_registry.h"

TToolBoxFactory::TToolBoxFactory(TFactoryCategory* category, const std::string& id,
                                 const std::string& caption, TToolBoxTitleDragEvent onTitleDrag,
                                 TToolBoxAfterLoadEvent onAfterLoad)
    : TDockFactory(category, id, caption), OnTitleDrag(onTitleDrag), OnAfterLoad(onAfterLoad) {
  SetControlClass(&TToolBox::Class);
}

TControl* TToolBoxFactory::CreateControl() {
  // Optional because the scope can only be opened when a registry exists. It lasts until the
  // function returns, so the registry's announcements wait until the box is set up.
  std::optional<TUpdateScope> bracket;
  if (ToolBoxes) bracket.emplace(ToolBoxes->Changes);
  TControl* control = TDockFactory::CreateControl();
  auto* box = dynamic_cast<TToolBox*>(control);
  if (!box) return control;
  try {
    if (ToolBoxes && ToolBoxes->DesignMode) box->BeginDesign();
    if (box->OnAfterLoad) box->OnAfterLoad(box);
    box->UpdateIsShown();
  } catch (...) {
    // After an exception the caller gets no pointer to the box, so it is destroyed here before the
    // error travels on.
    delete control;
    throw;
  }
  return control;
}

void TToolBoxFactory::InitControl(TControl* control) {
  TDockFactory::InitControl(control);
  auto* box = dynamic_cast<TToolBox*>(control);
  if (!box) return;
  if (Application && Application->MainForm()) {
    TCustomForm* form = Application->MainForm();
    box->SetParentWindowHandle(form->Handle());
    box->SetBounds(box->Left(), box->Top(), 16, 16);
  }
  box->Factory = this;
  box->OnTitleDrag = OnTitleDrag;
  box->OnAfterLoad = OnAfterLoad;
}
