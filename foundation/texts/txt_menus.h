/*
 * Declares the menu captions from one list of names and texts. The list is a macro that takes
 * another macro, X, and applies it to entry after entry; this header passes the declaring macro
 * and the .cpp file the table macro, so the two cannot drift apart. The ampersand in a caption
 * stands before the letter that serves as access key and is not itself displayed. Because the
 * texts are filled at run time, code that runs earlier, such as the constructor of a global
 * object, cannot rely on them.
 */
#pragma once
// Captions of the menus and sub-menus (the items show their commands'
// captions). Filled by InitializeTextTables (text_tables.h).
#include <string>

#include "foundation/texts/text_tables.h"

// clang-format off
#define PICTAVO_TXT_MENUS(X)                                                         \
  /* The six top-level menus */                                                      \
  X(mnuFile, "&File")                                                                \
  X(mnuEdit, "&Edit")                                                                \
  X(mnuView, "&View")                                                                \
  X(mnuPaint, "Pa&int")                                                              \
  X(mnuAnimation, "&Animation")                                                      \
  X(mnuHelp, "&Help")                                                                \
  /* Sub-menus of View */                                                            \
  X(mnuViewOther, "&Tool boxes")                                                     \
  X(mnuColorModel, "Colour &model")                                                  \
  X(mnuOnionSkins, "&Onion skins")                                                   \
  X(mnuZoom, "&Zoom")                                                                \
  /* Sub-menus of Paint */                                                           \
  X(mnuSymmetry, "S&ymmetry")                                                        \
  X(mnuNib, "&Nib")                                                                  \
  X(mnuBrush, "&Brush")                                                              \
  X(mnuEffects, "&Effects")                                                          \
  X(mnuShape, "S&hape")                                                              \
  X(mnuFreeHand, "&Free hand")                                                       \
  X(mnuLine, "&Line")                                                                \
  X(mnuEllipse, "&Ellipse")                                                          \
  X(mnuRectangle, "&Rectangle")                                                      \
  X(mnuRegularPolygon, "Regular &polygon")                                           \
  X(mnuStar, "&Star")                                                                \
  X(mnuSpline, "Sp&line")                                                            \
  X(mnuPolygon, "P&olygon")                                                          \
  X(mnuFill, "F&ill")                                                                \
  X(mnuStamp, "St&amp")                                                              \
  X(mnuStampBackground, "&Background")                                               \
  X(mnuSelection, "Se&lection")                                                      \
  X(mnuSelectionTransform, "&Transform")                                             \
  X(mnuSelectionBackground, "&Background")                                           \
  /* Sub-menus of Animation */                                                       \
  X(mnuPhases, "&Phases")                                                            \
  X(mnuFrames, "&Frames")                                                            \
  /* Sub-menu headers of the context menus */                                        \
  X(mnuLocalEdit, "&Edit")                                                           \
  X(mnuLocalAnimation, "&Animation")
// clang-format on

PICTAVO_TXT_MENUS(PICTAVO_TEXT_TABLE_DECLARE)

void InitializeTxtMenus();
// Access keys should differ among captions that appear in the same menu, which is why the
// ampersand is not always at the first letter: Symmetry uses Y, Shape H, Stamp A and Selection L,
// although all four begin with S. Equal wording does not make entries interchangeable:
// mnuStampBackground and mnuSelectionBackground both read "&Background", yet each has its own name
// and can be reworded alone. To append an entry, first end the present last line with a backslash,
// or the new one falls outside the macro.
void FinalizeTxtMenus();
