#pragma once
// Texts of the stamp, selection and help commands: the selection's dialog
// titles, the guide pages (relative to the program's folder) and their
// refusal message, and what is said when a help page cannot be shown. Filled by
// InitializeTextTables (text_tables.h).
#include <string>

#include "foundation/texts/text_tables.h"

// clang-format off
#define PICTAVO_TXT_STAMPANIM(X)                                                          \
  X(txtSelectionLoadTitle, "Load a picture as the selection")                             \
  X(txtSelectionSaveTitle, "Save the selection as a picture")                             \
  X(txtGuideQuickStart, "Help\\Guides\\QuickStart.htm")                                   \
  X(txtGuideProgramTour, "Help\\Guides\\ProgramTour.htm")                                 \
  X(txtGuideActivity, "Help\\Guides\\Activities.htm")                                     \
  X(txtGuideReference, "Help\\Guides\\Reference.htm")                                     \
  X(txtGuideLatestInfo, "Help\\Guides\\LatestInfo.htm")                                   \
  X(txtGuideRefused, "This page cannot be opened: % is not one of the program's help pages.")  \
  X(txtHelpPageNotShown, "The help page could not be shown: no program on this computer opens web pages. "  \
                         "You can open the page in a web browser yourself:\n%")                              \
  X(txtHelpPageMissing, "The help page is missing. It should be here:\n%")
// clang-format on

PICTAVO_TXT_STAMPANIM(PICTAVO_TEXT_TABLE_DECLARE)

void InitializeTxtStampAnim();
void FinalizeTxtStampAnim();
