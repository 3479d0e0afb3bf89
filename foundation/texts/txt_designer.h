/*
 * Keeps the dialog's texts in one list macro, which takes another macro X and applies it to each
 * name and text. The list is expanded below for the declarations, and txt_designer.cpp passes it
 * on by name, so one added line serves both. Notes inside the list must stay in block form,
 * because a line comment would swallow the lines joined to it by backslashes. The percent signs in
 * dsgColorFormatPercent are literal, so that text must not go through name replacement. The
 * alignment entries mark twelve different access keys; the height items use O and X because C and
 * E are taken by the width items.
 */
#pragma once
// The texts of the Customize dialog: captions of its pages and controls,
// its questions and messages, the captions of new tool boxes and the items
// of its alignment menu. A "%" stands for the name the text is about.
// Filled by InitializeTextTables (text_tables.h).
#include <string>

#include "foundation/texts/text_tables.h"

// clang-format off
#define PICTAVO_TXT_DESIGNER(X)                                                                  \
  X(dsgCaption, "Customize")                                                                     \
  X(dsgConfigurationsPage, "Configurations")                                                     \
  X(dsgCommandsPage, "Commands")                                                                 \
  X(dsgComponentsPage, "Components")                                                             \
  X(dsgWindowsPage, "Bars and windows")                                                          \
  X(dsgOtherPage, "Other")                                                                       \
  /* Configurations page */                                                                      \
  X(dsgConfigurationUse, "&Use")                                                                 \
  X(dsgConfigurationSave, "&Save as...")                                                         \
  X(dsgConfigurationRemove, "Re&move")                                                           \
  X(dsgSaveCaption, "Save configuration")                                                        \
  X(dsgSavePrompt, "Name of the configuration:")                                                 \
  X(dsgSaveRefused, "The configuration \"%\" is hidden or read-only and cannot be replaced.")   \
  X(dsgSaveOverwrite, "Replace the configuration \"%\"?")                                        \
  X(dsgSaveFailed, "The configuration could not be saved to %.")                                 \
  X(dsgRemoveQuestion, "Remove the configuration \"%\"?")                                        \
  /* Commands page */                                                                            \
  X(dsgShortCuts, "Short-cuts:")                                                                 \
  X(dsgShortCutAdd, "&Add...")                                                                   \
  X(dsgShortCutRemove, "R&emove")                                                                \
  X(dsgShortCutTaken, "This short-cut already belongs to the command")                          \
  X(dsgShortCutTakeAway, "Take it away from that command?")                                      \
  /* Bars and windows page */                                                                    \
  X(dsgToolBarNew, "&New tool bar")                                                              \
  X(dsgToolWindowNew, "New tool &window")                                                        \
  X(dsgWindowDelete, "&Delete")                                                                  \
  X(dsgWindowProperties, "Pr&operties...")                                                       \
  X(dsgNewToolBarCaption, "Tool bar")                                                            \
  X(dsgNewToolWindowCaption, "Tool window")                                                      \
  X(dsgDeleteBoxQuestion, "Delete the tool box \"%\" with everything in it?")                    \
  /* Other page */                                                                               \
  X(dsgStampFolder, "Stamps:")                                                                   \
  X(dsgStampFolderChoose, "Choose the stamps folder")                                            \
  X(dsgColorFormat, "Colour codes:")                                                             \
  X(dsgColorFormatDecimal, "Decimal (0 to 255)")                                                 \
  X(dsgColorFormatHexadecimal, "Hexadecimal ($00 to $FF)")                                       \
  X(dsgColorFormatPercent, "Percent (0% to 100%)")                                               \
  X(dsgIconsSize, "Icons size:")                                                                 \
  X(dsgSkin, "Skin:")                                                                            \
  X(dsgSkinFilter, "Skin pictures (*.bmp, *.dib)|*.bmp;*.dib|All files|*.*")                     \
  X(dsgIsOnePicture, "Keep one picture open at a time")                                          \
  X(dsgIsDrawOnDrag, "Draw shapes only while the mouse button is held down")                     \
  /* The alignment menu of a control in a tool window */                                         \
  X(dsgHorzAlign, "&Horizontal alignment")                                                       \
  X(dsgAlignLeft, "&Left")                                                                       \
  X(dsgAlignCenter, "&Middle")                                                                   \
  X(dsgAlignRight, "&Right")                                                                     \
  X(dsgAlignJustify, "&Justify")                                                                 \
  X(dsgHorzCollapse, "&Collapse width")                                                          \
  X(dsgHorzExpand, "&Expand width")                                                              \
  X(dsgVertAlign, "&Vertical alignment")                                                         \
  X(dsgAlignTop, "&Top")                                                                         \
  X(dsgAlignBottom, "&Bottom")                                                                   \
  X(dsgVertCollapse, "C&ollapse height")                                                         \
  X(dsgVertExpand, "E&xpand height")
// clang-format on

PICTAVO_TXT_DESIGNER(PICTAVO_TEXT_TABLE_DECLARE)

void InitializeTxtDesigner();
// The PICTAVO_TEXT_TABLE line in txt_designer.cpp is given this name and that of
// InitializeTxtDesigner, so renaming either function here needs the same change there.
void FinalizeTxtDesigner();
