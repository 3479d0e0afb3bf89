/*
 * Expands the header's text list into a table with its initializer and finalizer.
 */
#include "foundation/texts/txt_view_commands.h"

PICTAVO_TEXT_TABLE(PICTAVO_TXT_VIEW_COMMANDS, InitializeTxtViewCommands, FinalizeTxtViewCommands, 0x4B27,
                   0x19D3, 0x7C45)
