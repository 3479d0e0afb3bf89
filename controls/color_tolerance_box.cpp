/*
 * Ties a percentage combo box to the editor's colour tolerance by giving the base class the member
 * to read, the setter and the change flag. The choices are filled in when the handle is created.
 */
#include "controls/color_tolerance_box.h"

#include "brushes/editor.h"
#include "foundation/texts/txt_factories.h"
#include "platform/messages.h"

void SetComboText(TLookupComboBox* box, const std::string& text) {
  // The message carries a pointer to a std::string, not to characters, and this local copy lives
  // only until Perform returns.
  std::string value = text;
  box->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&value));
}

constinit const TControlClass TColorToleranceComboBox::Class{
    "TColorToleranceComboBox", &TLookupComboBox::Class, NewControl<TColorToleranceComboBox>};

TColorToleranceComboBox::TColorToleranceComboBox(TComponent* owner)
    : TEditorPercentComboBox(owner, {&TEditor::ColorTolerance, &TEditor::SetColorTolerance, edColorTolerance},
                             facColorToleranceHint) {}

void TColorToleranceComboBox::HandleCreated() { FillChoices({0, 1, 2, 3, 5, 7, 10, 15, 25, 50}); }

TColorToleranceComboBoxFactory::TColorToleranceComboBoxFactory(TFactoryCategory* category,
                                                               const std::string& id,
                                                               const std::string& caption)
    : TEditorPercentComboBoxFactory(category, id, caption, &TColorToleranceComboBox::Class) {}
