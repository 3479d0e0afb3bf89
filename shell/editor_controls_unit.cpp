#include "shell/editor_controls_unit.h"

#include "controls/brush_button.h"
#include "controls/bump_controls.h"
#include "controls/motif_chooser.h"
#include "controls/nib_file_chooser.h"
#include "controls/nib_size_button.h"
#include "controls/picture_folders.h"
#include "controls/stamp_boxes.h"
#include "raster/pixels.h"

void InitializeEditorControls() {
  InitializeBrushButtons();
  InitializeNibSizeButtons();
  InitializeBumpControls();
  InitializeNibFileChoosers();
  InitializeMotifControls();
  InitializeStampBoxes();
}

void FinalizeEditorControls() {
  FinalizeStampBoxes();
  // The folders and monitors of the motif, nib picture and texture controls,
  // which share them.
  FinalizePictureFolders();
  FinalizeNibSizeButtons();
  FinalizeBrushButtons();
}
