/*
 * Keeps the general texts in one list macro, where each X entry pairs a name with its wording. The
 * header expands the list with PICTAVO_TEXT_TABLE_DECLARE, and txt_consts.cpp passes the same list
 * to PICTAVO_TEXT_TABLE, so a new entry reaches both from one edit. The list is a single logical
 * line: each line but the last ends in a backslash, so an entry added at the end needs one on the
 * line before it. Notes inside must use the block form, because a line comment would swallow the
 * entries after it. A "%" in a wording marks a place for a value; txtNamedAsAnotherKind has three,
 * so rewording must keep their order.
 */
#pragma once
// The general texts: messages, captions, hints, labels, folder and file
// names. Filled by InitializeTextTables (text_tables.h); the list order is
// the decoding order, so new texts go at the end.
#include <string>

#include "foundation/texts/text_tables.h"

// clang-format off
#define PICTAVO_TXT_CONSTS(X)                                                       \
  /* Errors and the undo caption conjunction */                                     \
  X(ErrorTemplate, "An error occurred: %.")                                         \
  X(AndWord, "and")                                                                 \
  /* Program identity and files */                                                  \
  X(txtMainWindowClass, "Pictavo")                                                  \
  X(txtProgramName, "Pictavo")                                                      \
  X(txtDefaultConfigName, "Pictavo.cfg")                                            \
  X(txtHelpFileName, "index.htm")                                                   \
  X(txtDocumentExtension, ".pvx")                                                   \
  X(txtUntitled, "Untitled")                                                        \
  X(txtTitleTemplate, "Pictavo - %")                                                \
  X(txtPreviewModeWord, "Preview")                                                  \
  /* Sub-folders of the program and user folders */                                 \
  X(txtTexturesFolder, "Textures\\")                                                \
  X(txtNibPicturesFolder, "Nibs\\")                                                 \
  X(txtMotifsFolder, "Motifs\\")                                                    \
  X(txtStampsFolder, "Stamps\\")                                                    \
  X(txtConfigFolder, "Config\\")                                                    \
  X(txtHelpFolder, "Help\\")                                                        \
  X(txtImagesFolder, "Images\\")                                                    \
  X(txtSkinsFolder, "Skins\\")                                                      \
  X(txtUserPicturesFolder, "Pictavo\\")                                             \
  /* Clipboard */                                                                   \
  X(txtClipboardCannotOpen, "Cannot open the clipboard.")                           \
  X(txtClipboardCannotClose, "Cannot close the clipboard.")                         \
  X(txtImagesClipboardFormat, "Pictavo Images")                                     \
  X(txtImageClipboardFormat, "Pictavo Phases")                                      \
  X(txtPhaseClipboardFormat, "Pictavo Frames")                                      \
  X(txtSelectionClipboardFormat, "Pictavo Selection")                               \
  /* Pictures and files */                                                          \
  X(txtInvalidPicture, "The picture is not valid.")                                 \
  X(txtBitmapCreateError, "Cannot create a picture of this size.")                  \
  X(txtUnsupportedFormat, "This picture format is not supported: %.")               \
  X(txtLoadFormatError, "The file is damaged or not in a known format: %.")         \
  X(txtPictureTooLarge, "The picture is too large (%): a picture is at most 16384 x 16384 pixels.") \
  X(txtCannotSave, "Cannot save the file %.")                                       \
  X(txtNothingSelected, "Nothing is selected: %.")                                  \
  X(txtGIFError, "The GIF picture is damaged: %.")                                  \
  X(txtNoPictureMessage, "The file \"%\" holds no picture.")                        \
  X(txtOpenDialogTitle, "Open pictures")                                            \
  X(txtOnePictureTitle, "Edit picture - %")                                         \
  /* Open-dialog filter, in pairs of description and patterns */                    \
  X(txtOpenFilterAll, "All pictures")                                               \
  X(txtOpenFilterAllPatterns,                                                       \
    "*.pvx;*.qvf;*.imp;*.qvw;*.bmp;*.dib;*.jpg;*.jpeg;*.gif;*.ico;*.cur;*.wmf;"     \
    "*.emf;*.tga;*.ani;*.png")                                                      \
  X(txtOpenFilterDocuments, "Pictavo documents (*.pvx, *.qvf)")                     \
  X(txtOpenFilterDocumentsPatterns, "*.pvx;*.qvf")                                  \
  X(txtOpenFilterBitmaps, "Bitmaps (*.bmp, *.dib)")                                 \
  X(txtOpenFilterBitmapsPatterns, "*.bmp;*.dib")                                    \
  X(txtOpenFilterIcons, "Icons and cursors (*.ico, *.cur, *.ani)")                  \
  X(txtOpenFilterIconsPatterns, "*.ico;*.cur;*.ani")                                \
  X(txtOpenFilterWeb, "Web pictures (*.png, *.gif, *.jpg)")                         \
  X(txtOpenFilterWebPatterns, "*.png;*.gif;*.jpg;*.jpeg")                           \
  X(txtOpenFilterOther, "Other pictures (*.tga, *.wmf, *.emf, *.imp, *.qvw)")       \
  X(txtOpenFilterOtherPatterns, "*.tga;*.wmf;*.emf;*.imp;*.qvw")                    \
  X(txtOpenFilterAnyFile, "All files")                                              \
  X(txtOpenFilterAnyFilePatterns, "*.*")                                            \
  X(txtOpenFilterEnd, "")                                                           \
  /* Save-dialog filter, in pairs of description and patterns */                    \
  X(txtSaveFilterDocument, "Pictavo document (*.pvx)")                              \
  X(txtSaveFilterDocumentPatterns, "*.pvx")                                         \
  X(txtSaveFilterBitmap, "Bitmap (*.bmp)")                                          \
  X(txtSaveFilterBitmapPatterns, "*.bmp")                                           \
  X(txtSaveFilterPNG, "PNG picture (*.png)")                                        \
  X(txtSaveFilterPNGPatterns, "*.png")                                              \
  X(txtSaveFilterIcon, "Icon (*.ico)")                                              \
  X(txtSaveFilterIconPatterns, "*.ico")                                             \
  X(txtSaveFilterCursor, "Cursor (*.cur)")                                          \
  X(txtSaveFilterCursorPatterns, "*.cur")                                           \
  X(txtSaveFilterAnimatedCursor, "Animated cursor (*.ani)")                         \
  X(txtSaveFilterAnimatedCursorPatterns, "*.ani")                                   \
  X(txtSaveFilterEnd, "")                                                           \
  /* Undo captions of the document records and operations */                        \
  X(txtUndoSetupFrame, "frame set-up")                                              \
  X(txtUndoPaper, "paper")                                                          \
  X(txtUndoClearPicture, "clearing the picture")                                    \
  X(txtUndoPaint, "painting")                                                       \
  X(txtUndoHotSpot, "hot spot")                                                     \
  X(txtUndoDelay, "delay")                                                          \
  X(txtUndoDeleteFrames, "deleting frames")                                         \
  X(txtUndoDeletePhases, "deleting phases")                                         \
  X(txtUndoHeading, "heading")                                                      \
  X(txtUndoZeroAngle, "zero angle")                                                 \
  X(txtUndoLoop, "loop")                                                            \
  X(txtUndoInsertFrame, "inserting a frame")                                        \
  X(txtUndoMoveFrames, "moving frames")                                             \
  X(txtUndoPasteFrames, "pasting frames")                                           \
  X(txtUndoGenerateFrames, "generating frames")                                     \
  X(txtUndoInsertPhase, "inserting a phase")                                        \
  X(txtUndoMovePhases, "moving phases")                                             \
  X(txtUndoPastePhases, "pasting phases")                                           \
  X(txtUndoGeneratePhases, "generating phases")                                     \
  X(txtUndoPhasesToFrames, "converting phases to frames")                           \
  X(txtUndoFramesToPhases, "converting frames to phases")                           \
  X(txtUndoReversePhases, "reversing phases")                                       \
  X(txtUndoReverseFrames, "reversing frames")                                       \
  X(txtUndoMinimize, "cropping to content")                                         \
  X(txtUndoTransform, "transforming")                                               \
  X(txtUndoPendingStep, "drawing")                                                  \
  X(txtUndoSetSelection, "selecting")                                               \
  X(txtUndoDropSelection, "dropping the selection")                                 \
  X(txtUndoTransformSelection, "transforming the selection")                        \
  /* Progress captions: "%" receives the percentage */                              \
  X(txtProgressGenerate, "Generating frames (%)")                                   \
  X(txtProgressTransform, "Transforming frames (%)")                                \
  X(txtProgressMinimize, "Cropping frames (%)")                                     \
  X(txtProgressReverse, "Reversing (%)")                                            \
  /* Painter captions: the twelve media, then the nine effects */                   \
  X(txtPainterWaxCrayon, "Wax crayon")                                              \
  X(txtPainterQuorin, "Quorin")                                                     \
  X(txtPainterFeltBrush, "Felt brush")                                              \
  X(txtPainterFelt, "Felt pen")                                                     \
  X(txtPainterPencil, "Pencil")                                                     \
  X(txtPainterWaterColor, "Watercolour")                                            \
  X(txtPainterColorTubs, "Colour tubs")                                             \
  X(txtPainterAcrylic, "Acrylic")                                                   \
  X(txtPainterOilPastel, "Oil pastel")                                              \
  X(txtPainterChalk, "Chalk")                                                       \
  X(txtPainterCharcoal, "Charcoal")                                                 \
  X(txtPainterSpray, "Spray")                                                       \
  X(txtPainterDrawing, "Drawing")                                                   \
  X(txtPainterErase, "Eraser")                                                      \
  X(txtPainterColor, "Colouring")                                                   \
  X(txtPainterSmear, "Smear")                                                       \
  X(txtPainterLighten, "Lighten")                                                   \
  X(txtPainterDarken, "Darken")                                                     \
  X(txtPainterSoften, "Soften")                                                     \
  X(txtPainterSharpen, "Sharpen")                                                   \
  X(txtPainterEdges, "Edges")                                                       \
  /* Message boxes: titles, then the buttons in button order */                     \
  X(txtWarningTitle, "Warning")                                                     \
  X(txtErrorTitle, "Error")                                                         \
  X(txtInformationTitle, "Information")                                             \
  X(txtConfirmationTitle, "Confirm")                                                \
  X(txtButtonYes, "&Yes")                                                           \
  X(txtButtonNo, "&No")                                                             \
  X(txtButtonOK, "OK")                                                              \
  X(txtButtonCancel, "Cancel")                                                      \
  X(txtButtonAbort, "&Abort")                                                       \
  X(txtButtonRetry, "&Retry")                                                       \
  X(txtButtonIgnore, "&Ignore")                                                     \
  X(txtButtonAll, "&All")                                                           \
  X(txtButtonNoToAll, "N&o to all")                                                 \
  X(txtButtonYesToAll, "Yes to a&ll")                                               \
  X(txtButtonHelp, "&Help")                                                         \
  /* Key names of short-cut texts */                                                \
  X(txtKeyNone, "(none)")                                                           \
  X(txtKeyCtrl, "Ctrl")                                                             \
  X(txtKeyAlt, "Alt")                                                               \
  X(txtKeyShift, "Shift")                                                           \
  X(txtKeyEnter, "Enter")                                                           \
  X(txtKeyEsc, "Esc")                                                               \
  X(txtKeySpace, "Space")                                                           \
  X(txtKeyTab, "Tab")                                                               \
  X(txtKeyBackspace, "Backspace")                                                   \
  X(txtKeyPrintScreen, "PrintScreen")                                               \
  X(txtKeyInsert, "Insert")                                                         \
  X(txtKeyDelete, "Delete")                                                         \
  X(txtKeyLeft, "Left")                                                             \
  X(txtKeyRight, "Right")                                                           \
  X(txtKeyUp, "Up")                                                                 \
  X(txtKeyDown, "Down")                                                             \
  X(txtKeyHome, "Home")                                                             \
  X(txtKeyEnd, "End")                                                               \
  X(txtKeyPageUp, "PageUp")                                                         \
  X(txtKeyPageDown, "PageDown")                                                     \
  X(txtKeyPause, "Pause")                                                           \
  X(txtKeyNumPad, "Num")                                                            \
  X(txtKeyFunction, "F")                                                            \
  X(txtKeyCode, "Key ")                                                             \
  /* File dialogs with preview */                                                   \
  X(txtDialogLookIn, "Look &in:")                                                   \
  X(txtDialogFileName, "File &name:")                                               \
  X(txtDialogFileType, "Files of &type:")                                           \
  X(txtDialogOpen, "&Open")                                                         \
  X(txtDialogSave, "&Save")                                                         \
  X(txtDialogCancel, "Cancel")                                                      \
  X(txtDialogPreview, "Preview of %")                                               \
  /* Tool names, in the order the tools are made */                                 \
  X(txtToolFreeHandDots, "Dots")                                                    \
  X(txtToolFreeHandCurve, "Free hand")                                              \
  X(txtToolLineSingle, "Line")                                                      \
  X(txtToolLineRays, "Rays")                                                        \
  X(txtToolEllipseOutline, "Ellipse")                                               \
  X(txtToolEllipseFilled, "Filled ellipse")                                         \
  X(txtToolRectangleOutline, "Rectangle")                                           \
  X(txtToolRectangleFilled, "Filled rectangle")                                     \
  X(txtToolRegularPolygonSimple, "Regular polygon")                                 \
  X(txtToolRegularPolygonFilled, "Filled regular polygon")                          \
  X(txtToolStar, "Star")                                                            \
  X(txtToolStarFilled, "Filled star")                                               \
  X(txtToolSplineSimple, "Spline")                                                  \
  X(txtToolSplineClosed, "Closed spline")                                           \
  X(txtToolSplineFilled, "Filled spline")                                           \
  X(txtToolPolygonSimple, "Polyline")                                               \
  X(txtToolPolygonClosed, "Polygon")                                                \
  X(txtToolPolygonFilled, "Filled polygon")                                         \
  X(txtToolFillArea, "Fill")                                                        \
  X(txtToolFillReplace, "Replace colour")                                           \
  X(txtToolText, "Text")                                                            \
  X(txtToolSelection, "Selection")                                                  \
  X(txtToolStamp, "Stamp")                                                          \
  X(txtToolHotSpot, "Hot spot")                                                     \
  X(txtToolPickColor, "Pick colour")                                                \
  X(txtToolSymmetry, "Symmetry axes")                                               \
  X(txtToolPreview, "Preview")                                                      \
  /* Status-line labels of the tools */                                             \
  X(txtXLabel, "X: ")                                                               \
  X(txtYLabel, "Y: ")                                                               \
  X(txtWidthLabel, "Width: ")                                                       \
  X(txtHeightLabel, "Height: ")                                                     \
  X(txtRGBLabel, "RGB")                                                             \
  X(txtHSVLabel, "HSV")                                                             \
  X(txtTransparencyLabel, "Transparency")                                           \
  X(txtTransparentText, "transparent")                                              \
  /* Organiser */                                                                   \
  X(txtPhaseLabel, "Phase")                                                         \
  X(txtZeroAngleCaption, "Zero angle")                                              \
  X(txtDelayCaption, "Delay")                                                       \
  X(txtDelayPrompt, "Delay in milliseconds:")                                       \
  X(txtZeroAngleDialogCaption, "Zero angle")                                        \
  X(txtZeroAnglePrompt, "Angle of the first phase in degrees:")                     \
  /* Nib size hints: short and long, singular and plural; "%" is the size */        \
  X(txtNibSizeHintShort, "% pixel")                                                 \
  X(txtNibSizeHintShortPlural, "% pixels")                                          \
  X(txtNibSizeHintLong, "Nib size: % pixel")                                        \
  X(txtNibSizeHintLongPlural, "Nib size: % pixels")                                 \
  X(txtNibSizeLabel, "Size:")                                                       \
  X(txtTextLabel, "Text:")                                                          \
  /* Stamps */                                                                      \
  X(txtAllStamps, "(All stamps)")                                                   \
  X(txtUndoStamping, "stamping")                                                    \
  /* More save-dialog filter pairs, offered after the ones above */                 \
  X(txtSaveFilterGIF, "GIF picture (*.gif)")                                        \
  X(txtSaveFilterGIFPatterns, "*.gif")                                              \
  X(txtSaveFilterTGA, "Targa picture (*.tga)")                                      \
  X(txtSaveFilterTGAPatterns, "*.tga")                                              \
  X(txtSaveFilterJPEG, "JPEG picture (*.jpg, *.jpeg)")                              \
  X(txtSaveFilterJPEGPatterns, "*.jpg;*.jpeg")                                      \
  X(txtReplaceFilePrompt, "% already exists. Do you want to replace it?")             \
  /* Short-cut capture dialog */                                                    \
  X(txtShortCutFormCaption, "Define short-cut")                                     \
  X(txtShortCutFormLabel, "Press a key combination to add as a short-cut...")        \
  /* Factories */                                                                   \
  X(txtFactoryExists, "Factory with Id=\"%\" already exists.")                       \
  X(txtInvalidControlClass, "Invalid Control class \"%\" for \"%\"")                  \
  /* Selection tool */                                                              \
  X(txtSelectionModeDefine, "mark a rectangle")                                     \
  X(txtSelectionModeResize, "resize")                                               \
  X(txtSelectionModeRotate, "rotate")                                               \
  X(txtSelectionModeSkew, "skew")                                                   \
  X(txtSelectionDamaged, "The selection on the clipboard is damaged.")              \
  /* Text tool */                                                                   \
  X(txtUndoText, "writing text")                                                      \
  /* Opening files: what is wrong, naming the file */                               \
  X(txtFramesTooLarge, "The pictures of the file are too large together: more than % MB.") \
  X(txtOpenFileFailed, "Cannot open \"%\":")                                          \
  X(txtOpenFolder, "It is a folder, not a picture file.")                          \
  X(txtFileDamaged, "The file \"%\" is damaged; what could be read of it is open, and saving writes it as it is now:") \
  X(txtPictureCutShort, "The % picture is cut short: the part after the cut is missing.") \
  X(txtPictureCut, "The picture of % pixels was cut to 16384 x 16384, the largest a picture may be.") \
  X(txtJPegArithmetic, "Arithmetic-coded JPEG pictures are not supported.")          \
  X(txtJPegLossless, "Lossless JPEG pictures are not supported.")                    \
  X(txtJPegHierarchical, "Hierarchical JPEG pictures are not supported.")            \
  /* Docks and tool boxes */                                                         \
  X(txtDockThingNoControl, "TDockThing.Create (Control=nil)")                        \
  X(txtAssociationIdOutOfRange, "The tool-box association id % lies outside 0..15.") \
  X(txtAssociationBrushes, "Brushes")                                                \
  X(txtAssociationOrganizer, "Picture organizer")                                    \
  X(txtAssociationPalette, "Palette")                                                \
  X(txtAssociationStamps, "Stamps")                                                  \
  X(txtAssociationZoomSettings, "Zoom settings")                                     \
  X(txtAssociationText, "Text options")                                              \
  X(txtAssociationBump, "Paper texture options")                                     \
  X(txtAssociationMotif, "Motif options")                                            \
  /* File dialogs with the picture preview */                                        \
  X(txtFileDialogLookIn, "Look &in:")                                                \
  X(txtFileDialogFileName, "File &name:")                                            \
  X(txtFileDialogFileType, "Files of &type:")                                        \
  X(txtFileDialogOpen, "&Open")                                                      \
  X(txtFileDialogSave, "&Save")                                                      \
  X(txtFileDialogCancel, "Cancel")                                                   \
  X(txtFileDialogPreview, "&Preview: %")                                             \
  X(txtFileDialogCannotPreview, "cannot preview")                                    \
  X(txtProgressOpen, "Opening % (%)")                                                \
  /* Colour controls */                                                              \
  X(txtChooserRed, "R:")                                                             \
  X(txtChooserGreen, "G:")                                                           \
  X(txtChooserBlue, "B:")                                                            \
  X(txtChooserHue, "H:")                                                             \
  X(txtChooserSaturation, "S:")                                                      \
  X(txtChooserValue, "V:")                                                           \
  X(txtChooserClose, "Close")                                                        \
  X(txtDesignShapeNo, "Shape:")                                                      \
  X(txtDesignRandomShape, "New")                                                     \
  X(txtDesignLogoSize, "Size:")                                                      \
  /* Splash and About windows */                                                     \
  X(txtProgramDescription, "Painting for pictures, icons, cursors and animated cursors") \
  X(txtAboutCaption, "About Pictavo")                                                \
  /* Paper texture, motif and nib picture choosers */                                \
  X(txtNoTexture, "(No texture)")                                                    \
  X(txtNoMotif, "(No motif)")                                                        \
  X(txtChooserArrowHint, "Show the pictures")                                        \
  X(txtTextureOptions, "Texture options...")                                         \
  X(txtMotifOptions, "Motif options...")                                             \
  /* Hot spot dialog */                                                              \
  X(txtHotSpotCaption, "Hot Spot")                                                   \
  X(txtHotSpotX, "&X:")                                                              \
  X(txtHotSpotY, "&Y:")                                                              \
  X(txtHotSpotQuickSelect, "Quick select:")                                          \
  /* Generate and Transform dialogs */                                               \
  X(txtGenerateCaption, "Generate")                                                  \
  X(txtTransformCaption, "Transform")                                                \
  X(txtGenerateCount, "&Count:")                                                     \
  X(txtResizeAntialiasing, "&Anti-aliasing")                                         \
  X(txtResizeGroup, "Resize")                                                        \
  X(txtResizeWidth, "&Width:")                                                       \
  X(txtResizeHeight, "&Height:")                                                     \
  X(txtResizeProportional, "&Proportional")                                          \
  X(txtRotateGroup, "Rotate")                                                        \
  X(txtRotateAngle, "A&ngle:")                                                       \
  X(txtFlipGroup, "Flip")                                                            \
  X(txtFlipHorz, "Hori&zontally")                                                    \
  X(txtFlipVert, "&Vertically")                                                      \
  /* Tool box properties dialog */                                                   \
  X(txtToolBoxPropertiesCaption, "Tool Box Properties")                              \
  X(txtToolBoxTitle, "&Title:")                                                      \
  X(txtToolBoxTitleLeft, "Title on the left")                                        \
  X(txtToolBoxTitleTop, "Title at the top")                                          \
  X(txtToolBoxTitleRight, "Title on the right")                                      \
  X(txtToolBoxTitleBottom, "Title at the bottom")                                    \
  X(txtToolBoxTitleWhenFloat, "Title when &floating")                                \
  X(txtToolBoxTitleWhenDocked, "Title when &docked")                                 \
  X(txtToolBoxKind, "Kind:")                                                         \
  X(txtToolBoxHorizontal, "&Horizontal")                                             \
  X(txtToolBoxVertical, "&Vertical")                                                 \
  X(txtToolBoxSize, "Size:")                                                         \
  X(txtToolBoxAllowWidth, "Allow &width changing")                                   \
  X(txtToolBoxAllowHeight, "Allow h&eight changing")                                 \
  X(txtToolBoxExpand, "E&xpand when docked")                                         \
  X(txtToolBoxVisibility, "Visibility:")                                             \
  X(txtToolBoxVisible, "Vi&sible")                                                   \
  X(txtToolBoxLockedLabel, "Docking:")                                               \
  X(txtToolBoxLocked, "&Locked in place")                                            \
  X(txtToolBoxAssociation, "Group:")                                                 \
  X(txtToolBoxNoAssociation, "(none)")                                              \
  /* Opening files: an animation refused for the memory its frames would take */     \
  X(txtFramesNeedMemory, "The pictures of the file would need % MB of memory together, more than a file of its size may take.") \
  /* Pasting another program's picture */                                          \
  X(txtPastePictureFailed, "Cannot paste the % picture on the clipboard:")          \
  /* Opening files: what a file too short to hold its picture is said to be */      \
  X(txtFileEmpty, "the file is empty")                                              \
  X(txtFileEndsEarly, "the file ends before its picture does")                      \
  /* Opening files: a file whose name gives another kind than the one it holds */  \
  X(txtNamedAsAnotherKind, "it is %, not %; renamed to end in % it opens")           \
  /* Generate and Transform: new frames refused for the memory they would take */  \
  X(txtFramesMadeNeedMemory, "The new pictures would need % MB of memory together, more than half of this computer's memory.")
// clang-format on

PICTAVO_TXT_CONSTS(PICTAVO_TEXT_TABLE_DECLARE)

void InitializeTxtConsts();
// This name and InitializeTxtConsts are also arguments of PICTAVO_TEXT_TABLE in txt_consts.cpp, so
// renaming either one means changing both places; otherwise callers compile against a declaration
// that the table's source no longer names. Neither function takes an argument or returns a result,
// so a caller learns nothing from the call itself about whether it succeeded. The pair stands
// outside the list macro, so adding or rewording a text leaves these two declarations as they are.
void FinalizeTxtConsts();
