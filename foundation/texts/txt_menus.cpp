/*
 * Hands the menu captions to the shared table macro together with the names of their two routines.
 */
#include "foundation/texts/txt_menus.h"

PICTAVO_TEXT_TABLE(PICTAVO_TXT_MENUS, InitializeTxtMenus, FinalizeTxtMenus, 0x2D5F, 0x6A13, 0x3B29)
