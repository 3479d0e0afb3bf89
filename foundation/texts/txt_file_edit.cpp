/*
 * Hands the File and Edit texts to the shared table macro together with the names of their two
 * routines.
 */
#include "foundation/texts/txt_file_edit.h"

PICTAVO_TEXT_TABLE(PICTAVO_TXT_FILE_EDIT, InitializeTxtFileEdit, FinalizeTxtFileEdit, 0x5C29, 0x13D7, 0x6A45)
