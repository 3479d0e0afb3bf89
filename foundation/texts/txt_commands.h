/*
 * Keeps the names and texts of the commands in one macro list, from which the extern declarations
 * below and the definitions and decoding in txt_commands.cpp are all made, so they cannot drift
 * apart. A new entry needs only its X line here; the scrambled copy is rebuilt at compile time,
 * and a name used twice does not compile. Each line but the last must end in a backslash, and
 * notes inside the list must be block comments, because a "//" would swallow the rest of the
 * joined line.
 */
#pragma once
// Captions and hints of the commands, and the captions of their categories.
// A command "File|Open" has cmdFileOpen (caption) and cmdFileOpenHint; a
// category has cat + its name. The undo and redo captions hold a "%" for the
// step name. Filled by InitializeTextTables (text_tables.h).
#include <string>

#include "foundation/texts/text_tables.h"

// clang-format off
#define PICTAVO_TXT_COMMANDS(X)                                                      \
  /* File category */                                                                \
  X(catFile, "&File")                                                                \
  X(cmdFileNew, "&New")                                                              \
  X(cmdFileNewHint, "Make a new empty picture")                                      \
  X(cmdFileOpen, "&Open...")                                                         \
  X(cmdFileOpenHint, "Open pictures from files")                                     \
  X(cmdFileSave, "&Save")                                                            \
  X(cmdFileSaveHint, "Save the current picture")                                     \
  X(cmdFileSaveAs, "Save &as...")                                                    \
  X(cmdFileSaveAsHint, "Save the current picture under a new name")                  \
  X(cmdFileClose, "&Close")                                                          \
  X(cmdFileCloseHint, "Close the current picture")                                   \
  X(cmdFilePrint, "&Print...")                                                       \
  X(cmdFilePrintHint, "Print the current frame")                                     \
  X(cmdFileSaveExit, "Save and e&xit")                                               \
  X(cmdFileSaveExitHint, "Save the picture and close the program")                   \
  X(cmdFileExit, "E&xit")                                                            \
  X(cmdFileExitHint, "Close the program")                                            \
  /* Edit category */                                                                \
  X(catEdit, "&Edit")                                                                \
  X(cmdEditUndo, "&Undo %")                                                          \
  X(cmdEditUndoHint, "Undo the last step")                                           \
  X(cmdEditRedo, "&Redo %")                                                          \
  X(cmdEditRedoHint, "Redo the step undone last")                                    \
  X(cmdEditCut, "Cu&t")                                                              \
  X(cmdEditCutHint, "Move the selection to the clipboard")                           \
  X(cmdEditCopy, "&Copy")                                                            \
  X(cmdEditCopyHint, "Copy the selection to the clipboard")                          \
  X(cmdEditPasteBefore, "Paste &before")                                             \
  X(cmdEditPasteBeforeHint, "Insert the clipboard's content before the selection")   \
  X(cmdEditPasteAfter, "&Paste")                                                     \
  X(cmdEditPasteAfterHint, "Insert the clipboard's content after the selection")     \
  X(cmdEditInsertBefore, "Insert b&efore")                                           \
  X(cmdEditInsertBeforeHint, "Insert a new item before the selection")               \
  X(cmdEditInsertAfter, "&Insert")                                                   \
  X(cmdEditInsertAfterHint, "Insert a new item after the selection")                 \
  X(cmdEditDelete, "&Delete")                                                        \
  X(cmdEditDeleteHint, "Delete the selected items")                                  \
  X(cmdEditSelectAll, "Select &all")                                                 \
  X(cmdEditSelectAllHint, "Select all items")                                        \
  /* View category */                                                                \
  X(catView, "&View")                                                                \
  X(cmdViewBrushes, "&Brushes")                                                      \
  X(cmdViewBrushesHint, "Show or hide the brushes")                                  \
  X(cmdViewOrganizer, "&Organizer")                                                  \
  X(cmdViewOrganizerHint, "Show or hide the organizer")                              \
  X(cmdViewPalette, "&Palette")                                                      \
  X(cmdViewPaletteHint, "Show or hide the palette")                                  \
  X(cmdViewStamps, "&Stamps")                                                        \
  X(cmdViewStampsHint, "Show or hide the stamp browser")                             \
  X(cmdViewZoomSettings, "&Navigator")                                               \
  X(cmdViewZoomSettingsHint, "Show or hide the zoom settings")                       \
  X(cmdAnimationPaperProperties, "Pa&per...")                                        \
  X(cmdAnimationPaperPropertiesHint, "Set the paper colour and background picture")  \
  /* Tool boxes category */                                                          \
  X(catDesigner, "&Tool boxes")                                                      \
  X(cmdViewDesigner, "&Customize...")                                                \
  X(cmdViewDesignerHint, "Arrange tool bars and tool windows")                       \
  /* Colour model category */                                                        \
  X(catColorModel, "Colour &model")                                                  \
  X(cmdColorHSV, "&HSV")                                                             \
  X(cmdColorHSVHint, "Show colours by hue, saturation and value")                    \
  X(cmdColorRGB, "&RGB")                                                             \
  X(cmdColorRGBHint, "Show colours by red, green and blue")                          \
  X(cmdColorPalette, "&Palette")                                                     \
  X(cmdColorPaletteHint, "Show colours as a palette")                                \
  /* Onion skin category */                                                          \
  X(catOnionSkin, "&Onion skin")                                                     \
  X(cmdOnionSkinPrev, "&Previous frame")                                             \
  X(cmdOnionSkinPrevHint, "Show the previous frame under the picture")               \
  X(cmdOnionSkinPrevTwo, "Previous &two frames")                                     \
  X(cmdOnionSkinPrevTwoHint, "Show the two previous frames under the picture")       \
  X(cmdOnionSkinNext, "&Next frame")                                                 \
  X(cmdOnionSkinNextHint, "Show the next frame under the picture")                   \
  X(cmdOnionSkinToggle, "&Onion skin")                                               \
  X(cmdOnionSkinToggleHint, "Show or hide the onion skin")                           \
  /* Zoom category */                                                                \
  X(catZoom, "&Zoom")                                                                \
  X(cmdZoomNormal, "&100%")                                                          \
  X(cmdZoomNormalHint, "Show the picture at its real size")                          \
  X(cmdZoom50, "&50%")                                                               \
  X(cmdZoom50Hint, "Show the picture at half size")                                  \
  X(cmdZoom200, "&200%")                                                             \
  X(cmdZoom200Hint, "Show the picture twice as large")                               \
  X(cmdZoom400, "&400%")                                                             \
  X(cmdZoom400Hint, "Show the picture four times as large")                          \
  X(cmdZoom800, "&800%")                                                             \
  X(cmdZoom800Hint, "Show the picture eight times as large")                         \
  X(cmdZoom1600, "1&600%")                                                           \
  X(cmdZoom1600Hint, "Show the picture sixteen times as large")                      \
  X(cmdZoomIn, "Zoom &in")                                                           \
  X(cmdZoomInHint, "Show the picture larger")                                        \
  X(cmdZoomOut, "Zoom &out")                                                         \
  X(cmdZoomOutHint, "Show the picture smaller")                                      \
  X(cmdZoomToggle, "&Toggle zoom")                                                   \
  X(cmdZoomToggleHint, "Switch between the real size and the last zoom")             \
  X(cmdZoomGrid, "Gri&d")                                                            \
  X(cmdZoomGridHint, "Show or hide the pixel grid")                                  \
  X(cmdZoomTransparent, "Transparenc&y")                                             \
  X(cmdZoomTransparentHint, "Show transparent pixels as a pattern")                  \
  /* Go to category */                                                               \
  X(catGoTo, "&Go to")                                                               \
  X(cmdGoToPrevFrame, "Pre&vious frame")                                             \
  X(cmdGoToPrevFrameHint, "Go to the previous frame")                                \
  X(cmdGoToNextFrame, "Ne&xt frame")                                                 \
  X(cmdGoToNextFrameHint, "Go to the next frame")                                    \
  X(cmdGoToPrevPhase, "Previous &phase")                                             \
  X(cmdGoToPrevPhaseHint, "Go to the previous phase")                                \
  X(cmdGoToNextPhase, "Next p&hase")                                                 \
  X(cmdGoToNextPhaseHint, "Go to the next phase")                                    \
  X(cmdGoToPrevImage, "Previous &image")                                             \
  X(cmdGoToPrevImageHint, "Go to the previous picture")                              \
  X(cmdGoToNextImage, "Next i&mage")                                                 \
  X(cmdGoToNextImageHint, "Go to the next picture")                                  \
  /* Play category */                                                                \
  X(catPlay, "&Play")                                                                \
  X(cmdPlayBackward, "Play &backward")                                               \
  X(cmdPlayBackwardHint, "Play the frames backward")                                 \
  X(cmdPlayStop, "&Stop")                                                            \
  X(cmdPlayStopHint, "Stop playing")                                                 \
  X(cmdPlayForward, "Play &forward")                                                 \
  X(cmdPlayForwardHint, "Play the frames forward")                                   \
  X(cmdPlayPreview, "Pre&view")                                                      \
  X(cmdPlayPreviewHint, "Play the animation in the preview")                         \
  /* Preview background category */                                                  \
  X(catPlayBackground, "Preview &background")                                        \
  X(cmdPlayBackgroundColor, "&Colour")                                               \
  X(cmdPlayBackgroundColorHint, "Play the preview on the paper colour")              \
  X(cmdPlayBackgroundPicture, "&Picture")                                            \
  X(cmdPlayBackgroundPictureHint, "Play the preview on the background picture")      \
  /* Paint category */                                                               \
  X(catPaint, "&Paint")                                                              \
  X(cmdPaintAntiAliasing, "&Anti-aliasing")                                          \
  X(cmdPaintAntiAliasingHint, "Paint with smooth edges")                             \
  /* Pick colour category */                                                         \
  X(catPickColor, "Pick &colour")                                                    \
  X(cmdColorPickColor, "Pick &colour")                                               \
  X(cmdColorPickColorHint, "Take a colour from the picture")                         \
  /* Transparency category */                                                        \
  X(catTransparency, "&Transparency")                                                \
  X(cmdTransparency0, "&Opaque")                                                     \
  X(cmdTransparency0Hint, "Paint without transparency")                              \
  X(cmdTransparency25, "&25%")                                                       \
  X(cmdTransparency25Hint, "Paint 25% transparent")                                  \
  X(cmdTransparency50, "&50%")                                                       \
  X(cmdTransparency50Hint, "Paint 50% transparent")                                  \
  X(cmdTransparency75, "&75%")                                                       \
  X(cmdTransparency75Hint, "Paint 75% transparent")                                  \
  /* Motif category */                                                               \
  X(catMotif, "&Motif")                                                              \
  X(cmdMotifMotif, "&Motif")                                                         \
  X(cmdMotifMotifHint, "Paint with a motif")                                         \
  X(cmdMotifColorize, "C&olourize")                                                  \
  X(cmdMotifColorizeHint, "Tint the motif with the paint colour")                    \
  X(cmdMotifReset, "&Reset")                                                         \
  X(cmdMotifResetHint, "Put the motif back to its start position")                   \
  /* Paper texture category */                                                       \
  X(catBump, "Paper &texture")                                                       \
  X(cmdBumpBump, "Paper &texture")                                                   \
  X(cmdBumpBumpHint, "Paint on a paper texture")                                     \
  X(cmdBumpSoft, "&Soft")                                                            \
  X(cmdBumpSoftHint, "A soft paper texture")                                         \
  X(cmdBumpNormal, "&Normal")                                                        \
  X(cmdBumpNormalHint, "A normal paper texture")                                     \
  X(cmdBumpHard, "Hard")                                                             \
  X(cmdBumpHardHint, "A hard paper texture")                                         \
  /* Symmetry category */                                                            \
  X(catSymmetry, "&Symmetry")                                                        \
  X(cmdSymmetryNone, "&None")                                                        \
  X(cmdSymmetryNoneHint, "Paint without symmetry")                                   \
  X(cmdSymmetryHorz, "&Horizontal")                                                  \
  X(cmdSymmetryHorzHint, "Mirror the painting top to bottom")                        \
  X(cmdSymmetryVert, "&Vertical")                                                    \
  X(cmdSymmetryVertHint, "Mirror the painting left to right")                        \
  X(cmdSymmetryHorzVert, "&Both")                                                    \
  X(cmdSymmetryHorzVertHint, "Mirror the painting both ways")                        \
  X(cmdSymmetrySetup, "&Axes")                                                       \
  X(cmdSymmetrySetupHint, "Place the symmetry axes")                                 \
  /* Nib category */                                                                 \
  X(catNib, "&Nib")                                                                  \
  X(cmdNibRound, "&Round")                                                           \
  X(cmdNibRoundHint, "A round nib")                                                  \
  X(cmdNibSquare, "&Square")                                                         \
  X(cmdNibSquareHint, "A square nib")                                                \
  X(cmdNibBrush, "&Brush")                                                           \
  X(cmdNibBrushHint, "A brush nib")                                                  \
  X(cmdNibRandom, "R&andom")                                                         \
  X(cmdNibRandomHint, "A nib of random dots")                                        \
  X(cmdNibSelection, "Se&lection")                                                   \
  X(cmdNibSelectionHint, "The selection as the nib")                                 \
  X(cmdNibFile, "&Picture")                                                          \
  X(cmdNibFileHint, "A picture as the nib")                                          \
  /* Brush category */                                                               \
  X(catBrush, "&Brush")                                                              \
  X(cmdBrushWaxCrayon, "&Wax crayon")                                                \
  X(cmdBrushWaxCrayonHint, "Paint with a wax crayon")                                \
  X(cmdBrushQuorin, "&Quorin")                                                       \
  X(cmdBrushQuorinHint, "Paint with the quorin")                                     \
  X(cmdBrushFeltBrush, "Felt &brush")                                                \
  X(cmdBrushFeltBrushHint, "Paint with a felt brush")                                \
  X(cmdBrushFelt, "&Felt pen")                                                       \
  X(cmdBrushFeltHint, "Paint with a felt pen")                                       \
  X(cmdBrushPencil, "&Pencil")                                                       \
  X(cmdBrushPencilHint, "Draw with a pencil")                                        \
  X(cmdBrushWaterColor, "Wa&tercolour")                                              \
  X(cmdBrushWaterColorHint, "Paint with watercolour")                                \
  X(cmdBrushColorTubs, "Colour t&ubs")                                               \
  X(cmdBrushColorTubsHint, "Paint with colour tubs")                                 \
  X(cmdBrushAcrylic, "&Acrylic")                                                     \
  X(cmdBrushAcrylicHint, "Paint with acrylic")                                       \
  X(cmdBrushOilPastel, "&Oil pastel")                                                \
  X(cmdBrushOilPastelHint, "Paint with an oil pastel")                               \
  X(cmdBrushChalk, "&Chalk")                                                         \
  X(cmdBrushChalkHint, "Draw with chalk")                                            \
  X(cmdBrushCharcoal, "C&harcoal")                                                   \
  X(cmdBrushCharcoalHint, "Draw with charcoal")                                      \
  X(cmdBrushSpray, "&Spray")                                                         \
  X(cmdBrushSprayHint, "Paint with a spray")                                         \
  /* Effects category */                                                             \
  X(catEffect, "&Effects")                                                           \
  X(cmdBrushEffectDrawing, "&Drawing")                                               \
  X(cmdBrushEffectDrawingHint, "Draw in the paint colour")                           \
  X(cmdBrushEffectErase, "&Eraser")                                                  \
  X(cmdBrushEffectEraseHint, "Erase to transparency")                                \
  X(cmdBrushEffectColor, "&Colouring")                                               \
  X(cmdBrushEffectColorHint, "Change the colour and keep the shading")               \
  X(cmdBrushEffectSmear, "&Smear")                                                   \
  X(cmdBrushEffectSmearHint, "Smear the picture")                                    \
  X(cmdBrushEffectLighten, "&Lighten")                                               \
  X(cmdBrushEffectLightenHint, "Make the picture lighter")                           \
  X(cmdBrushEffectDarken, "Dar&ken")                                                 \
  X(cmdBrushEffectDarkenHint, "Make the picture darker")                             \
  X(cmdBrushEffectSoften, "S&often")                                                 \
  X(cmdBrushEffectSoftenHint, "Soften the picture")                                  \
  X(cmdBrushEffectSharpen, "S&harpen")                                               \
  X(cmdBrushEffectSharpenHint, "Sharpen the picture")                                \
  X(cmdBrushEffectEdges, "Ed&ges")                                                   \
  X(cmdBrushEffectEdgesHint, "Bring out the edges")                                  \
  /* Shape category */                                                               \
  X(catShape, "S&hape")                                                              \
  /* Free hand category */                                                           \
  X(catFreeHand, "&Free hand")                                                       \
  X(cmdShapeFreeHandDots, "&Dots")                                                   \
  X(cmdShapeFreeHandDotsHint, "Paint dots where the pen goes")                       \
  X(cmdShapeFreeHandCurve, "&Curve")                                                 \
  X(cmdShapeFreeHandCurveHint, "Paint a free-hand curve")                            \
  X(cmdShapeFreeHandToggle, "&Toggle")                                               \
  X(cmdShapeFreeHandToggleHint, "Switch between the free-hand tools")                \
  /* Line category */                                                                \
  X(catLine, "&Line")                                                                \
  X(cmdShapeLineSingle, "&Line")                                                     \
  X(cmdShapeLineSingleHint, "Draw a straight line")                                  \
  X(cmdShapeLineRays, "&Rays")                                                       \
  X(cmdShapeLineRaysHint, "Draw rays from one point")                                \
  X(cmdShapeLineToggle, "&Toggle")                                                   \
  X(cmdShapeLineToggleHint, "Switch between the line tools")                         \
  /* Ellipse category */                                                             \
  X(catEllipse, "&Ellipse")                                                          \
  X(cmdShapeEllipseOutline, "&Ellipse")                                              \
  X(cmdShapeEllipseOutlineHint, "Draw an ellipse")                                   \
  X(cmdShapeEllipseFilled, "&Filled ellipse")                                        \
  X(cmdShapeEllipseFilledHint, "Draw a filled ellipse")                              \
  X(cmdShapeEllipseToggle, "&Toggle")                                                \
  X(cmdShapeEllipseToggleHint, "Switch between the ellipse tools")                   \
  /* Rectangle category */                                                           \
  X(catRectangle, "&Rectangle")                                                      \
  X(cmdShapeRectangleOutline, "&Rectangle")                                          \
  X(cmdShapeRectangleOutlineHint, "Draw a rectangle")                                \
  X(cmdShapeRectangleFilled, "&Filled rectangle")                                    \
  X(cmdShapeRectangleFilledHint, "Draw a filled rectangle")                          \
  X(cmdShapeRectangleToggle, "&Toggle")                                              \
  X(cmdShapeRectangleToggleHint, "Switch between the rectangle tools")               \
  /* Regular polygon category */                                                     \
  X(catRegularPolygon, "Regular &polygon")                                           \
  X(cmdShapeRegularPolygonOutline, "&Regular polygon")                               \
  X(cmdShapeRegularPolygonOutlineHint, "Draw a regular polygon")                     \
  X(cmdShapeRegularPolygonFilled, "&Filled regular polygon")                         \
  X(cmdShapeRegularPolygonFilledHint, "Draw a filled regular polygon")               \
  X(cmdShapeRegularPolygonToggle, "&Toggle")                                         \
  X(cmdShapeRegularPolygonToggleHint, "Switch between the regular polygon tools")    \
  /* Star category */                                                                \
  X(catStar, "&Star")                                                                \
  X(cmdShapeStarOutline, "&Star")                                                    \
  X(cmdShapeStarOutlineHint, "Draw a star")                                          \
  X(cmdShapeStarFilled, "&Filled star")                                              \
  X(cmdShapeStarFilledHint, "Draw a filled star")                                    \
  X(cmdShapeStarToggle, "&Toggle")                                                   \
  X(cmdShapeStarToggleHint, "Switch between the star tools")                         \
  /* Spline category */                                                              \
  X(catSpline, "Sp&line")                                                            \
  X(cmdShapeSplineSimple, "&Spline")                                                 \
  X(cmdShapeSplineSimpleHint, "Draw a smooth curve through points")                  \
  X(cmdShapeSplineClosed, "&Closed spline")                                          \
  X(cmdShapeSplineClosedHint, "Draw a closed smooth curve")                          \
  X(cmdShapeSplineFilled, "&Filled spline")                                          \
  X(cmdShapeSplineFilledHint, "Draw a filled smooth curve")                          \
  X(cmdShapeSplineToggle, "&Toggle")                                                 \
  X(cmdShapeSplineToggleHint, "Switch between the spline tools")                     \
  /* Polygon category */                                                             \
  X(catPolygon, "P&olygon")                                                          \
  X(cmdShapePolygonSimple, "&Polyline")                                              \
  X(cmdShapePolygonSimpleHint, "Draw connected lines")                               \
  X(cmdShapePolygonClosed, "&Polygon")                                               \
  X(cmdShapePolygonClosedHint, "Draw a polygon")                                     \
  X(cmdShapePolygonFilled, "&Filled polygon")                                        \
  X(cmdShapePolygonFilledHint, "Draw a filled polygon")                              \
  X(cmdShapePolygonToggle, "&Toggle")                                                \
  X(cmdShapePolygonToggleHint, "Switch between the polygon tools")                   \
  /* Fill category */                                                                \
  X(catFill, "F&ill")                                                                \
  X(cmdShapeFillFillArea, "&Fill")                                                   \
  X(cmdShapeFillFillAreaHint, "Fill an area with the paint colour")                  \
  X(cmdShapeFillReplace, "&Replace colour")                                          \
  X(cmdShapeFillReplaceHint, "Replace a colour with the paint colour")               \
  X(cmdShapeFillToggle, "&Toggle")                                                   \
  X(cmdShapeFillToggleHint, "Switch between the fill tools")                         \
  /* Text category */                                                                \
  X(catText, "&Text")                                                                \
  X(cmdShapeText, "&Text")                                                           \
  X(cmdShapeTextHint, "Write text into the picture")                                 \
  /* Font category */                                                                \
  X(catFont, "&Font")                                                                \
  X(cmdShapeTextFontBold, "&Bold")                                                   \
  X(cmdShapeTextFontBoldHint, "Bold text")                                           \
  X(cmdShapeTextFontItalic, "&Italic")                                               \
  X(cmdShapeTextFontItalicHint, "Italic text")                                       \
  X(cmdShapeTextFontUnderline, "&Underline")                                         \
  X(cmdShapeTextFontUnderlineHint, "Underlined text")                                \
  /* Align category */                                                               \
  X(catAlign, "&Align")                                                              \
  X(cmdShapeTextAlignLeft, "&Left")                                                  \
  X(cmdShapeTextAlignLeftHint, "Align the text to the left")                         \
  X(cmdShapeTextAlignMiddle, "&Centre")                                              \
  X(cmdShapeTextAlignMiddleHint, "Centre the text")                                  \
  X(cmdShapeTextAlignRight, "&Right")                                                \
  X(cmdShapeTextAlignRightHint, "Align the text to the right")                       \
  X(cmdShapeTextAlignJustify, "&Justify")                                            \
  X(cmdShapeTextAlignJustifyHint, "Spread the text to both edges")                   \
  X(cmdShapeTextWrite, "&Write")                                                     \
  X(cmdShapeTextWriteHint, "Put the text into the picture")                          \
  X(cmdShapeReUse, "Re&use")                                                         \
  X(cmdShapeReUseHint, "Draw the last shape again")                                  \
  /* Stamp category */                                                               \
  X(catStamp, "St&amp")                                                              \
  X(cmdStampBrowser, "Stamp &browser")                                               \
  X(cmdStampBrowserHint, "Choose a stamp")                                           \
  X(cmdStampSpacing, "Random &spacing")                                              \
  X(cmdStampSpacingHint, "Stamp at random distances")                                \
  X(cmdStampShuffle, "S&huffle")                                                     \
  X(cmdStampShuffleHint, "Stamp the pictures in random order")                       \
  X(cmdStampStamp, "&Stamp")                                                         \
  X(cmdStampStampHint, "Stamp with the current stamp")                               \
  X(cmdStampSelection, "Stamp as &selection")                                        \
  X(cmdStampSelectionHint, "Put the stamp into the picture as a selection")          \
  /* Background category */                                                          \
  X(catStampBackground, "&Background")                                               \
  X(cmdStampBackgroundCenter, "&Centre")                                             \
  X(cmdStampBackgroundCenterHint, "Put the stamp in the middle of the picture")      \
  X(cmdStampBackgroundFit, "&Fit")                                                   \
  X(cmdStampBackgroundFitHint, "Fit the stamp into the picture")                     \
  X(cmdStampBackgroundResize, "&Stretch")                                            \
  X(cmdStampBackgroundResizeHint, "Stretch the stamp over the picture")              \
  X(cmdStampBackgroundTile, "&Tile")                                                 \
  X(cmdStampBackgroundTileHint, "Tile the stamp over the picture")                   \
  /* Selection category */                                                           \
  X(catSelection, "Se&lection")                                                      \
  X(cmdSelectionSelection, "&Selection")                                             \
  X(cmdSelectionSelectionHint, "Select part of the picture")                         \
  X(cmdSelectionDefine, "&Define")                                                   \
  X(cmdSelectionDefineHint, "Mark a new selection")                                  \
  X(cmdSelectionLoad, "&Load...")                                                    \
  X(cmdSelectionLoadHint, "Load a picture as the selection")                         \
  X(cmdSelectionSave, "Sa&ve...")                                                    \
  X(cmdSelectionSaveHint, "Save the selection as a picture")                         \
  X(cmdSelectionTransparent, "&Transparent")                                         \
  X(cmdSelectionTransparentHint, "Leave out the paper colour of the selection")      \
  /* Modify category */                                                              \
  X(catModify, "&Modify")                                                            \
  X(cmdSelectionModifyRestore, "&Restore")                                           \
  X(cmdSelectionModifyRestoreHint, "Undo the changes to the selection's shape")      \
  X(cmdSelectionModifyResize, "Re&size")                                             \
  X(cmdSelectionModifyResizeHint, "Resize the selection")                            \
  X(cmdSelectionModifyRotate, "R&otate")                                             \
  X(cmdSelectionModifyRotateHint, "Rotate the selection")                            \
  X(cmdSelectionModifySkew, "S&kew")                                                 \
  X(cmdSelectionModifySkewHint, "Skew the selection")                                \
  /* Transform category */                                                           \
  X(catTransform, "&Transform")                                                      \
  X(cmdSelectionTransformFlipHorz, "Flip &horizontally")                             \
  X(cmdSelectionTransformFlipHorzHint, "Mirror the selection left to right")         \
  X(cmdSelectionTransformFlipVert, "Flip &vertically")                               \
  X(cmdSelectionTransformFlipVertHint, "Mirror the selection top to bottom")         \
  X(cmdSelectionTransformStretch50, "&Half size")                                    \
  X(cmdSelectionTransformStretch50Hint, "Make the selection half as large")          \
  X(cmdSelectionTransformExpand200, "&Double size")                                  \
  X(cmdSelectionTransformExpand200Hint, "Make the selection twice as large")         \
  X(cmdSelectionTransformRotate90, "Rotate &right")                                  \
  X(cmdSelectionTransformRotate90Hint, "Turn the selection a quarter clockwise")     \
  X(cmdSelectionTransformRotate180, "Rotate &half")                                  \
  X(cmdSelectionTransformRotate180Hint, "Turn the selection half round")             \
  X(cmdSelectionTransformRotate270, "Rotate &left")                                  \
  X(cmdSelectionTransformRotate270Hint, "Turn the selection a quarter anticlockwise") \
  /* Background category */                                                          \
  X(catSelectionBackground, "&Background")                                           \
  X(cmdSelectionBackgroundCenter, "&Centre")                                         \
  X(cmdSelectionBackgroundCenterHint, "Put the selection in the middle of the picture") \
  X(cmdSelectionBackgroundFit, "&Fit")                                               \
  X(cmdSelectionBackgroundFitHint, "Fit the selection into the picture")             \
  X(cmdSelectionBackgroundResize, "&Stretch")                                        \
  X(cmdSelectionBackgroundResizeHint, "Stretch the selection over the picture")      \
  X(cmdSelectionBackgroundTile, "&Tile")                                             \
  X(cmdSelectionBackgroundTileHint, "Tile the selection over the picture")           \
  X(cmdSelectionNib, "Use as &nib")                                                  \
  X(cmdSelectionNibHint, "Paint with the selection as the nib")                      \
  X(cmdSelectionAddAsFrame, "Add as &frame")                                         \
  X(cmdSelectionAddAsFrameHint, "Add the selection as a new frame")                  \
  X(cmdPaintClearPicture, "C&lear picture")                                          \
  X(cmdPaintClearPictureHint, "Clear the picture to the paper")                      \
  /* Animation category */                                                           \
  X(catAnimation, "&Animation")                                                      \
  /* Phases category */                                                              \
  X(catPhases, "&Phases")                                                            \
  X(cmdPhasesLoop, "&Loop")                                                          \
  X(cmdPhasesLoopHint, "Play the animation in a loop")                               \
  X(cmdPhasesIsHeading, "&Heading")                                                  \
  X(cmdPhasesIsHeadingHint, "The phases stand for directions")                       \
  X(cmdPhasesZeroAngle, "&Zero angle...")                                            \
  X(cmdPhasesZeroAngleHint, "Set the direction of the first phase")                  \
  X(cmdPhasesConvertToFrames, "Convert to &frames")                                  \
  X(cmdPhasesConvertToFramesHint, "Make the phases frames of one phase")             \
  /* Frames category */                                                              \
  X(catFrames, "&Frames")                                                            \
  X(cmdFramesConvertToPhases, "Convert to &phases")                                  \
  X(cmdFramesConvertToPhasesHint, "Make each frame a phase of its own")              \
  X(cmdAnimationHotSpot, "&Hot spot")                                                \
  X(cmdAnimationHotSpotHint, "Show and place the hot spot")                          \
  X(cmdAnimationSetMinimize, "&Crop to content")                                     \
  X(cmdAnimationSetMinimizeHint, "Cut away the transparent border of the frames")    \
  X(cmdAnimationSetDelay, "&Delay...")                                               \
  X(cmdAnimationSetDelayHint, "Set how long the frames show")                        \
  X(cmdAnimationSetHotSpot, "Set hot &spot...")                                      \
  X(cmdAnimationSetHotSpotHint, "Set the hot spot of the frames")                    \
  X(cmdAnimationBlend, "&Blend")                                                     \
  X(cmdAnimationBlendHint, "Blend the selected frames")                              \
  X(cmdAnimationGenerate, "&Generate...")                                            \
  X(cmdAnimationGenerateHint, "Make new frames from the selected ones")              \
  X(cmdAnimationReverse, "&Reverse")                                                 \
  X(cmdAnimationReverseHint, "Reverse the order of the selected items")              \
  X(cmdAnimationTransform, "&Transform...")                                          \
  X(cmdAnimationTransformHint, "Resize, rotate or flip the selected frames")         \
  /* Help category */                                                                \
  X(catHelp, "&Help")                                                                \
  X(cmdHelpHelpTopics, "&Help topics")                                               \
  X(cmdHelpHelpTopicsHint, "Show the help")                                          \
  X(cmdHelpF1, "&Context help")                                                      \
  X(cmdHelpF1Hint, "Show the help about the item under the cursor")                  \
  X(cmdHelpQuickStartGuide, "&Quick start")                                          \
  X(cmdHelpQuickStartGuideHint, "Open the quick start guide")                        \
  X(cmdHelpProgramTour, "Program &tour")                                             \
  X(cmdHelpProgramTourHint, "Open the program tour")                                 \
  X(cmdHelpActivityGuide, "&Activity guide")                                         \
  X(cmdHelpActivityGuideHint, "Open the activity guide")                             \
  X(cmdHelpReferenceGuide, "&Reference guide")                                       \
  X(cmdHelpReferenceGuideHint, "Open the reference guide")                           \
  X(cmdHelpLatestInfo, "&Latest information")                                        \
  X(cmdHelpLatestInfoHint, "Open the latest information")                            \
  X(cmdHelpAbout, "A&bout...")                                                       \
  X(cmdHelpAboutHint, "Show the program's version")                                  \
  /* Other category */                                                               \
  X(catOther, "&Other")                                                              \
  X(cmdOtherReloadSkin, "Reload &skin")                                              \
  X(cmdOtherReloadSkinHint, "Read the skin pictures again")                          \
  X(cmdOtherAltLayout, "&Alternate layout")                                          \
  X(cmdOtherAltLayoutHint, "Switch to the other tool box layout")                    \
  X(cmdOtherSnapshotWindow, "&Snapshot")                                             \
  X(cmdOtherSnapshotWindowHint, "Take a picture of a window")
// clang-format on

PICTAVO_TXT_COMMANDS(PICTAVO_TEXT_TABLE_DECLARE)

void InitializeTxtCommands();
// Swaps each string of the list with an empty temporary, which gives its memory back where a plain
// clear could keep it. The variables remain valid empty strings, so InitializeTxtCommands can fill
// them again; it starts from the table's fixed start values and not from where the last decoding
// ended.
void FinalizeTxtCommands();
