#pragma once
// TCommands: the holder of every user command. Its constructor builds the
// command category tree and registers each command in CommandList, in the
// order of the command list, with its id ("File|Open"), caption, hint, help
// topic, default short-cuts and flags. A command whose caption text is empty
// is optional: it is not made and its field stays nil; a category with an
// empty caption takes its whole sub-tree with it. Menus, buttons, the
// short-cut dispatcher and the configuration work on these commands.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/types.h"
#include "widgets/command.h"

class TCommandMenuItem;
class TFrame;
struct TImagesSelection;

// One item of a blend run: a new frame made from First and Second, inserted
// after First (as a new phase after First's phase when AsPhase).
struct TBlendItem {
  TFrame* First = nullptr;
  TFrame* Second = nullptr;
  bool AsPhase = false;
};
using TBlendList = std::vector<TBlendItem>;

class TCommands : public TObject {
 public:
  TCommands();
  ~TCommands() override;

  // True while one of "Selection|Selection", "Selection|Define" and
  // "Selection|Load" is switched on.
  bool SelectionCommandsOn = false;
  // The two "Shape|ReUse" entries of the main menu (not owned).
  TCommandMenuItem* SplineReUseMenuItem = nullptr;
  TCommandMenuItem* PolygonReUseMenuItem = nullptr;
  // Where a stamp was last dropped on the picture, in picture pixels.
  TRect StampDropRect{};

  int32_t SelectionModeHelpContext = 0;
  int32_t PreviewModeHelpContext = 0;
  int32_t SimpleLevelHelpContext = 0;
  int32_t JuniorLevelHelpContext = 0;
  int32_t AdvancedLevelHelpContext = 0;

