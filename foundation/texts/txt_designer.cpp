/*
 * Generates the text table of the Customize dialog, with its two set-up and tear-down functions,
 * from the list in the header, so a new text needs no change here.
 */
#include "foundation/texts/txt_designer.h"

PICTAVO_TEXT_TABLE(PICTAVO_TXT_DESIGNER, InitializeTxtDesigner, FinalizeTxtDesigner, 0x5C27, 0x19D3, 0x6B31)
