#pragma once
// Texts of the view and painting commands that the command table does not
// carry: the preview's background-picture dialog. Filled by
// InitializeTextTables (text_tables.h).
#include <string>

#include "foundation/texts/text_tables.h"

// clang-format off
#define PICTAVO_TXT_VIEW_COMMANDS(X) \
  X(txtBackgroundPictureTitle, "Choose a background picture for the preview")
// clang-format on

PICTAVO_TXT_VIEW_COMMANDS(PICTAVO_TEXT_TABLE_DECLARE)

void InitializeTxtViewCommands();
void FinalizeTxtViewCommands();
