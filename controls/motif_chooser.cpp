/*
 * Ties the shared picture chooser to the editor's motif. The overrides mostly pass on the editor's
 * Motif member and the motif association, while the inherited routines do the work; the icon
 * switches the motif through ToggleMotif.
 */
#include "controls/motif_chooser.h"

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "controls/picture_folders.h"
#include "foundation/changes.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/texts/txt_factories.h"
#include "raster/pixels.h"
#include "widgets/flat_button.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

void ToggleMotif(uint32_t shownFlags, bool showBoxes) {
  if (Editor) TogglePictureFeature(Editor->Motif.get(), MotifAssociation, shownFlags, showBoxes);
}

// The callback captures nothing and reaches the motif through the global editor, so it holds no
// pointer that could go stale.
TMotifChooserIcon::TMotifChooserIcon(TComponent* owner)
    : TPictureFeatureIcon(
          owner, [](bool showBoxes) { ToggleMotif(2, showBoxes); }, false) {}

constinit const TControlClass TMotifChooser::Class{"TMotifChooser", &TDropDownButton::Class,
                                                   NewControl<TMotifChooser>};

TMotifChooser::TMotifChooser(TComponent* owner) : TPictureChooser(owner, &MotifFolders, edMotif) {
  // Build runs here and not in the base constructor, so that virtual calls made from it reach this
  // class's overrides.
  Build(facPaintMotifChooserHint, txtMotifOptions);
}

TDropDownButtonIcon* TMotifChooser::CreateIcon() {
  auto* icon = new TMotifChooserIcon(this);
  icon->SetParent(this);
  return icon;
}

TPictureChooserItem* TMotifChooser::NewItem(const std::string& fileName) {
  return new TMotifChooserItem(Browser, fileName);
}

void TMotifChooser::SelectCurrent() { SelectFeature(&TEditor::Motif, MotifAssociation); }

void TMotifChooser::ItemClick(TObject*) { ChooseFeatureFile(&TEditor::Motif); }

void TMotifChooser::OptionsClick(TObject*) { FeatureOptionsClick(&TEditor::Motif, MotifAssociation); }

TMotifChooserFactory::TMotifChooserFactory(TFactoryCategory* category, const std::string& id,
                                           const std::string& caption)
    : TDropDownButtonFactory(category, id, caption) {
  SetControlClass(&TMotifChooser::Class);
}

void InitializeMotifControls() {
  // The folders have to be set up first, because the next line writes through MotifFolders.
  InitializePictureFolders();
  MotifFolders->Refresh = RefreshPictureControl;
}