  // One field per command (owned by CommandList); nil when not registered.
  TCommand *FileNew = nullptr, *FileOpen = nullptr, *FileSave = nullptr, *FileSaveAs = nullptr,
           *FileClose = nullptr, *FilePrint = nullptr, *FileSaveExit = nullptr, *FileExit = nullptr;
  TCommand *EditUndo = nullptr, *EditRedo = nullptr, *EditCut = nullptr, *EditCopy = nullptr,
           *EditPasteBefore = nullptr, *EditPasteAfter = nullptr, *EditInsertBefore = nullptr,
           *EditInsertAfter = nullptr, *EditDelete = nullptr, *EditSelectAll = nullptr;
  TCommand *ViewBrushes = nullptr, *ViewOrganizer = nullptr, *ViewPalette = nullptr, *ViewStamps = nullptr,
           *ViewZoomSettings = nullptr, *ViewDesigner = nullptr, *AnimationPaperProperties = nullptr;
  TCommand *GoToPrevFrame = nullptr, *GoToNextFrame = nullptr, *GoToPrevPhase = nullptr,
           *GoToNextPhase = nullptr, *GoToPrevImage = nullptr, *GoToNextImage = nullptr;
  TCommand *PlayBackward = nullptr, *PlayStop = nullptr, *PlayForward = nullptr, *PlayPreview = nullptr,
           *PlayBackgroundColor = nullptr, *PlayBackgroundPicture = nullptr;
  TCommand *OnionSkinNext = nullptr, *OnionSkinPrev = nullptr, *OnionSkinPrevTwo = nullptr,
           *OnionSkinToggle = nullptr;
  TCommand *ZoomNormal = nullptr, *Zoom50 = nullptr, *Zoom200 = nullptr, *Zoom400 = nullptr,
           *Zoom800 = nullptr, *Zoom1600 = nullptr, *ZoomIn = nullptr, *ZoomOut = nullptr,
           *ZoomToggle = nullptr, *ZoomGrid = nullptr, *ZoomTransparent = nullptr;
  TCommand *ColorHSV = nullptr, *ColorRGB = nullptr, *ColorPalette = nullptr, *ColorPickColor = nullptr;
  TCommand *Transparency0 = nullptr, *Transparency25 = nullptr, *Transparency50 = nullptr,
           *Transparency75 = nullptr;
  TCommand *PaintAntiAliasing = nullptr, *PaintClearPicture = nullptr;
  TCommand *MotifMotif = nullptr, *MotifColorize = nullptr, *MotifReset = nullptr;
  TCommand *BumpBump = nullptr, *BumpSoft = nullptr, *BumpNormal = nullptr, *BumpHard = nullptr;
  TCommand *SymmetryNone = nullptr, *SymmetryHorz = nullptr, *SymmetryVert = nullptr,
           *SymmetryHorzVert = nullptr, *SymmetrySetup = nullptr;
  TCommand *NibRound = nullptr, *NibSquare = nullptr, *NibBrush = nullptr, *NibRandom = nullptr,
           *NibSelection = nullptr, *NibFile = nullptr;
  TCommand* ShapeReUse = nullptr;
  TCommand *ShapeFreeHandDots = nullptr, *ShapeFreeHandCurve = nullptr, *ShapeFreeHandToggle = nullptr;
  TCommand *ShapeLineSingle = nullptr, *ShapeLineRays = nullptr, *ShapeLineToggle = nullptr;
  TCommand *ShapeEllipseOutline = nullptr, *ShapeEllipseFilled = nullptr, *ShapeEllipseToggle = nullptr;
  TCommand *ShapeRectangleOutline = nullptr, *ShapeRectangleFilled = nullptr, *ShapeRectangleToggle = nullptr;
  TCommand *ShapeRegularPolygonOutline = nullptr, *ShapeRegularPolygonFilled = nullptr,
           *ShapeRegularPolygonToggle = nullptr;
  TCommand *ShapeStarOutline = nullptr, *ShapeStarFilled = nullptr, *ShapeStarToggle = nullptr;
  TCommand *ShapeSplineSimple = nullptr, *ShapeSplineClosed = nullptr, *ShapeSplineFilled = nullptr,
           *ShapeSplineToggle = nullptr;
  TCommand *ShapePolygonSimple = nullptr, *ShapePolygonClosed = nullptr, *ShapePolygonFilled = nullptr,
           *ShapePolygonToggle = nullptr;
  TCommand *ShapeFillFillArea = nullptr, *ShapeFillReplace = nullptr, *ShapeFillToggle = nullptr;
  TCommand *ShapeText = nullptr, *ShapeTextWrite = nullptr;
  TCommand *ShapeTextFontBold = nullptr, *ShapeTextFontItalic = nullptr, *ShapeTextFontUnderline = nullptr;
  TCommand *ShapeTextAlignLeft = nullptr, *ShapeTextAlignMiddle = nullptr, *ShapeTextAlignRight = nullptr,
           *ShapeTextAlignJustify = nullptr;
  TCommand *StampBrowser = nullptr, *StampSpacing = nullptr, *StampShuffle = nullptr, *StampStamp = nullptr,
           *StampSelection = nullptr;
  TCommand *StampBackgroundCenter = nullptr, *StampBackgroundFit = nullptr, *StampBackgroundResize = nullptr,
           *StampBackgroundTile = nullptr;
  TCommand *SelectionSelection = nullptr, *SelectionDefine = nullptr, *SelectionLoad = nullptr,
           *SelectionSave = nullptr, *SelectionTransparent = nullptr, *SelectionNib = nullptr,
           *SelectionAddAsFrame = nullptr;
  TCommand *SelectionModifyRestore = nullptr, *SelectionModifyResize = nullptr,
           *SelectionModifyRotate = nullptr, *SelectionModifySkew = nullptr;
  TCommand *SelectionTransformFlipHorz = nullptr, *SelectionTransformFlipVert = nullptr,
           *SelectionTransformStretch50 = nullptr, *SelectionTransformExpand200 = nullptr,
           *SelectionTransformRotate90 = nullptr, *SelectionTransformRotate180 = nullptr,
           *SelectionTransformRotate270 = nullptr;
  TCommand *SelectionBackgroundCenter = nullptr, *SelectionBackgroundFit = nullptr,
           *SelectionBackgroundResize = nullptr, *SelectionBackgroundTile = nullptr;
  TCommand *BrushFelt = nullptr, *BrushFeltBrush = nullptr, *BrushPencil = nullptr,
           *BrushWaterColor = nullptr, *BrushColorTubs = nullptr, *BrushQuorin = nullptr,
           *BrushAcrylic = nullptr, *BrushWaxCrayon = nullptr, *BrushOilPastel = nullptr,
           *BrushChalk = nullptr, *BrushCharcoal = nullptr, *BrushSpray = nullptr;
  TCommand *BrushEffectDrawing = nullptr, *BrushEffectErase = nullptr, *BrushEffectColor = nullptr,
           *BrushEffectSmear = nullptr, *BrushEffectLighten = nullptr, *BrushEffectDarken = nullptr,
           *BrushEffectSoften = nullptr, *BrushEffectSharpen = nullptr, *BrushEffectEdges = nullptr;
  TCommand *AnimationHotSpot = nullptr, *AnimationSetMinimize = nullptr, *AnimationSetDelay = nullptr,
           *AnimationSetHotSpot = nullptr, *AnimationBlend = nullptr, *AnimationGenerate = nullptr,
           *AnimationReverse = nullptr, *AnimationTransform = nullptr;
  TCommand *PhasesLoop = nullptr, *PhasesIsHeading = nullptr, *PhasesZeroAngle = nullptr,
           *PhasesConvertToFrames = nullptr, *FramesConvertToPhases = nullptr;
  TCommand *HelpHelpTopics = nullptr, *HelpF1 = nullptr, *HelpQuickStartGuide = nullptr,
           *HelpProgramTour = nullptr, *HelpActivityGuide = nullptr, *HelpReferenceGuide = nullptr,
           *HelpLatestInfo = nullptr, *HelpAbout = nullptr;
  TCommand *OtherReloadSkin = nullptr, *OtherAltLayout = nullptr, *OtherSnapshotWindow = nullptr;

  // Refreshes the two paste commands, so that they follow the clipboard.
  void ClipboardChanged(TObject* sender);
  // Recomputes SelectionCommandsOn when a command was switched on or off.
  void CommandListChanged(TObject* sender, int32_t flags);

