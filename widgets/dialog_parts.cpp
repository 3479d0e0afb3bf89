/*
 * Builds the standard pieces of a dialog in code: each control is created with the form as its
 * owner, named, parented and then placed. The two button functions share one helper and differ in
 * the modal result, from which the helper derives the rest. The other functions adjust window
 * parameters and fonts that the caller passes in.
 */
#include "widgets/dialog_parts.h"

#include "platform/buttons.h"
#include "platform/drawing_tools.h"
#include "platform/edits.h"
#include "platform/forms.h"
#include "platform/labels.h"
#include "platform/messages.h"
#include "widgets/appearance.h"

namespace {
TButton* NewDialogButton(TWinControl* form, const std::string& name, const TRect& bounds, int32_t result) {
  auto* button = new TButton(form);
  button->Name = name;
  // The modal result decides the keys as well: mrOk makes the default button, mrCancel the cancel
  // button.
  button->Default = result == mrOk;
  button->Cancel = result == mrCancel;
  button->ModalResult = result;
  button->SetParent(form);
  button->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  return button;
}
}  // namespace

TLabel* NewDialogLabel(TWinControl* form, const std::string& name, const TRect& bounds) {
  return NewNamedChild<TLabel>(form, name, bounds);
}

TEdit* NewDialogEdit(TWinControl* form, const std::string& name, int32_t maxLength, const TRect& bounds) {
  auto* edit = new TEdit(form);
  edit->Name = name;
  edit->MaxLength = maxLength;
  edit->SetParent(form);
  edit->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  return edit;
}

TButton* NewOKButton(TWinControl* form, const std::string& name, const TRect& bounds) {
  return NewDialogButton(form, name, bounds, mrOk);
}

TButton* NewCancelButton(TWinControl* form, const std::string& name, const TRect& bounds) {
  return NewDialogButton(form, name, bounds, mrCancel);
}

void OwnByMainForm(TWinControl* form, TCreateParams& params) {
  if (form->Parent() || form->ParentWindow() != 0) return;
  // A window cannot be child and popup at once, so WS_CHILD goes first. For a popup, WndParent
  // names the owner window.
  params.Style = (params.Style & ~uint32_t(WS_CHILD)) | WS_POPUP;
  if (Application && Application->MainForm() && Application->MainForm() != form &&
      Application->MainForm()->HandleAllocated())
    params.WndParent = Application->MainForm()->Handle();
}

void UseInterfaceFont(TFont* font) {
  if (UITextAttr.Name.empty()) return;
  font->SetName(UITextAttr.Name);
  font->SetHeight(UITextAttr.Height);
}

TMeasureCanvas::TMeasureCanvas(TFont* font) { Canvas.Font.Assign(font); }
