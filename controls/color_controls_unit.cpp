/*
 * Starts the colour controls and shuts them down: colour memories come up first and go last, and
 * the design panels, which point at controls, go before the rest.
 */
#include "controls/color_controls_unit.h"

#include "controls/color_design_frames.h"
#include "controls/color_memory.h"
#include "controls/color_tin.h"
#include "controls/hint_gadgets.h"
#include "controls/logo.h"
#include "controls/text_boxes.h"

void InitializeColorControls() {
  InitializeColorMemories();
  InitializeColorTins();
  InitializeHintGadgets();
}

void FinalizeColorControls() {
  FinalizeColorDesignFrames();
  FinalizeHintGadgets();
  FinalizeLogos();
  FinalizeTextBoxes();
  FinalizeColorTins();
  FinalizeColorMemories();
}