  // Every command's OnExecute and OnUpdate. They run the routines that the
  // command's family installed for it with Route; a command without one does
  // nothing and keeps its state.
  void CommandExecute(TCommand* command, TObject* sender);
  void CommandUpdate(TCommand* command);

  using TExecuteRoutine = std::function<void(TCommand* command, TObject* sender)>;
  using TUpdateRoutine = std::function<void(TCommand* command)>;
  // Installs the routines of one command (nil commands are skipped, as an
  // optional command may not exist).
  void Route(TCommand* command, TExecuteRoutine execute, TUpdateRoutine update = {});

  // Routines several commands share (shared_command_routines.cpp,
  // apply_paper_properties.cpp).
  // What an organiser command acts on: decided by the control the command was
  // invoked for, else the focused one, and the selections of Images.
  void GetTargetRange(TCommand* command, TImagesSelection& range);
  // Inserts one blended frame per item, in one update of Images.
  void InsertBlendFrames(const TBlendList& list);
  // Runs the paper properties dialog for Frames and applies it.
  void ApplyPaperProperties(const std::vector<TFrame*>& frames);
  // Asks for a delay (absolute or percent) and sets it on Frames.
  void SetDelay(const std::vector<TFrame*>& frames);
  // Runs the hot spot dialog for Frames and applies it.
  void SetHotSpot(const std::vector<TFrame*>& frames);

 private:
  void Initialize();
  void FileInitialize(TCommandCategory* category);
  void EditInitialize(TCommandCategory* category);
  void ViewInitialize(TCommandCategory* category);
  void ViewDesignerInitialize(TCommandCategory* category);
  void ViewColorModelInitialize(TCommandCategory* category);
  void ViewOnionSkinInitialize(TCommandCategory* category);
  void ViewZoomInitialize(TCommandCategory* category);
  void ViewGoToInitialize(TCommandCategory* category);
  void ViewPlayInitialize(TCommandCategory* category);
  void ViewPlayBackgroundInitialize(TCommandCategory* category);
  void PaintInitialize(TCommandCategory* category);
  void PaintPickColorInitialize(TCommandCategory* category);
  void PaintTransparencyInitialize(TCommandCategory* category);
  void PaintMotifInitialize(TCommandCategory* category);
  void PaintBumpInitialize(TCommandCategory* category);
  void PaintSymmetryInitialize(TCommandCategory* category);
  void PaintNibInitialize(TCommandCategory* category);
  void PaintBrushInitialize(TCommandCategory* category);
  void PaintBrushEffectInitialize(TCommandCategory* category);
  void PaintShapeInitialize(TCommandCategory* category);
  void PaintShapeFreeHandInitialize(TCommandCategory* category);
  void PaintShapeLineInitialize(TCommandCategory* category);
  void PaintShapeEllipseInitialize(TCommandCategory* category);
  void PaintShapeRectangleInitialize(TCommandCategory* category);
  void PaintShapeRegularPolygonInitialize(TCommandCategory* category);
  void PaintShapeStarInitialize(TCommandCategory* category);
  void PaintShapeSplineInitialize(TCommandCategory* category);
  void PaintShapePolygonInitialize(TCommandCategory* category);
  void PaintShapeFillInitialize(TCommandCategory* category);
  void PaintShapeTextInitialize(TCommandCategory* category);
  void PaintShapeTextFontInitialize(TCommandCategory* category);
  void PaintShapeTextAlignInitialize(TCommandCategory* category);
  void PaintStampInitialize(TCommandCategory* category);
  void PaintStampBackgroundInitialize(TCommandCategory* category);
  void PaintSelectionInitialize(TCommandCategory* category);
  void PaintSelectionModifyInitialize(TCommandCategory* category);
  void PaintSelectionTransformInitialize(TCommandCategory* category);
  void PaintSelectionBackgroundInitialize(TCommandCategory* category);
  void AnimationInitialize(TCommandCategory* category);
  void AnimationPhasesInitialize(TCommandCategory* category);
  void AnimationFramesInitialize(TCommandCategory* category);
  void HelpInitialize(TCommandCategory* category);
  void OtherInitialize(TCommandCategory* category);

  // Registers one command and stores it in Field; an optional command with an
  // empty caption is left out. WithUpdate false: the command has no update
  // routine and stays enabled.
  TCommand* Add(TCommand* TCommands::*field, TCommandCategory* category, const std::string& id,
                const std::string& caption, const std::string& hint, const std::string& helpTopic,
                const TCommandShortCutsArray& shortCuts, bool optional = false, bool withUpdate = true);
  // Asks each command family to install its routines (command_families.h).
  void InstallRoutines();

  struct TRoutines {
    TExecuteRoutine Execute;
    TUpdateRoutine Update;
  };
  std::unordered_map<TCommand*, TRoutines> Routines;
};

extern TCommands* CommandSet;
// The category of "View|Designer"; nil when its caption text is empty. The
// main form frees it when it goes.
extern TCommandCategory* DesignerCategory;

// Makes CommandSet (after the command list, the help registry and the
// clipboard exist); the finalisation frees it.
void InitializeCommandSet();
void FinalizeCommandSet();
