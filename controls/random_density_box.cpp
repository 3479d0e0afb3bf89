/*
 * Ties the shared percent box to the editor's random density, handing it the value, its setter and
 * its change flag, and adds the percentages to choose from.
 */
#include "controls/random_density_box.h"

#include "brushes/editor.h"
#include "foundation/texts/txt_factories.h"

constinit const TControlClass TRandomDensityComboBox::Class{"TRandomDensityComboBox", &TLookupComboBox::Class,
                                                            NewControl<TRandomDensityComboBox>};

TRandomDensityComboBox::TRandomDensityComboBox(TComponent* owner)
    : TEditorPercentComboBox(owner, {&TEditor::RandomDensity, &TEditor::SetRandomDensity, edRandomDensity},
                             facNibRandomDensityHint) {}

void TRandomDensityComboBox::CreateWnd() {
  // The window comes first, then the choices, and the current density last, so that it is shown
  // with the list already filled.
  TEditorPercentComboBox::CreateWnd();
  FillChoices({5, 10, 15, 20, 25, 30, 40, 50, 60, 75});
  ShowCurrent();
}

TRandomDensityComboBoxFactory::TRandomDensityComboBoxFactory(TFactoryCategory* category,
                                                             const std::string& id,
                                                             const std::string& caption)
    : TEditorPercentComboBoxFactory(category, id, caption, &TRandomDensityComboBox::Class) {}
