/*
 * Fills the eight global pointers with association objects that enter themselves in the registry
 * as they are constructed, so the registry has to exist before the first initialisation. Entries
 * counts the calls: the first one in creates the objects and the last one out clears the pointers.
 */
#include "widgets/tool_box_associations.h"

#include "foundation/texts/txt_consts.h"
#include "widgets/tool_box_registry.h"

TToolBoxAssociation* BrushesAssociation = nullptr;
TToolBoxAssociation* OrganizerAssociation = nullptr;
TToolBoxAssociation* PaletteAssociation = nullptr;
TToolBoxAssociation* StampsAssociation = nullptr;
TToolBoxAssociation* ZoomSettingsAssociation = nullptr;
TToolBoxAssociation* TextAssociation = nullptr;
TToolBoxAssociation* BumpAssociation = nullptr;
TToolBoxAssociation* MotifAssociation = nullptr;

namespace {
int Entries = 0;
}  // namespace

void InitializeToolBoxAssociations() {
  if (Entries++ > 0) return;
  // The number is both the registry slot and the Id a tool box writes to its settings, so
  // renumbering would attach saved boxes to another group.
  BrushesAssociation = new TToolBoxAssociation(1, txtAssociationBrushes, false);
  OrganizerAssociation = new TToolBoxAssociation(2, txtAssociationOrganizer, false);
  PaletteAssociation = new TToolBoxAssociation(3, txtAssociationPalette, false);
  StampsAssociation = new TToolBoxAssociation(4, txtAssociationStamps, true);
  ZoomSettingsAssociation = new TToolBoxAssociation(5, txtAssociationZoomSettings, false);
  TextAssociation = new TToolBoxAssociation(6, txtAssociationText, true);
  BumpAssociation = new TToolBoxAssociation(7, txtAssociationBump, true);
  MotifAssociation = new TToolBoxAssociation(8, txtAssociationMotif, true);
}

void FinalizeToolBoxAssociations() {
  // After two initialisations, the first call here lowers Entries from 2 to 1 and returns, and the
  // second reaches 0 and clears. A surplus call leaves the count at 0.
  if (Entries == 0 || --Entries > 0) return;
  BrushesAssociation = OrganizerAssociation = PaletteAssociation = StampsAssociation = nullptr;
  ZoomSettingsAssociation = TextAssociation = BumpAssociation = MotifAssociation = nullptr;
}
