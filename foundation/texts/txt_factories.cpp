/*
 * Generates the text table of the component factories and their categories, with its two set-up
 * and tear-down functions, from the list in the header, so a new text needs no change here.
 */
#include "foundation/texts/txt_factories.h"

PICTAVO_TEXT_TABLE(PICTAVO_TXT_FACTORIES, InitializeTxtFactories, FinalizeTxtFactories, 0x71A3, 0x2B64,
                   0x4E6B)
