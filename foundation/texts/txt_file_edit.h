/*
 * Declares a set of named texts from a single list, in which each name stands beside its English
 * wording. PICTAVO_TXT_FILE_EDIT(X) applies X to one name and text after another: here X is
 * PICTAVO_TEXT_TABLE_DECLARE, while the .cpp file gives the same list to PICTAVO_TEXT_TABLE, so a
 * new entry reaches both from one place. Some hints need two entries: txtCutItemsHint with
 * txtItemPhases reads "Move the selected phases to the clipboard". Notes inside the list have to
 * be block comments, because a line comment would run on through the backslash and swallow the
 * entries below it.
 */
#pragma once
// Texts of the File and Edit commands and of the routines several commands
// share: the captions and hints that follow the selection, the progress
// captions of blending, delays and hot spots, and the printing texts. A "%"
// receives a count, a name or a percentage. Filled by InitializeTextTables.
#include <string>

#include "foundation/texts/text_tables.h"

// clang-format off
#define PICTAVO_TXT_FILE_EDIT(X)                                                              \
  /* Items named in hints, singular and plural */                                             \
  X(txtItemImage, "image")                                                                    \
  X(txtItemImages, "images")                                                                  \
  X(txtItemPhase, "phase")                                                                    \
  X(txtItemPhases, "phases")                                                                  \
  X(txtItemFrame, "frame")                                                                    \
  X(txtItemFrames, "frames")                                                                  \
  /* Cut and copy */                                                                          \
  X(txtCutSelectionHint, "Move the selected part of the picture to the clipboard")            \
  X(txtCutPictureHint, "Move the picture to the clipboard and clear it")                      \
  X(txtCutItemsHint, "Move the selected % to the clipboard")                                  \
  X(txtCutNothingHint, "There is nothing to cut")                                             \
  X(txtCopySelectionHint, "Copy the selected part of the picture to the clipboard")           \
  X(txtCopyPictureHint, "Copy the picture to the clipboard")                                  \
  X(txtCopyItemsHint, "Copy the selected % to the clipboard")                                 \
  X(txtCopyNothingHint, "There is nothing to copy")                                           \
  /* Paste */                                                                                 \
  X(txtPasteCaption, "&Paste")                                                                \
  X(txtPasteBeforeCaption, "Paste &before")                                                   \
  X(txtPasteAfterCaption, "Paste &after")                                                     \
  X(txtPasteSelectionHint, "Paste the clipboard's picture as a selection")                    \
  X(txtPasteOwnBeforeHint, "Insert the copied items before the selected %")                   \
  X(txtPasteOwnAfterHint, "Insert the copied items after the selected %")                     \
  X(txtPasteOtherBeforeHint, "Insert the clipboard's content before the selected %")          \
  X(txtPasteOtherAfterHint, "Insert the clipboard's content after the selected %")            \
  X(txtPastePictureHint, "Insert the clipboard's picture as a new image")                     \
  X(txtPasteIntoFrameHint, "Replace the picture with the clipboard's picture")                \
  X(txtPasteNothingHint, "The clipboard holds nothing to paste")                              \
  /* Insert */                                                                                \
  X(txtInsertCaption, "&Insert")                                                              \
  X(txtInsertFrameBeforeCaption, "Insert frame b&efore")                                      \
  X(txtInsertFrameAfterCaption, "&Insert frame")                                              \
  X(txtInsertPhaseBeforeCaption, "Insert phase b&efore")                                      \
  X(txtInsertPhaseAfterCaption, "&Insert phase")                                              \
  X(txtInsertBeforeHint, "Insert a copy of the first selected % before it")                   \
  X(txtInsertAfterHint, "Insert a copy of the last selected % after it")                      \
  X(txtInsertNewHint, "Insert a new %")                                                       \
  X(txtInsertNothingHint, "There is nothing to insert at")                                    \
  /* Delete */                                                                                \
  X(txtDeleteSelectionHint, "Delete the selected part of the picture")                        \
  X(txtDeleteTextHint, "Discard the text")                                                    \
  X(txtDeleteItemsHint, "Delete the selected %")                                              \
  X(txtDeleteNothingHint, "There is nothing to delete")                                       \
  /* Select all */                                                                            \
  X(txtSelectPictureHint, "Select the whole picture")                                         \
  X(txtSelectImagesHint, "Select all images")                                                 \
  X(txtSelectPhasesHint, "Select all phases")                                                 \
  X(txtSelectFramesHint, "Select all frames")                                                 \
  X(txtSelectNothingHint, "There is nothing more to select")                                  \
  /* Shared routines */                                                                       \
  X(txtProgressBlend, "Blending frames (%)")                                                  \
  X(txtProgressDelay, "Setting delays (%)")                                                   \
  X(txtProgressHotSpot, "Setting hot spots (%)")                                              \
  X(txtSetDelayCaption, "Delay")                                                              \
  X(txtSetDelayPrompt, "Delay in milliseconds, or a percentage of each frame's delay:")       \
  /* Printing */                                                                              \
  X(txtPrintJobName, "Pictavo: %")                                                            \
  X(txtPrintPdfDefaultName, "Pictures")                                                       \
  X(txtPrintedToFile, "The pages were saved in the PDF file %.")                              \
  X(txtPrintedOnPrinter, "The pages were sent to the printer %.")                             \
  X(txtPrintFailed, "The pictures could not be printed.")
// clang-format on

PICTAVO_TXT_FILE_EDIT(PICTAVO_TEXT_TABLE_DECLARE)

void InitializeTxtFileEdit();
void FinalizeTxtFileEdit();
