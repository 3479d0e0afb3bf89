#pragma once
// The predefined tool-box associations: the groups of boxes that one
// feature of the program shows and hides together.
class TToolBoxAssociation;

extern TToolBoxAssociation* BrushesAssociation;
extern TToolBoxAssociation* OrganizerAssociation;
extern TToolBoxAssociation* PaletteAssociation;
extern TToolBoxAssociation* StampsAssociation;
extern TToolBoxAssociation* ZoomSettingsAssociation;
extern TToolBoxAssociation* TextAssociation;
extern TToolBoxAssociation* BumpAssociation;
extern TToolBoxAssociation* MotifAssociation;

// Creates the eight in the registry (after InitializeToolBoxes and the text
// tables) and keeps them in the globals; the finalisation only clears the
// globals, the registry frees them. Both run once however often called.
void InitializeToolBoxAssociations();
void FinalizeToolBoxAssociations();
