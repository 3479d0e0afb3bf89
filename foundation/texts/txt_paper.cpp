/*
 * Hands the paper texts to the shared table macro together with the names of their two routines.
 */
#include "foundation/texts/txt_paper.h"

PICTAVO_TEXT_TABLE(PICTAVO_TXT_PAPER, InitializeTxtPaper, FinalizeTxtPaper, 0x3D95, 0x61C2, 0x2F87)
