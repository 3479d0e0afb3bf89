/*
 * Keeps the factory texts in one list macro that applies a given macro X to each name and text,
 * both for the declarations below and for the table in txt_factories.cpp. Refer to entries by
 * name, since texts repeat: "Transparency" captions facZoomTransparent, facColorSpinT and
 * facColorTransparencyBox. The hint suffix goes at the very end even when the name already holds
 * "Hint", as in facHelpHintMain and facHelpHintMainHint. Twelve drawing materials each have a
 * caption and hint under facPalette, facBrush and facPaint, so another one of that kind takes six
 * entries. The group headings are plain comments and leave nothing in the expanded list.
 */
#pragma once
// Captions and hints of the component factories, and the captions of their
// categories. A factory "Paint|Motif|List" has facPaintMotifList (caption)
// and facPaintMotifListHint; a category has fcat + its name. Filled by
// InitializeTextTables (text_tables.h).
#include <string>

#include "foundation/texts/text_tables.h"

// clang-format off
#define PICTAVO_TXT_FACTORIES(X)                                                     \
  /* File category */                                                                \
  X(fcatFile, "File")                                                                \
  X(facFileOpen, "Open")                                                             \
  X(facFileOpenHint, "Open pictures from files")                                     \
  X(facFileSave, "Save")                                                             \
  X(facFileSaveHint, "Save the current picture")                                     \
  X(facFilePrint, "Print")                                                           \
  X(facFilePrintHint, "Print the current frame")                                     \
  X(facFileSaveExit, "Save and exit")                                                \
  X(facFileSaveExitHint, "Save the picture and close the program")                   \
  /* Edit category */                                                                \
  X(fcatEdit, "Edit")                                                                \
  X(facEditUndo, "Undo")                                                             \
  X(facEditUndoHint, "Undo the last step")                                           \
  X(facEditRedo, "Redo")                                                             \
  X(facEditRedoHint, "Redo the step undone last")                                    \
  X(facEditCut, "Cut")                                                               \
  X(facEditCutHint, "Move the selection to the clipboard")                           \
  X(facEditCopy, "Copy")                                                             \
  X(facEditCopyHint, "Copy the selection to the clipboard")                          \
  X(facEditPaste, "Paste")                                                           \
  X(facEditPasteHint, "Insert the clipboard's content")                              \
  X(facAnimationInsertBefore, "Insert before")                                       \
  X(facAnimationInsertBeforeHint, "Insert a new item before the selection")          \
  X(facAnimationInsertAfter, "Insert after")                                         \
  X(facAnimationInsertAfterHint, "Insert a new item after the selection")            \
  X(facAnimationDelete, "Delete")                                                    \
  X(facAnimationDeleteHint, "Delete the selected items")                             \
  /* View category */                                                                \
  X(fcatView, "View")                                                                \
  /* Play category */                                                                \
  X(fcatPlay, "Play")                                                                \
  X(facAnimationPrev, "Previous frame")                                              \
  X(facAnimationPrevHint, "Go to the previous frame")                                \
  X(facAnimationNext, "Next frame")                                                  \
  X(facAnimationNextHint, "Go to the next frame")                                    \
  X(facAnimationPlayBackward, "Play backward")                                       \
  X(facAnimationPlayBackwardHint, "Play the frames backward")                        \
  X(facAnimationStop, "Stop")                                                        \
  X(facAnimationStopHint, "Stop playing")                                            \
  X(facAnimationPlayForward, "Play forward")                                         \
  X(facAnimationPlayForwardHint, "Play the frames forward")                          \
  /* Onion skin category */                                                          \
  X(fcatOnionSkin, "Onion skin")                                                     \
  X(facToolOnionSkin, "Onion skin")                                                  \
  X(facToolOnionSkinHint, "Show or hide the onion skin")                             \
  /* Zoom category */                                                                \
  X(fcatZoom, "Zoom")                                                                \
  X(facZoomButton, "Zoom")                                                           \
  X(facZoomButtonHint, "Switch the zoom")                                            \
  X(facZoomBox, "Navigator")                                                         \
  X(facZoomBoxHint, "The whole picture with the part shown")                         \
  X(facZoomLevel, "Zoom level")                                                      \
  X(facZoomLevelHint, "Choose the zoom level")                                       \
  X(facZoomGrid, "Grid")                                                             \
  X(facZoomGridHint, "Show or hide the pixel grid")                                  \
  X(facZoomTransparent, "Transparency")                                              \
  X(facZoomTransparentHint, "Show transparent pixels as a pattern")                  \
  X(facViewBrushes, "Brushes")                                                       \
  X(facViewBrushesHint, "Show or hide the brushes")                                  \
  X(facViewOrganizer, "Organizer")                                                   \
  X(facViewOrganizerHint, "Show or hide the organizer")                              \
  X(facViewPalette, "Palette")                                                       \
  X(facViewPaletteHint, "Show or hide the palette")                                  \
  X(facViewStamps, "Stamps")                                                         \
  X(facViewStampsHint, "Show or hide the stamp browser")                             \
  X(facViewZoomSettings, "Zoom settings")                                            \
  X(facViewZoomSettingsHint, "Show or hide the zoom settings")                       \
  X(facPictureProperties, "Paper")                                                   \
  X(facPicturePropertiesHint, "Set the paper colour and background picture")         \
  /* Paint category */                                                               \
  X(fcatPaint, "Paint")                                                              \
  /* Colour category */                                                              \
  X(fcatColor, "Colour")                                                             \
  /* Palette category */                                                             \
  X(fcatPalette, "Palette")                                                          \
  X(facPaletteBlob, "Colour blots")                                                  \
  X(facPaletteBlobHint, "Colours to pick and mix")                                   \
  X(facPaletteWaxCrayon, "Wax crayon tin")                                           \
  X(facPaletteWaxCrayonHint, "Pick a colour for the wax crayon")                     \
  X(facPaletteQuorin, "Quorin tin")                                                  \
  X(facPaletteQuorinHint, "Pick a colour for the quorin")                            \
  X(facPaletteFeltBrush, "Felt brush tin")                                           \
  X(facPaletteFeltBrushHint, "Pick a colour for the felt brush")                     \
  X(facPaletteFelt, "Felt pen tin")                                                  \
  X(facPaletteFeltHint, "Pick a colour for the felt pen")                            \
  X(facPalettePencil, "Pencil tin")                                                  \
  X(facPalettePencilHint, "Pick a colour for the pencil")                            \
  X(facPaletteWaterColor, "Watercolour tin")                                         \
  X(facPaletteWaterColorHint, "Pick a colour for the watercolour")                   \
  X(facPaletteColorTubs, "Colour tubs tin")                                          \
  X(facPaletteColorTubsHint, "Pick a colour for the colour tubs")                    \
  X(facPaletteAcrylic, "Acrylic tin")                                                \
  X(facPaletteAcrylicHint, "Pick a colour for the acrylic")                          \
  X(facPaletteOilPastel, "Oil pastel tin")                                           \
  X(facPaletteOilPastelHint, "Pick a colour for the oil pastel")                     \
  X(facPaletteChalk, "Chalk tin")                                                    \
  X(facPaletteChalkHint, "Pick a colour for the chalk")                              \
  X(facPaletteCharcoal, "Charcoal tin")                                              \
  X(facPaletteCharcoalHint, "Pick a colour for the charcoal")                        \
  X(facPaletteSpray, "Spray tin")                                                    \
  X(facPaletteSprayHint, "Pick a colour for the spray")                              \
  /* Colour values category */                                                       \
  X(fcatSpins, "Colour values")                                                      \
  X(facColorSpinR, "Red")                                                            \
  X(facColorSpinRHint, "The red of the paint colour")                                \
  X(facColorSpinG, "Green")                                                          \
  X(facColorSpinGHint, "The green of the paint colour")                              \
  X(facColorSpinB, "Blue")                                                           \
  X(facColorSpinBHint, "The blue of the paint colour")                               \
  X(facColorSpinH, "Hue")                                                            \
  X(facColorSpinHHint, "The hue of the paint colour")                                \
  X(facColorSpinS, "Saturation")                                                     \
  X(facColorSpinSHint, "The saturation of the paint colour")                         \
  X(facColorSpinV, "Value")                                                          \
  X(facColorSpinVHint, "The value of the paint colour")                              \
  X(facColorSpinT, "Transparency")                                                   \
  X(facColorSpinTHint, "The transparency of the paint colour")                       \
  X(facColorPick, "Pick colour")                                                     \
  X(facColorPickHint, "Take a colour from the picture")                              \
  X(facColorMemorySmall, "Colour memory (small)")                                    \
  X(facColorMemorySmallHint, "Colours used last")                                    \
  X(facColorMemoryLarge, "Colour memory (large)")                                    \
  X(facColorMemoryLargeHint, "Colours used last")                                    \
  X(facColorPreviewSmall, "Colour preview (small)")                                  \
  X(facColorPreviewSmallHint, "The paint colour")                                    \
  X(facColorPreviewLarge, "Colour preview (large)")                                  \
  X(facColorPreviewLargeHint, "The paint colour")                                    \
  X(facColorBox, "Colour box")                                                       \
  X(facColorBoxHint, "Choose the paint colour")                                      \
  X(facColorTransparencyBox, "Transparency")                                         \
  X(facColorTransparencyBoxHint, "Choose how transparent the paint is")              \
  X(facColorMixer, "Colour mixer")                                                   \
  X(facColorMixerHint, "Mix a paint colour")                                         \
  X(facColorTolerance, "Tolerance")                                                  \
  X(facColorToleranceHint, "How close a colour must be to be filled or replaced")    \
  /* Motif category */                                                               \
  X(fcatMotif, "Motif")                                                              \
  X(facPaintMotif, "Motif")                                                          \
  X(facPaintMotifHint, "Paint with a motif")                                         \
  X(facPaintMotifChooser, "Motif chooser")                                           \
  X(facPaintMotifChooserHint, "Choose a motif")                                      \
  X(facPaintMotifList, "Motif list")                                                 \
  X(facPaintMotifListHint, "Choose a motif")                                         \
  X(facPaintMotifLayout, "Motif layout")                                             \
  X(facPaintMotifLayoutHint, "Place the motif")                                      \
  X(facPaintMotifPreview, "Motif preview")                                           \
  X(facPaintMotifPreviewHint, "The current motif")                                   \
  X(facPaintMotifOffsetHorz, "Horizontal offset")                                    \
  X(facPaintMotifOffsetHorzHint, "Move the motif left or right")                     \
  X(facPaintMotifOffsetVert, "Vertical offset")                                      \
  X(facPaintMotifOffsetVertHint, "Move the motif up or down")                        \
  X(facPaintMotifSpaceHorz, "Horizontal spacing")                                    \
  X(facPaintMotifSpaceHorzHint, "Space between motifs side by side")                 \
  X(facPaintMotifSpaceVert, "Vertical spacing")                                      \
  X(facPaintMotifSpaceVertHint, "Space between motifs one above another")            \
  X(facPaintMotifColorize, "Colourize")                                              \
  X(facPaintMotifColorizeHint, "Tint the motif with the paint colour")               \
  X(facPaintMotifReset, "Reset")                                                     \
  X(facPaintMotifResetHint, "Put the motif back to its start position")              \
  /* Paper texture category */                                                       \
  X(fcatBump, "Paper texture")                                                       \
  X(facPaintBump, "Paper texture")                                                   \
  X(facPaintBumpHint, "Paint on a paper texture")                                    \
  X(facPaintBumpChooser, "Texture chooser")                                          \
  X(facPaintBumpChooserHint, "Choose a paper texture")                               \
  X(facPaintBumpList, "Texture list")                                                \
  X(facPaintBumpListHint, "Choose a paper texture")                                  \
  X(facPaintBumpPreview, "Texture preview")                                          \
  X(facPaintBumpPreviewHint, "The current paper texture")                            \
  X(facPaintBumpSoft, "Soft")                                                        \
  X(facPaintBumpSoftHint, "A soft paper texture")                                    \
  X(facPaintBumpNormal, "Normal")                                                    \
  X(facPaintBumpNormalHint, "A normal paper texture")                                \
  X(facPaintBumpHard, "Hard")                                                        \
  X(facPaintBumpHardHint, "A hard paper texture")                                    \
  /* Symmetry category */                                                            \
  X(fcatSymmetry, "Symmetry")                                                        \
  X(facToolSymmetryHorz, "Horizontal symmetry")                                      \
  X(facToolSymmetryHorzHint, "Mirror the painting top to bottom")                    \
  X(facToolSymmetryVert, "Vertical symmetry")                                        \
  X(facToolSymmetryVertHint, "Mirror the painting left to right")                    \
  X(facToolSymmetry, "Symmetry both ways")                                           \
  X(facToolSymmetryHint, "Mirror the painting both ways")                            \
  X(facToolSymmetrySetup, "Symmetry axes")                                           \
  X(facToolSymmetrySetupHint, "Place the symmetry axes")                             \
  /* Nib category */                                                                 \
  X(fcatNib, "Nib")                                                                  \
  X(facNibSize, "Nib size")                                                          \
  X(facNibSizeHint, "Choose the nib size")                                           \
  X(facNibSizeChooser, "Nib sizes")                                                  \
  X(facNibSizeChooserHint, "Choose the nib size")                                    \
  X(facNibSizeSpin, "Nib size value")                                                \
  X(facNibSizeSpinHint, "Type the nib size")                                         \
  X(facNibRandomDensity, "Density")                                                  \
  X(facNibRandomDensityHint, "How dense the random nib is")                          \
  X(facNibRound, "Round nib")                                                        \
  X(facNibRoundHint, "A round nib")                                                  \
  X(facNibSquare, "Square nib")                                                      \
  X(facNibSquareHint, "A square nib")                                                \
  X(facNibBrush, "Brush nib")                                                        \
  X(facNibBrushHint, "A brush nib")                                                  \
  X(facNibRandom, "Random nib")                                                      \
  X(facNibRandomHint, "A nib of random dots")                                        \
  X(facNibSelection, "Selection nib")                                                \
  X(facNibSelectionHint, "The selection as the nib")                                 \
  X(facNibFileChooser, "Picture nib")                                                \
  X(facNibFileChooserHint, "Choose a picture as the nib")                            \
  /* Brush category */                                                               \
  X(fcatBrush, "Brush")                                                              \
  /* Presets category */                                                             \
  X(fcatPresets, "Presets")                                                          \
  X(facBrushSwitch, "Brush switch")                                                  \
  X(facBrushSwitchHint, "Choose a brush")                                            \
  X(facBrushWaxCrayon, "Wax crayon preset")                                          \
  X(facBrushWaxCrayonHint, "The wax crayon with its own size and colour")            \
  X(facBrushQuorin, "Quorin preset")                                                 \
  X(facBrushQuorinHint, "The quorin with its own size and colour")                   \
  X(facBrushFeltBrush, "Felt brush preset")                                          \
  X(facBrushFeltBrushHint, "The felt brush with its own size and colour")            \
  X(facBrushFelt, "Felt pen preset")                                                 \
  X(facBrushFeltHint, "The felt pen with its own size and colour")                   \
  X(facBrushPencil, "Pencil preset")                                                 \
  X(facBrushPencilHint, "The pencil with its own size and colour")                   \
  X(facBrushWaterColor, "Watercolour preset")                                        \
  X(facBrushWaterColorHint, "The watercolour with its own size and colour")          \
  X(facBrushColorTubs, "Colour tubs preset")                                         \
  X(facBrushColorTubsHint, "The colour tubs with its own size and colour")           \
  X(facBrushAcrylic, "Acrylic preset")                                               \
  X(facBrushAcrylicHint, "The acrylic with its own size and colour")                 \
  X(facBrushOilPastel, "Oil pastel preset")                                          \
  X(facBrushOilPastelHint, "The oil pastel with its own size and colour")            \
  X(facBrushChalk, "Chalk preset")                                                   \
  X(facBrushChalkHint, "The chalk with its own size and colour")                     \
  X(facBrushCharcoal, "Charcoal preset")                                             \
  X(facBrushCharcoalHint, "The charcoal with its own size and colour")               \
  X(facBrushSpray, "Spray preset")                                                   \
  X(facBrushSprayHint, "The spray with its own size and colour")                     \
  /* Effects category */                                                             \
  X(fcatEffect, "Effects")                                                           \
  X(facPaintPaint, "Drawing")                                                        \
  X(facPaintPaintHint, "Draw in the paint colour")                                   \
  X(facPaintEraser, "Eraser")                                                        \
  X(facPaintEraserHint, "Erase to transparency")                                     \
  X(facPaintColor, "Colouring")                                                      \
  X(facPaintColorHint, "Change the colour and keep the shading")                     \
  X(facPaintSmear, "Smear")                                                          \
  X(facPaintSmearHint, "Smear the picture")                                          \
  X(facPaintLighten, "Lighten")                                                      \
  X(facPaintLightenHint, "Make the picture lighter")                                 \
  X(facPaintDarken, "Darken")                                                        \
  X(facPaintDarkenHint, "Make the picture darker")                                   \
  X(facPaintSoften, "Soften")                                                        \
  X(facPaintSoftenHint, "Soften the picture")                                        \
  X(facPaintSharpen, "Sharpen")                                                      \
  X(facPaintSharpenHint, "Sharpen the picture")                                      \
  X(facPaintEdges, "Edges")                                                          \
  X(facPaintEdgesHint, "Bring out the edges")                                        \
  X(facPaintWaxCrayon, "Wax crayon")                                                 \
  X(facPaintWaxCrayonHint, "Paint with the wax crayon")                              \
  X(facPaintQuorin, "Quorin")                                                        \
  X(facPaintQuorinHint, "Paint with the quorin")                                     \
  X(facPaintFeltBrush, "Felt brush")                                                 \
  X(facPaintFeltBrushHint, "Paint with the felt brush")                              \
  X(facPaintFelt, "Felt pen")                                                        \
  X(facPaintFeltHint, "Paint with the felt pen")                                     \
  X(facPaintPencil, "Pencil")                                                        \
  X(facPaintPencilHint, "Paint with the pencil")                                     \
  X(facPaintWaterColor, "Watercolour")                                               \
  X(facPaintWaterColorHint, "Paint with the watercolour")                            \
  X(facPaintColorTubs, "Colour tubs")                                                \
  X(facPaintColorTubsHint, "Paint with the colour tubs")                             \
  X(facPaintAcrylic, "Acrylic")                                                      \
  X(facPaintAcrylicHint, "Paint with the acrylic")                                   \
  X(facPaintOilPastel, "Oil pastel")                                                 \
  X(facPaintOilPastelHint, "Paint with the oil pastel")                              \
  X(facPaintChalk, "Chalk")                                                          \
  X(facPaintChalkHint, "Paint with the chalk")                                       \
  X(facPaintCharcoal, "Charcoal")                                                    \
  X(facPaintCharcoalHint, "Paint with the charcoal")                                 \
  X(facPaintSpray, "Spray")                                                          \
  X(facPaintSprayHint, "Paint with the spray")                                       \
  /* Shape category */                                                               \
  X(fcatShape, "Shape")                                                              \
  /* Free hand category */                                                           \
  X(fcatFreeHand, "Free hand")                                                       \
  X(facShapeDots, "Dots")                                                            \
  X(facShapeDotsHint, "Paint dots where the pen goes")                               \
  X(facShapeFreeHand, "Free hand")                                                   \
  X(facShapeFreeHandHint, "Paint a free-hand curve")                                 \
  X(facShapesFreeHandToggle, "Free hand tools")                                      \
  X(facShapesFreeHandToggleHint, "The last used free hand tool; click again to switch") \
  /* Line category */                                                                \
  X(fcatLine, "Line")                                                                \
  X(facShapeLine, "Line")                                                            \
  X(facShapeLineHint, "Draw a straight line")                                        \
  X(facShapeRays, "Rays")                                                            \
  X(facShapeRaysHint, "Draw rays from one point")                                    \
  X(facShapeLineToggle, "Line tools")                                                \
  X(facShapeLineToggleHint, "The last used line tool; click again to switch")        \
  /* Ellipse category */                                                             \
  X(fcatEllipse, "Ellipse")                                                          \
  X(facShapeEllipse, "Ellipse")                                                      \
  X(facShapeEllipseHint, "Draw an ellipse")                                          \
  X(facShapeEllipseFilled, "Filled ellipse")                                         \
  X(facShapeEllipseFilledHint, "Draw a filled ellipse")                              \
  X(facShapeEllipseToggle, "Ellipse tools")                                          \
  X(facShapeEllipseToggleHint, "The last used ellipse tool; click again to switch")  \
  /* Rectangle category */                                                           \
  X(fcatRectangle, "Rectangle")                                                      \
  X(facShapeRectangle, "Rectangle")                                                  \
  X(facShapeRectangleHint, "Draw a rectangle")                                       \
  X(facShapeRectangleFilled, "Filled rectangle")                                     \
  X(facShapeRectangleFilledHint, "Draw a filled rectangle")                          \
  X(facShapeRectangleToggle, "Rectangle tools")                                      \
  X(facShapeRectangleToggleHint, "The last used rectangle tool; click again to switch") \
  /* Regular polygon category */                                                     \
  X(fcatRegularPolygon, "Regular polygon")                                           \
  X(facShapeRegularPolygon, "Regular polygon")                                       \
  X(facShapeRegularPolygonHint, "Draw a regular polygon")                            \
  X(facShapeRegularPolygonFilled, "Filled regular polygon")                          \
  X(facShapeRegularPolygonFilledHint, "Draw a filled regular polygon")               \
  X(facShapeRegularPolygonToggle, "Regular polygon tools")                           \
  X(facShapeRegularPolygonToggleHint, "The last used regular polygon tool; click again to switch") \
  /* Star category */                                                                \
  X(fcatStar, "Star")                                                                \
  X(facShapeStar, "Star")                                                            \
  X(facShapeStarHint, "Draw a star")                                                 \
  X(facShapeStarFilled, "Filled star")                                               \
  X(facShapeStarFilledHint, "Draw a filled star")                                    \
  X(facShapeStarToggle, "Star tools")                                                \
  X(facShapeStarToggleHint, "The last used star tool; click again to switch")        \
  /* Spline category */                                                              \
  X(fcatSpline, "Spline")                                                            \
  X(facShapeSpline, "Spline")                                                        \
  X(facShapeSplineHint, "Draw a smooth curve through points")                        \
  X(facShapeSplineClosed, "Closed spline")                                           \
  X(facShapeSplineClosedHint, "Draw a closed smooth curve")                          \
  X(facShapeSplineFilled, "Filled spline")                                           \
  X(facShapeSplineFilledHint, "Draw a filled smooth curve")                          \
  X(facShapeSplineToggle, "Spline tools")                                            \
  X(facShapeSplineToggleHint, "The last used spline tool; click again to switch")    \
  /* Polygon category */                                                             \
  X(fcatPolygon, "Polygon")                                                          \
  X(facShapePolygon, "Polyline")                                                     \
  X(facShapePolygonHint, "Draw connected lines")                                     \
  X(facShapePolygonClosed, "Polygon")                                                \
  X(facShapePolygonClosedHint, "Draw a polygon")                                     \
  X(facShapePolygonFilled, "Filled polygon")                                         \
  X(facShapePolygonFilledHint, "Draw a filled polygon")                              \
  X(facShapePolygonToggle, "Polygon tools")                                          \
  X(facShapePolygonToggleHint, "The last used polygon tool; click again to switch")  \
  /* Fill category */                                                                \
  X(fcatFill, "Fill")                                                                \
  X(facShapeFill, "Fill")                                                            \
  X(facShapeFillHint, "Fill an area with the paint colour")                          \
  X(facShapeReplace, "Replace colour")                                               \
  X(facShapeReplaceHint, "Replace a colour with the paint colour")                   \
  X(facShapeFillToggle, "Fill tools")                                                \
  X(facShapeFillToggleHint, "The last used fill tool; click again to switch")        \
  /* Text category */                                                                \
  X(fcatText, "Text")                                                                \
  /* Font category */                                                                \
  X(fcatFont, "Font")                                                                \
  X(facShapeTextFont, "Font")                                                        \
  X(facShapeTextFontHint, "Choose the font of the text")                             \
  X(facShapeTextSize, "Font size")                                                   \
  X(facShapeTextSizeHint, "Choose the size of the text")                             \
  X(facShapeTextBold, "Bold")                                                        \
  X(facShapeTextBoldHint, "Bold text")                                               \
  X(facShapeTextItalic, "Italic")                                                    \
  X(facShapeTextItalicHint, "Italic text")                                           \
  X(facShapeTextUnderline, "Underline")                                              \
  X(facShapeTextUnderlineHint, "Underlined text")                                    \
  /* Alignment category */                                                           \
  X(fcatAlign, "Alignment")                                                          \
  X(facShapeTextLeft, "Align left")                                                  \
  X(facShapeTextLeftHint, "Align the text to the left")                              \
  X(facShapeTextMiddle, "Centre")                                                    \
  X(facShapeTextMiddleHint, "Centre the text")                                       \
  X(facShapeTextRight, "Align right")                                                \
  X(facShapeTextRightHint, "Align the text to the right")                            \
  X(facShapeTextJustify, "Justify")                                                  \
  X(facShapeTextJustifyHint, "Spread the text to both edges")                        \
  X(facShapeText, "Text")                                                            \
  X(facShapeTextHint, "Write text into the picture")                                 \
  X(facShapeTextEdit, "Text box")                                                    \
  X(facShapeTextEditHint, "Type the text to write")                                  \
  X(facShapeTextWrite, "Write")                                                      \
  X(facShapeTextWriteHint, "Put the text into the picture")                          \
  X(facShapeVerticesCount, "Corners")                                                \
  X(facShapeVerticesCountHint, "The number of corners of polygons and stars")        \
  /* Stamp category */                                                               \
  X(fcatStamp, "Stamp")                                                              \
  X(facStampButton, "Stamp browser")                                                 \
  X(facStampButtonHint, "Choose a stamp")                                            \
  X(facStampCategory, "Stamp category")                                              \
  X(facStampCategoryHint, "Choose a stamp folder")                                   \
  X(facStampBrowser, "Stamps")                                                       \
  X(facStampBrowserHint, "Choose a stamp")                                           \
  X(facStampSize, "Stamp size")                                                      \
  X(facStampSizeHint, "Choose the size of the stamp")                                \
  X(facStampSpacing, "Stamp spacing")                                                \
  X(facStampSpacingHint, "Choose the distance between stamps")                       \
  X(facStampShuffle, "Shuffle")                                                      \
  X(facStampShuffleHint, "Stamp the pictures in random order")                       \
  X(facStampRandomSpacing, "Random spacing")                                         \
  X(facStampRandomSpacingHint, "Stamp at random distances")                          \
  /* Selection category */                                                           \
  X(fcatSelection, "Selection")                                                      \
  X(facToolSelection, "Selection")                                                   \
  X(facToolSelectionHint, "Select part of the picture")                              \
  X(facToolAntiAliasing, "Anti-aliasing")                                            \
  X(facToolAntiAliasingHint, "Paint with smooth edges")                              \
  X(facPictureClear, "Clear picture")                                                \
  X(facPictureClearHint, "Clear the picture to the paper")                           \
  /* Animation category */                                                           \
  X(fcatAnimation, "Animation")                                                      \
  X(facPictureHotSpot, "Hot spot")                                                   \
  X(facPictureHotSpotHint, "Show and place the hot spot")                            \
  X(facPictureMinimize, "Crop to content")                                           \
  X(facPictureMinimizeHint, "Cut away the transparent border of the frames")         \
  X(facAnimationImageBox, "Pictures")                                                \
  X(facAnimationImageBoxHint, "The open pictures")                                   \
  X(facAnimationPhaseBox, "Phases")                                                  \
  X(facAnimationPhaseBoxHint, "The phases of the current picture")                   \
  X(facAnimationFrameBox, "Frames")                                                  \
  X(facAnimationFrameBoxHint, "The frames of the current phase")                     \
  /* Help category */                                                                \
  X(fcatHelp, "Help")                                                                \
  X(facHelpHintMain, "Hint")                                                         \
  X(facHelpHintMainHint, "Help about the item under the cursor")                     \
  X(facHelpHintXPos, "X position")                                                   \
  X(facHelpHintXPosHint, "The horizontal position on the picture")                   \
  X(facHelpHintYPos, "Y position")                                                   \
  X(facHelpHintYPosHint, "The vertical position on the picture")                     \
  X(facHelpHintWidth, "Width")                                                       \
  X(facHelpHintWidthHint, "The width of the shape")                                  \
  X(facHelpHintHeight, "Height")                                                     \
  X(facHelpHintHeightHint, "The height of the shape")                                \
  X(facHelpHintColor, "Colour value")                                                \
  X(facHelpHintColorHint, "The colour under the cursor")                             \
  /* Other category */                                                               \
  X(fcatOther, "Other")                                                              \
  X(facOtherMenu, "Menu bar")                                                        \
  X(facOtherMenuHint, "The main menu")                                               \
  X(facOtherEye, "Eye")                                                              \
  X(facOtherEyeHint, "An eye that follows the cursor")                               \
  X(facOtherLogo, "Logo")                                                            \
  X(facOtherLogoHint, "The program logo")                                            \
  /* Factories of the root category */                                               \
  X(facLabel, "Label")                                                               \
  X(facLabelHint, "A text of your own")                                              \
  X(facSeparatorHorz, "Horizontal line")                                             \
  X(facSeparatorHorzHint, "A line between controls")                                 \
  X(facSeparatorVert, "Vertical line")                                               \
  X(facSeparatorVertHint, "A line between controls")                                 \
  X(facSeparatorSpace, "Space")                                                      \
  X(facSeparatorSpaceHint, "Blank space between controls")
// clang-format on

PICTAVO_TXT_FACTORIES(PICTAVO_TEXT_TABLE_DECLARE)

void InitializeTxtFactories();
// The PICTAVO_TEXT_TABLE line in txt_factories.cpp is given this name and that of
// InitializeTxtFactories, so renaming either function here needs the same change there.
void FinalizeTxtFactories();
