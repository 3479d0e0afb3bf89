/*
 * Declares the paper texts from one list, which the .cpp file uses again for the table itself, so
 * a name and its wording are written down once. The entries are of different kinds: labels with an
 * access key, plain captions, style names, and sentences with a "%" that takes a value. A style
 * name can end up inside another text: "Copy of %" with "Icon" gives "Copy of Icon". Changing the
 * wording of an entry leaves the code that uses its name untouched, but removing or renaming one
 * breaks every place that mentions it.
 */
#pragma once
// The texts of the paper properties dialog and of the paper styles: the
// dialog's captions and hints, the layout names, the built-in style names and
// the questions the dialog asks. Filled by InitializeTextTables (text_tables.h).
#include <string>

#include "foundation/texts/text_tables.h"

// clang-format off
#define PICTAVO_TXT_PAPER(X)                                                             \
  X(txtPaperCaption, "Paper properties")                                                 \
  X(txtPaperStyleLabel, "&Style:")                                                       \
  X(txtPaperStyleAddHint, "Keep these values as a paper style")                          \
  X(txtPaperStyleRemoveHint, "Remove the chosen paper style")                            \
  X(txtPaperWidthLabel, "&Width:")                                                       \
  X(txtPaperHeightLabel, "&Height:")                                                     \
  X(txtPaperColorLabel, "&Colour:")                                                      \
  X(txtPaperLayoutLabel, "&Picture:")                                                    \
  X(txtPaperLayoutNone, "No picture")                                                    \
  X(txtPaperLayoutCenter, "Centred")                                                     \
  X(txtPaperLayoutFit, "Fitted")                                                         \
  X(txtPaperLayoutResize, "Stretched")                                                   \
  X(txtPaperLayoutTile, "Tiled")                                                         \
  X(txtPaperDefault, "Make this the &default paper of new frames")                       \
  X(txtPaperDefaultHint, "New frames get this size, colour and picture")                 \
  X(txtPaperLayoutOpenTitle, "Choose the paper picture")                                 \
  X(txtPaperLayoutSaveTitle, "Save the paper picture as")                                \
  X(txtPaperDefaultExt, "pvx")                                                           \
  X(txtPaperStyleInputCaption, "Paper style")                                            \
  X(txtPaperStyleInputPrompt, "Name of the paper style:")                                \
  X(txtPaperStyleOverwrite, "A paper style called \"%\" exists already. Replace it?")    \
  X(txtPaperStyleRemove, "Remove the paper style \"%\"?")                                \
  X(txtPaperStyleCopyName, "Copy of %")                                                  \
  X(txtPaperStyleNone, "Custom")                                                         \
  X(txtPaperStyleA4Landscape, "A4 landscape")                                            \
  X(txtPaperStyleA4Portrait, "A4 portrait")                                              \
  X(txtPaperStyleA5Landscape, "A5 landscape")                                            \
  X(txtPaperStyleA5Portrait, "A5 portrait")                                              \
  X(txtPaperStyleA6Landscape, "A6 landscape")                                            \
  X(txtPaperStyleA6Portrait, "A6 portrait")                                              \
  X(txtPaperStyleIcon, "Icon")                                                           \
  X(txtPaperStyleLargeIcon, "Large icon")                                                \
  X(txtPaperStyleSmallIcon, "Small icon")                                                \
  X(txtPaperStyleHugeIcon, "Extra large icon")                                           \
  X(txtPaperStyleWebBanner, "Web picture")                                               \
  X(txtPaperStyleScreen, "Screen")                                                       \
  X(txtPaperProgress, "Applying the paper properties (%)")
// clang-format on

PICTAVO_TXT_PAPER(PICTAVO_TEXT_TABLE_DECLARE)

void InitializeTxtPaper();
// Six dialog texts carry access keys, and these are all different: S, W, H, C and P for the labels
// and D for the default paper option. A reworded or added caption should keep clear of them. The
// quotation marks around a style name belong to the text and are escaped for the compiler, so with
// "A4 landscape" the question reads: A paper style called "A4 landscape" exists already. Replace
// it? The entry txtPaperDefaultExt is no wording for the reader but a bare "pvx" without a dot, so
// leave it alone when translating.
void FinalizeTxtPaper();
