/*
 * Expands the list of general texts into its table, together with the table's set-up and tear-down
 * functions.
 */
#include "foundation/texts/txt_consts.h"

PICTAVO_TEXT_TABLE(PICTAVO_TXT_CONSTS, InitializeTxtConsts, FinalizeTxtConsts, 0x5A3C, 0x1D27, 0x9E37)
