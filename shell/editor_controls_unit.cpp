#include "shell/editor_controls_unit.h"

#include "raster/pixels.h"
#include "controls/brush_button.h"
#include "controls/bump_controls.h"
#include "controls/nib_size_button.h"
#include "controls/picture_folders.h"
#include "controls/stamp_boxes.h"

void InitializeEditorControls() {
  InitializeBrushButtons();
  InitializeNibSizeButtons();
  InitializeBumpControls();
  InitializeStampBoxes();
}

void FinalizeEditorControls() {
  FinalizeStampBoxes();
  // The texture controls' folders and monitors.
  FinalizePictureFolders();
  FinalizeNibSizeButtons();
  FinalizeBrushButtons();
}
