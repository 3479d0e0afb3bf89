/*
 * Builds the tree of commands and links commands to the routines that carry them out. The
 * constructor makes categories and commands from text constants, lets the command families fill
 * the Routines map, and last hooks the clipboard and the command list. A command calls back into
 * CommandExecute or CommandUpdate, which look up its routine by the command pointer. The texts
 * decide how large the tree gets: an optional category or command with an empty caption is not
 * made, so code that uses one has to allow for nil.
 */
#include "shell/commands.h"

#include "foundation/clipboard.h"
#include "foundation/error_messages.h"
#include "foundation/help.h"
#include "foundation/texts/txt_commands.h"
#include "shell/command_families.h"

// Still nil while the constructor runs, so the family installers have to work on the set passed to
// them. While the destructor runs it still points at the set being destroyed.
TCommands* CommandSet = nullptr;
// Filled in by ViewInitialize as a side effect of building the tree. It is nil before that and
// when catDesigner is empty, so a reader has to test it.
TCommandCategory* DesignerCategory = nullptr;

namespace {
// Short-cut codes: the virtual key, plus Shift $2000, Ctrl $4000, Alt $8000.
constexpr TShortCut Shift = 0x2000, Ctrl = 0x4000, Alt = 0x8000;
// The function key Fn.
constexpr TShortCut FKey(int n) { return static_cast<TShortCut>(0x6F + n); }

// A category, or nil when Optional and its caption text is empty.
TCommandCategory* MakeCategory(TCommandCategory* parent, const std::string& caption, bool optional) {
  // Both conditions count: a category that is not optional is made even without a caption, because
  // its callers pass the result on untested. The callers that pass true test for nil before they
  // fill the category.
  if (optional && caption.empty()) return nullptr;
  // The parent given here is what places the category in the tree. Apart from DesignerCategory, no
  // pointer to a category is kept once the tree is built.
  return new TCommandCategory(parent, caption);
}

// A caption template with its placeholder dropped (and the punctuation or
// space right before it).
std::string TemplateCaption(const std::string& text) { return FormatText(text, std::string()); }
}  // namespace

// The order of the steps matters. Initialize must come before InstallRoutines, because Route uses
// the command pointers as keys and drops nil ones. The clipboard is hooked after that, so its
// first call finds the paste commands and their routines in place. CommandList must exist
// beforehand, since it is used without a test; Clipboard may be nil.
TCommands::TCommands() {
  // These topics describe modes and levels rather than single commands, so the results are kept in
  // fields instead of going through Add.
  SelectionModeHelpContext = RegisterHelpTopic("SinglePicture\\SelectingItems\\SelectionMode\\index.htm");
  PreviewModeHelpContext = RegisterHelpTopic("ImagesAnimations\\PreviewMode\\index.htm");
  SimpleLevelHelpContext = RegisterHelpTopic("Customizing\\SimpleLevel\\index.htm");
  JuniorLevelHelpContext = RegisterHelpTopic("Customizing\\JuniorLevel\\Index.htm");
  AdvancedLevelHelpContext = RegisterHelpTopic("Customizing\\advancedlevel.htm");
  {
    // Initialize opens a scope on the same Changes object, so the two nest and this one closes
    // last. The braces end it before the routines are installed.
    TUpdateScope bracket(*CommandList->Changes);
    Initialize();
  }
  // Without this step the commands would exist but do nothing: CommandExecute would find no entry
  // in Routines and return.
  InstallRoutines();
  // OnChange is a single slot, so this replaces a handler set earlier. If Clipboard is nil at this
  // moment, nothing here hooks it later.
  if (Clipboard) Clipboard->OnChange = MakeMethod(this, &TCommands::ClipboardChanged);
  CommandList->Changes->AddChangeHandler(MakeMethod(this, &TCommands::CommandListChanged));
  // The handler was added after the tree was built and so missed that phase. This direct call
  // gives SelectionCommandsOn its starting value; flags without ccIsOn would make it return at
  // once.
  CommandListChanged(this, ccIsOn);
}

// Unhooks the two handlers that carry this object's address. The commands carry it too, through
// their execute and update events, so none of them may be run or updated once the set is gone.
TCommands::~TCommands() {
  // CommandList may already be gone, and then there is nothing to unhook. The handler must be
  // formed from the same object and method as in the constructor, or the removal would not match
  // it.
  if (CommandList)
    CommandList->Changes->RemoveChangeHandler(MakeMethod(this, &TCommands::CommandListChanged));
  // Another object may have taken over the slot in the meantime. The comparison leaves such a
  // handler alone and clears the slot only while it still holds ours.
  if (Clipboard && Clipboard->OnChange == MakeMethod(this, &TCommands::ClipboardChanged))
    Clipboard->OnChange = {};
}

// Has the two paste commands updated when the clipboard changes; their update event leads to
// CommandUpdate and from there to the routines routed for them.
void TCommands::ClipboardChanged(TObject*) {
  if (!CommandList) return;
  // One scope spans both updates, so the pair is bracketed as a single change to the command list.
  TUpdateScope bracket(*CommandList->Changes);
  if (EditPasteBefore) EditPasteBefore->Update();
  if (EditPasteAfter) EditPasteAfter->Update();
}

// Keeps SelectionCommandsOn in step with the commands' on states. Flags is a set of bits, and a
// notice without ccIsOn reports no change of an on state, so the old value still holds.
void TCommands::CommandListChanged(TObject*, int32_t flags) {
  if ((flags & ccIsOn) == 0) return;
  // A command that was not made counts as off. The value is worked out afresh from all three, so
  // it does not matter which one changed: with Define on and the others off it is true, and it
  // turns false when Define goes off as well.
  SelectionCommandsOn = (SelectionSelection && SelectionSelection->IsOn()) ||
                        (SelectionDefine && SelectionDefine->IsOn()) ||
                        (SelectionLoad && SelectionLoad->IsOn());
}

// The execute handler shared by the commands that Add makes; the command passed in decides which
// routine runs. One without an entry, or routed with an empty Execute, does nothing.
void TCommands::CommandExecute(TCommand* command, TObject* sender) {
  // Uses find and not the index operator, which would insert an empty entry for an unrouted
  // command.
  auto found = Routines.find(command);
  if (found != Routines.end() && found->second.Execute) found->second.Execute(command, sender);
}

// The same lookup for updates. A command may be routed with an execute routine alone; its state is
// then left untouched here.
void TCommands::CommandUpdate(TCommand* command) {
  auto found = Routines.find(command);
  if (found != Routines.end() && found->second.Update) found->second.Update(command);
}

// Stores the routines under the command's pointer. Routing a command again replaces both routines,
// so a call meant to change one of them has to pass the other as well.
void TCommands::Route(TCommand* command, TExecuteRoutine execute, TUpdateRoutine update) {
  // Optional commands without a caption are nil. Skipping them here spares the installers a test
  // for each, and keeps nil from becoming a key that all left-out commands would share.
  if (!command) return;
  Routines[command] = TRoutines{std::move(execute), std::move(update)};
}

// The order would count only if two families routed the same command, and then the later one wins.
// A new family has to be called here, or its commands stay without effect.
void TCommands::InstallRoutines() {
  InstallFileEditRoutines(*this);
  InstallViewRoutines(*this);
  InstallPaintRoutines(*this);
  InstallShapeTextRoutines(*this);
  InstallStampSelectionRoutines(*this);
  InstallAnimationRoutines(*this);
  InstallHelpOtherRoutines(*this);
}

// Makes one command, stores it in the member that field selects and returns it. Field is a pointer
// to member, so one function serves all the command fields: Add(&TCommands::FileNew, ...) ends in
// this->FileNew = command.
TCommand* TCommands::Add(TCommand* TCommands::*field, TCommandCategory* category, const std::string& id,
                         const std::string& caption, const std::string& hint, const std::string& helpTopic,
                         const TCommandShortCutsArray& shortCuts, bool optional, bool withUpdate) {
  // For a left-out command the field is not written and the caller gets nil. A call that uses the
  // result directly, such as ->Repeat for "Edit|Undo", must therefore not pass true for optional.
  if (optional && caption.empty()) return nullptr;
  // Stays empty when withUpdate is false, so such a command has no event that leads to
  // CommandUpdate.
  TCommandUpdateEvent update;
  if (withUpdate) update = MakeMethod(this, &TCommands::CommandUpdate);
  // Every command gets the same execute handler and identifies itself by passing its own pointer,
  // which is the key Route stored.
  auto* command = new TCommand(category, id, caption, hint, helpTopic, shortCuts,
                               MakeMethod(this, &TCommands::CommandExecute), update);
  // Stored as well as returned: installers and handlers reach the command through the field, while
  // the building code uses the result to set extras in the same statement.
  this->*field = command;
  return command;
}

// ---- The tree ----

void TCommands::Initialize() {
  TUpdateScope bracket(*CommandList->Changes);
  // All seven root categories are made before the first is filled, so their order of creation does
  // not depend on the calls below. The first four are fixed and filled without a test; the last
  // three may be nil.
  TCommandCategory* file = MakeCategory(RootCommandCategory, catFile, false);
  TCommandCategory* edit = MakeCategory(RootCommandCategory, catEdit, false);
  TCommandCategory* view = MakeCategory(RootCommandCategory, catView, false);
  TCommandCategory* paint = MakeCategory(RootCommandCategory, catPaint, false);
  TCommandCategory* animation = MakeCategory(RootCommandCategory, catAnimation, true);
  TCommandCategory* help = MakeCategory(RootCommandCategory, catHelp, true);
  TCommandCategory* other = MakeCategory(RootCommandCategory, catOther, true);
  FileInitialize(file);
  EditInitialize(edit);
  ViewInitialize(view);
  PaintInitialize(paint);
  // A left-out category takes its whole branch with it: the function is not called, so even
  // commands with captions of their own are not made and their fields are not set.
  if (animation) AnimationInitialize(animation);
  if (help) HelpInitialize(help);
  if (other) OtherInitialize(other);
}

// A shortcut is a key code with the modifier bits or'ed in: Ctrl | 'N' is 0x4000 | 0x4E = 0x404E.
// Letters must be capitals, whose character codes equal the virtual key codes. A small 'n' would
// be 0x6E, which is the decimal point of the numeric keypad.
void TCommands::FileInitialize(TCommandCategory* c) {
  Add(&TCommands::FileNew, c, "File|New", cmdFileNew, cmdFileNewHint, "Commands\\New.htm", {Ctrl | 'N'});
  // FKey(3) is 0x6F + 3 = 0x72, the code VK_F3. A list may hold several codes for one command.
  Add(&TCommands::FileOpen, c, "File|Open", cmdFileOpen, cmdFileOpenHint, "Commands\\Open.htm",
      {Ctrl | 'O', FKey(3)});
  Add(&TCommands::FileSave, c, "File|Save", cmdFileSave, cmdFileSaveHint, "Commands\\Save.htm",
      {Ctrl | 'S', FKey(2)});
  // Alt+F2 is 0x8000 | 0x71 = 0x8071, a code also given to "Selection|Save". A change of the key
  // here has to take that pairing into account.
  Add(&TCommands::FileSaveAs, c, "File|SaveAs", cmdFileSaveAs, cmdFileSaveAsHint, "Commands\\SaveAs.htm",
      {Alt | FKey(2)});
  Add(&TCommands::FileClose, c, "File|Close", cmdFileClose, cmdFileCloseHint, "Commands\\Close.htm",
      {Ctrl | FKey(4), Alt | FKey(3)});
  Add(&TCommands::FilePrint, c, "File|Print", cmdFilePrint, cmdFilePrintHint, "Commands\\Print.htm",
      {Ctrl | 'P'});
  Add(&TCommands::FileSaveExit, c, "File|SaveExit", cmdFileSaveExit, cmdFileSaveExitHint, "", {FKey(12)});
  Add(&TCommands::FileExit, c, "File|Exit", cmdFileExit, cmdFileExitHint, "Commands\\Exit.htm", {Alt | 'X'});
}

void TCommands::EditInitialize(TCommandCategory* c) {
  const std::string paste = "Commands\\Paste.htm";
  // The text constant is a format template, so passing it to Add as it is would leave the raw
  // placeholder in the caption. Repeat is set on the returned pointer without a test, so this
  // command has to be made in every case.
  Add(&TCommands::EditUndo, c, "Edit|Undo", TemplateCaption(cmdEditUndo), cmdEditUndoHint,
      "Commands\\Undo.htm", {Ctrl | 'Z', Alt | VK_BACK})
      ->Repeat = true;
  // Two of the keys are those of Undo with the Shift bit added: 0x405A becomes 0x605A, and
  // Alt+Backspace, 0x8008, becomes 0xA008. Shift+Backspace, 0x2008, comes on top.
  Add(&TCommands::EditRedo, c, "Edit|Redo", TemplateCaption(cmdEditRedo), cmdEditRedoHint,
      "Commands\\Redo.htm", {Ctrl | Shift | 'Z', Shift | VK_BACK, Shift | Alt | VK_BACK})
      ->Repeat = true;
  // Shift+Delete cuts, while Delete alone is "Edit|Delete". The codes 0x202E and 0x2E differ just
  // in the Shift bit, so they do not collide.
  Add(&TCommands::EditCut, c, "Edit|Cut", cmdEditCut, cmdEditCutHint, "Commands\\Cut.htm",
      {Ctrl | 'X', Shift | VK_DELETE});
  Add(&TCommands::EditCopy, c, "Edit|Copy", cmdEditCopy, cmdEditCopyHint, "Commands\\Copy.htm",
      {Ctrl | 'C', Ctrl | VK_INSERT});
  // Has no key of its own: Ctrl+V and Shift+Insert both go to "Edit|PasteAfter", so pasting from
  // the keyboard runs that command.
  Add(&TCommands::EditPasteBefore, c, "Edit|PasteBefore", cmdEditPasteBefore, cmdEditPasteBeforeHint, paste,
      {});
  Add(&TCommands::EditPasteAfter, c, "Edit|PasteAfter", cmdEditPasteAfter, cmdEditPasteAfterHint, paste,
      {Ctrl | 'V', Shift | VK_INSERT});
  // The two insert commands share one hint.
  Add(&TCommands::EditInsertBefore, c, "Edit|InsertBefore", cmdEditInsertBefore, cmdEditInsertBeforeHint,
      "Commands\\InsertBefore.htm", {}, true);
  // The Insert key serves three commands by its modifiers: alone it is this one (0x2D), with Shift
  // "Edit|PasteAfter" (0x202D) and with Ctrl "Edit|Copy" (0x402D).
  Add(&TCommands::EditInsertAfter, c, "Edit|InsertAfter", cmdEditInsertAfter, cmdEditInsertBeforeHint,
      "Commands\\InsertAfter.htm", {VK_INSERT}, true);
  Add(&TCommands::EditDelete, c, "Edit|Delete", cmdEditDelete, cmdEditDeleteHint, "Commands\\Delete.htm",
      {VK_DELETE}, true);
  Add(&TCommands::EditSelectAll, c, "Edit|SelectAll", cmdEditSelectAll, cmdEditSelectAllHint,
      "Commands\\SelectAll.htm", {Ctrl | 'A'}, true);
}

// Holds more than the "View|" commands: the color model, onion skin, zoom, go-to and play groups
// hang below it. An id names the family of a command, not its place in the tree, which comes from
// the category argument alone.
void TCommands::ViewInitialize(TCommandCategory* c) {
  Add(&TCommands::ViewBrushes, c, "View|Brushes", cmdViewBrushes, cmdViewBrushesHint, "Commands\\Brushes.htm",
      {FKey(5)}, true);
  Add(&TCommands::ViewOrganizer, c, "View|Organizer", cmdViewOrganizer, cmdViewOrganizerHint,
      "Commands\\Organizer.htm", {FKey(4)}, true);
  Add(&TCommands::ViewPalette, c, "View|Palette", cmdViewPalette, cmdViewPaletteHint, "Commands\\Palette.htm",
      {FKey(7)}, true);
  Add(&TCommands::ViewStamps, c, "View|Stamps", cmdViewStamps, cmdViewStampsHint,
      "Commands\\StampBrowser.htm", {FKey(11)}, true);
  Add(&TCommands::ViewZoomSettings, c, "View|ZoomSettings", cmdViewZoomSettings, cmdViewZoomSettingsHint,
      "Commands\\ZoomSettings.htm", {FKey(8)}, true);
  // Made under View in spite of its id, so it does not depend on the Animation category, which is
  // missing when catAnimation is empty.
  Add(&TCommands::AnimationPaperProperties, c, "Animation|PaperProperties", cmdAnimationPaperProperties,
      cmdAnimationPaperPropertiesHint, "Commands\\PaperProperties.htm", {Alt | 'P'}, true);
  // The other subcategories are held in locals; this one goes to the global so that code outside
  // this function can reach it.
  DesignerCategory = MakeCategory(c, catDesigner, true);
  TCommandCategory* colorModel = MakeCategory(c, catColorModel, true);
  TCommandCategory* onionSkin = MakeCategory(c, catOnionSkin, true);
  TCommandCategory* zoom = MakeCategory(c, catZoom, true);
  TCommandCategory* goTo = MakeCategory(c, catGoTo, true);
  // Filling starts once all five categories have been made or left out. Leaving out GoTo drops the
  // play commands too, since they are built below it.
  if (DesignerCategory) ViewDesignerInitialize(DesignerCategory);
  if (colorModel) ViewColorModelInitialize(colorModel);
  if (onionSkin) ViewOnionSkinInitialize(onionSkin);
  if (zoom) ViewZoomInitialize(zoom);
  if (goTo) ViewGoToInitialize(goTo);
}

// The result of Add is used without a test, so the command must not be made optional. It is left
// out through an empty catDesigner, in which case this function is not called.
void TCommands::ViewDesignerInitialize(TCommandCategory* c) {
  Add(&TCommands::ViewDesigner, c, "View|Designer", cmdViewDesigner, cmdViewDesignerHint, "",
      {Ctrl | Alt | VK_SPACE})
      ->SetFixed(true);
}

// "Color|PickColor" has the same id prefix but is made under Paint, in PaintPickColorInitialize.
void TCommands::ViewColorModelInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\ColorsAndTransparencies\\ColorModels\\index.htm";
  Add(&TCommands::ColorHSV, c, "Color|HSV", cmdColorHSV, cmdColorHSVHint, topic, {});
  Add(&TCommands::ColorRGB, c, "Color|RGB", cmdColorRGB, cmdColorRGBHint, topic, {});
  Add(&TCommands::ColorPalette, c, "Color|Palette", cmdColorPalette, cmdColorPaletteHint, topic, {});
}

void TCommands::ViewOnionSkinInitialize(TCommandCategory* c) {
  const std::string topic = "Commands\\OnionSkin.htm";
  Add(&TCommands::OnionSkinPrev, c, "OnionSkin|Prev", cmdOnionSkinPrev, cmdOnionSkinPrevHint, topic, {});
  Add(&TCommands::OnionSkinPrevTwo, c, "OnionSkin|PrevTwo", cmdOnionSkinPrevTwo, cmdOnionSkinPrevTwoHint,
      topic, {});
  Add(&TCommands::OnionSkinNext, c, "OnionSkin|Next", cmdOnionSkinNext, cmdOnionSkinNextHint, topic, {});
  Add(&TCommands::OnionSkinToggle, c, "OnionSkin|Toggle", cmdOnionSkinToggle, cmdOnionSkinToggleHint, topic,
      {});
}

void TCommands::ViewZoomInitialize(TCommandCategory* c) {
  const std::string topic = "Commands\\ZoomSettings.htm";
  Add(&TCommands::ZoomNormal, c, "Zoom|Normal", cmdZoomNormal, cmdZoomNormalHint, topic, {});
  Add(&TCommands::Zoom50, c, "Zoom|50", cmdZoom50, cmdZoom50Hint, topic, {});
  Add(&TCommands::Zoom200, c, "Zoom|200", cmdZoom200, cmdZoom200Hint, topic, {});
  Add(&TCommands::Zoom400, c, "Zoom|400", cmdZoom400, cmdZoom400Hint, topic, {});
  Add(&TCommands::Zoom800, c, "Zoom|800", cmdZoom800, cmdZoom800Hint, topic, {});
  Add(&TCommands::Zoom1600, c, "Zoom|1600", cmdZoom1600, cmdZoom1600Hint, topic, {});
  // VK_ADD is the plus of the numeric keypad, not the one in the main row. The Ctrl bit is
  // essential: VK_ADD alone belongs to "Selection|Transform|Expand200". Likewise Ctrl+Q zooms out,
  // while Q alone is "GoTo|PrevPhase".
  Add(&TCommands::ZoomIn, c, "Zoom|In", cmdZoomIn, cmdZoomInHint, topic, {Ctrl | 'W', Ctrl | VK_ADD});
  Add(&TCommands::ZoomOut, c, "Zoom|Out", cmdZoomOut, cmdZoomOutHint, topic,
      {Ctrl | 'Q', Ctrl | VK_SUBTRACT});
  Add(&TCommands::ZoomToggle, c, "Zoom|Toggle", cmdZoomToggle, cmdZoomToggleHint, topic,
      {Ctrl | VK_MULTIPLY});
  // Grid and transparent-pixel marks share their key on purpose.
  Add(&TCommands::ZoomGrid, c, "Zoom|Grid", cmdZoomGrid, cmdZoomGridHint, topic, {Ctrl | VK_DIVIDE});
  // Both commands hold 0x4000 | 0x6F = 0x406F. Alt+F2 is the other code in this tree that two
  // commands hold, but there a priority is set, and here neither command gets one.
  Add(&TCommands::ZoomTransparent, c, "Zoom|Transparent", cmdZoomTransparent, cmdZoomTransparentHint, topic,
      {Ctrl | VK_DIVIDE});
}

// The frame and phase steps use letters without modifiers: Z, X, Q and A. With Ctrl or Alt the
// same letters mean other commands, such as Ctrl+Z for undo and Alt+X for exit, so a key has to be
// compared with its modifier bits.
void TCommands::ViewGoToInitialize(TCommandCategory* c) {
  // Within this tree Repeat is set on the six steps made here and on Undo and Redo. Each is set
  // through the pointer that Add returns, so these commands must not be made optional.
  Add(&TCommands::GoToPrevFrame, c, "GoTo|PrevFrame", cmdGoToPrevFrame, cmdGoToPrevFrameHint, "", {'Z'})
      ->Repeat = true;
  Add(&TCommands::GoToNextFrame, c, "GoTo|NextFrame", cmdGoToNextFrame, cmdGoToNextFrameHint, "", {'X'})
      ->Repeat = true;
  Add(&TCommands::GoToPrevPhase, c, "GoTo|PrevPhase", cmdGoToPrevPhase, cmdGoToPrevPhaseHint, "", {'Q'})
      ->Repeat = true;
  Add(&TCommands::GoToNextPhase, c, "GoTo|NextPhase", cmdGoToNextPhase, cmdGoToNextPhaseHint, "", {'A'})
      ->Repeat = true;
  Add(&TCommands::GoToPrevImage, c, "GoTo|PrevImage", cmdGoToPrevImage, cmdGoToPrevImageHint, "",
      {Ctrl | Shift | VK_TAB})
      ->Repeat = true;
  Add(&TCommands::GoToNextImage, c, "GoTo|NextImage", cmdGoToNextImage, cmdGoToNextImageHint, "",
      {Ctrl | VK_TAB})
      ->Repeat = true;
  // Play is not optional, so MakeCategory gives a category even for an empty caption and the
  // result can be passed on directly.
  ViewPlayInitialize(MakeCategory(c, catPlay, false));
}

// The background choices get a category of their own below this one, made after the four commands.
// Preview is the one with a key here, F9, which is 0x6F + 9 = 0x78.
void TCommands::ViewPlayInitialize(TCommandCategory* c) {
  Add(&TCommands::PlayBackward, c, "Play|Backward", cmdPlayBackward, cmdPlayBackwardHint, "", {});
  Add(&TCommands::PlayStop, c, "Play|Stop", cmdPlayStop, cmdPlayStopHint, "", {});
  Add(&TCommands::PlayForward, c, "Play|Forward", cmdPlayForward, cmdPlayForwardHint, "", {});
  Add(&TCommands::PlayPreview, c, "Play|Preview", cmdPlayPreview, cmdPlayPreviewHint, "Commands\\Preview.htm",
      {FKey(9)});
  ViewPlayBackgroundInitialize(MakeCategory(c, catPlayBackground, false));
}

void TCommands::ViewPlayBackgroundInitialize(TCommandCategory* c) {
  Add(&TCommands::PlayBackgroundColor, c, "Play|Background|Color", cmdPlayBackgroundColor,
      cmdPlayBackgroundColorHint, "", {});
  Add(&TCommands::PlayBackgroundPicture, c, "Play|Background|Picture", cmdPlayBackgroundPicture,
      cmdPlayBackgroundPictureHint, "", {});
}

// Each category is made right before it is filled, so the order of the statements is the order of
// creation, from AntiAliasing to ClearPicture. None is optional and none is tested. To make one
// optional, add a nil test before its fill call, or its commands would be made with a nil
// category.
void TCommands::PaintInitialize(TCommandCategory* c) {
  Add(&TCommands::PaintAntiAliasing, c, "Paint|AntiAliasing", cmdPaintAntiAliasing, cmdPaintAntiAliasingHint,
      "Commands\\AntialiAsing.htm", {});
  TCommandCategory* pickColor = MakeCategory(c, catPickColor, false);
  PaintPickColorInitialize(pickColor);
  TCommandCategory* transparency = MakeCategory(c, catTransparency, false);
  PaintTransparencyInitialize(transparency);
  TCommandCategory* motif = MakeCategory(c, catMotif, false);
  PaintMotifInitialize(motif);
  TCommandCategory* bump = MakeCategory(c, catBump, false);
  PaintBumpInitialize(bump);
  TCommandCategory* symmetry = MakeCategory(c, catSymmetry, false);
  PaintSymmetryInitialize(symmetry);
  TCommandCategory* nib = MakeCategory(c, catNib, false);
  PaintNibInitialize(nib);
  TCommandCategory* brush = MakeCategory(c, catBrush, false);
  PaintBrushInitialize(brush);
  TCommandCategory* shape = MakeCategory(c, catShape, false);
  PaintShapeInitialize(shape);
  TCommandCategory* stamp = MakeCategory(c, catStamp, false);
  PaintStampInitialize(stamp);
  TCommandCategory* selection = MakeCategory(c, catSelection, false);
  PaintSelectionInitialize(selection);
  Add(&TCommands::PaintClearPicture, c, "Paint|ClearPicture", cmdPaintClearPicture, cmdPaintClearPictureHint,
      "Commands\\ClearPicture.htm", {});
}

void TCommands::PaintPickColorInitialize(TCommandCategory* c) {
  // Alt+C is 0x8043; Ctrl+C, 0x4043, is "Edit|Copy".
  Add(&TCommands::ColorPickColor, c, "Color|PickColor", cmdColorPickColor, cmdColorPickColorHint,
      "SinglePicture\\ColorsAndTransparencies\\ColorPicker\\index.htm", {Alt | 'C'});
}

// The numbers in the ids are plain text and are not read as values here. What a step sets is up to
// the routine routed for it.
void TCommands::PaintTransparencyInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\ColorsAndTransparencies\\LevelOfTransparecy\\index.htm";
  Add(&TCommands::Transparency0, c, "Transparency|0", cmdTransparency0, cmdTransparency0Hint, topic, {});
  Add(&TCommands::Transparency25, c, "Transparency|25", cmdTransparency25, cmdTransparency25Hint, topic, {});
  Add(&TCommands::Transparency50, c, "Transparency|50", cmdTransparency50, cmdTransparency50Hint, topic, {});
  Add(&TCommands::Transparency75, c, "Transparency|75", cmdTransparency75, cmdTransparency75Hint, topic, {});
}

void TCommands::PaintMotifInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\WorkingWithMotifs\\index.htm";
  Add(&TCommands::MotifMotif, c, "Motif|Motif", cmdMotifMotif, cmdMotifMotifHint, "Commands\\Motif.htm", {});
  Add(&TCommands::MotifColorize, c, "Motif|Colorize", cmdMotifColorize, cmdMotifColorizeHint, topic, {});
  Add(&TCommands::MotifReset, c, "Motif|Reset", cmdMotifReset, cmdMotifResetHint, topic, {});
}

// Soft, Normal and Hard are separate commands with nothing here that ties them together. Any rule
// about which one shows as checked has to come from their update routines.
void TCommands::PaintBumpInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\WorkingWithTextures\\index.htm";
  Add(&TCommands::BumpBump, c, "Bump|Bump", cmdBumpBump, cmdBumpBumpHint, "Commands\\PaperTexture.htm", {});
  Add(&TCommands::BumpSoft, c, "Bump|Soft", cmdBumpSoft, cmdBumpSoftHint, topic, {});
  Add(&TCommands::BumpNormal, c, "Bump|Normal", cmdBumpNormal, cmdBumpNormalHint, topic, {});
  Add(&TCommands::BumpHard, c, "Bump|Hard", cmdBumpHard, cmdBumpHardHint, topic, {});
}

// HorzVert is a command of its own and not the result of switching on Horz and Vert together, so
// it needs its own routing.
void TCommands::PaintSymmetryInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\WorkingWithSymmetry\\index.htm";
  Add(&TCommands::SymmetryNone, c, "Symmetry|None", cmdSymmetryNone, cmdSymmetryNoneHint, topic, {});
  Add(&TCommands::SymmetryHorz, c, "Symmetry|Horz", cmdSymmetryHorz, cmdSymmetryHorzHint, topic, {});
  Add(&TCommands::SymmetryVert, c, "Symmetry|Vert", cmdSymmetryVert, cmdSymmetryVertHint, topic, {});
  Add(&TCommands::SymmetryHorzVert, c, "Symmetry|HorzVert", cmdSymmetryHorzVert, cmdSymmetryHorzVertHint,
      topic, {});
  Add(&TCommands::SymmetrySetup, c, "Symmetry|Setup", cmdSymmetrySetup, cmdSymmetrySetupHint, topic, {});
}

// InstallNibRoutines routes the first four with shared routines that differ in the nib kind.
// Selection and File get their own there, because they depend on a picture nib and are disabled
// while it is missing or empty; File also needs a file name.
void TCommands::PaintNibInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\SettingANib\\index.htm";
  Add(&TCommands::NibRound, c, "Nib|Round", cmdNibRound, cmdNibRoundHint, topic, {});
  Add(&TCommands::NibSquare, c, "Nib|Square", cmdNibSquare, cmdNibSquareHint, topic, {});
  Add(&TCommands::NibBrush, c, "Nib|Brush", cmdNibBrush, cmdNibBrushHint, topic, {});
  Add(&TCommands::NibRandom, c, "Nib|Random", cmdNibRandom, cmdNibRandomHint, topic, {});
  Add(&TCommands::NibSelection, c, "Nib|Selection", cmdNibSelection, cmdNibSelectionHint, topic, {});
  Add(&TCommands::NibFile, c, "Nib|File", cmdNibFile, cmdNibFileHint, topic, {});
}

void TCommands::PaintBrushInitialize(TCommandCategory* c) {
  // In the order of the brush kinds 1 to 12.
  const std::string folder = "SinglePicture\\ChoosingABrush\\";
  // Folder is a std::string so that + can join it to the literal; two bare literals cannot be
  // added. The order of these calls has no bearing on what a command does, since
  // InstallBrushRoutines pairs each field with its brush kind by name. A new brush needs a row
  // there as well.
  Add(&TCommands::BrushWaxCrayon, c, "Brush|WaxCrayon", cmdBrushWaxCrayon, cmdBrushWaxCrayonHint,
      folder + "WaxCrayon\\Index.htm", {});
  Add(&TCommands::BrushQuorin, c, "Brush|Quorin", cmdBrushQuorin, cmdBrushQuorinHint,
      folder + "Quorin\\Index.htm", {});
  Add(&TCommands::BrushFeltBrush, c, "Brush|FeltBrush", cmdBrushFeltBrush, cmdBrushFeltBrushHint,
      folder + "FeltBrush\\Index.htm", {});
  // The help folder is FeltPen where the id says Felt, and ColorTubs below uses ColorTub. A path
  // can therefore not be formed from the id.
  Add(&TCommands::BrushFelt, c, "Brush|Felt", cmdBrushFelt, cmdBrushFeltHint, folder + "FeltPen\\Index.htm",
      {});
  Add(&TCommands::BrushPencil, c, "Brush|Pencil", cmdBrushPencil, cmdBrushPencilHint,
      folder + "Pencil\\Index.htm", {});
  Add(&TCommands::BrushWaterColor, c, "Brush|WaterColor", cmdBrushWaterColor, cmdBrushWaterColorHint,
      folder + "WaterColor\\Index.htm", {});
  Add(&TCommands::BrushColorTubs, c, "Brush|ColorTubs", cmdBrushColorTubs, cmdBrushColorTubsHint,
      folder + "ColorTub\\Index.htm", {});
  Add(&TCommands::BrushAcrylic, c, "Brush|Acrylic", cmdBrushAcrylic, cmdBrushAcrylicHint,
      folder + "Acrylic\\Index.htm", {});
  Add(&TCommands::BrushOilPastel, c, "Brush|OilPastel", cmdBrushOilPastel, cmdBrushOilPastelHint,
      folder + "OilPastel\\Index.htm", {});
  Add(&TCommands::BrushChalk, c, "Brush|Chalk", cmdBrushChalk, cmdBrushChalkHint, folder + "Chalk\\Index.htm",
      {});
  Add(&TCommands::BrushCharcoal, c, "Brush|Charcoal", cmdBrushCharcoal, cmdBrushCharcoalHint,
      folder + "Charcoal\\Index.htm", {});
  Add(&TCommands::BrushSpray, c, "Brush|Spray", cmdBrushSpray, cmdBrushSprayHint, folder + "Spray\\Index.htm",
      {});
  // The effect brushes form a subcategory, made after the twelve traditional ones. InstallBrush
  // handles both groups and picks ChooseEffect or ChooseMedium by the kind.
  PaintBrushEffectInitialize(MakeCategory(c, catEffect, false));
}

// These nine and the twelve traditional brushes make up the 21 rows of the table in
// InstallBrushRoutines. Names differ in places, such as Drawing here and bkEffectDraw there, so
// the table is what ties them together.
void TCommands::PaintBrushEffectInitialize(TCommandCategory* c) {
  const std::string folder = "SinglePicture\\PaintingEffects\\";
  Add(&TCommands::BrushEffectDrawing, c, "Brush|Effect|Drawing", cmdBrushEffectDrawing,
      cmdBrushEffectDrawingHint, folder + "BasicDrawing\\index.htm", {});
  Add(&TCommands::BrushEffectErase, c, "Brush|Effect|Erase", cmdBrushEffectErase, cmdBrushEffectEraseHint,
      folder + "Erasing\\index.htm", {});
  Add(&TCommands::BrushEffectColor, c, "Brush|Effect|Color", cmdBrushEffectColor, cmdBrushEffectColorHint,
      folder + "Coloring\\index.htm", {});
  Add(&TCommands::BrushEffectSmear, c, "Brush|Effect|Smear", cmdBrushEffectSmear, cmdBrushEffectSmearHint,
      folder + "Smearing\\index.htm", {});
  Add(&TCommands::BrushEffectLighten, c, "Brush|Effect|Lighten", cmdBrushEffectLighten,
      cmdBrushEffectLightenHint, folder + "Lightening\\Index.htm", {});
  Add(&TCommands::BrushEffectDarken, c, "Brush|Effect|Darken", cmdBrushEffectDarken, cmdBrushEffectDarkenHint,
      folder + "Darkening\\Index.htm", {});
  Add(&TCommands::BrushEffectSoften, c, "Brush|Effect|Soften", cmdBrushEffectSoften, cmdBrushEffectSoftenHint,
      folder + "Softening\\Index.htm", {});
  Add(&TCommands::BrushEffectSharpen, c, "Brush|Effect|Sharpen", cmdBrushEffectSharpen,
      cmdBrushEffectSharpenHint, folder + "Sharpening\\index.htm", {});
  Add(&TCommands::BrushEffectEdges, c, "Brush|Effect|Edges", cmdBrushEffectEdges, cmdBrushEffectEdgesHint,
      folder + "HighlightingEdges\\Index.htm", {});
}

// Here all ten categories are made before the first is filled. The variables have one type, so
// passing the wrong one to a fill function would still compile and put the commands under another
// shape.
void TCommands::PaintShapeInitialize(TCommandCategory* c) {
  TCommandCategory* freeHand = MakeCategory(c, catFreeHand, false);
  TCommandCategory* line = MakeCategory(c, catLine, false);
  TCommandCategory* ellipse = MakeCategory(c, catEllipse, false);
  TCommandCategory* rectangle = MakeCategory(c, catRectangle, false);
  TCommandCategory* regularPolygon = MakeCategory(c, catRegularPolygon, false);
  TCommandCategory* star = MakeCategory(c, catStar, false);
  TCommandCategory* spline = MakeCategory(c, catSpline, false);
  TCommandCategory* polygon = MakeCategory(c, catPolygon, false);
  TCommandCategory* fill = MakeCategory(c, catFill, false);
  TCommandCategory* text = MakeCategory(c, catText, false);
  PaintShapeFreeHandInitialize(freeHand);
  PaintShapeLineInitialize(line);
  PaintShapeEllipseInitialize(ellipse);
  PaintShapeRectangleInitialize(rectangle);
  PaintShapeRegularPolygonInitialize(regularPolygon);
  PaintShapeStarInitialize(star);
  PaintShapeSplineInitialize(spline);
  PaintShapePolygonInitialize(polygon);
  PaintShapeFillInitialize(fill);
  PaintShapeTextInitialize(text);
  // Alt+R is 0x8052. R alone is the rectangle toggle, and Ctrl+R is "Animation|Reverse".
  Add(&TCommands::ShapeReUse, c, "Shape|ReUse", cmdShapeReUse, cmdShapeReUseHint, "", {Alt | 'R'});
}

// Of the nine shape toggles, those for free hand, star and polygon have no key; the other six have
// a letter without modifiers.
void TCommands::PaintShapeFreeHandInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingShapes\\FreehandDrawing\\index.htm";
  Add(&TCommands::ShapeFreeHandDots, c, "Shape|FreeHand|Dots", cmdShapeFreeHandDots, cmdShapeFreeHandDotsHint,
      topic, {});
  Add(&TCommands::ShapeFreeHandCurve, c, "Shape|FreeHand|Curve", cmdShapeFreeHandCurve,
      cmdShapeFreeHandCurveHint, topic, {});
  Add(&TCommands::ShapeFreeHandToggle, c, "Shape|FreeHand|Toggle", cmdShapeFreeHandToggle,
      cmdShapeFreeHandToggleHint, topic, {});
}

void TCommands::PaintShapeLineInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingShapes\\LineSingleAndRays\\index.htm";
  Add(&TCommands::ShapeLineSingle, c, "Shape|Line|Single", cmdShapeLineSingle, cmdShapeLineSingleHint, topic,
      {});
  Add(&TCommands::ShapeLineRays, c, "Shape|Line|Rays", cmdShapeLineRays, cmdShapeLineRaysHint, topic, {});
  // The letters used without modifiers in this tree are A, E, F, H, L, N, P, Q, R, V, X and Z. A
  // new one should avoid these, or two commands would hold the same code.
  Add(&TCommands::ShapeLineToggle, c, "Shape|Line|Toggle", cmdShapeLineToggle, cmdShapeLineToggleHint, topic,
      {'L'});
}

void TCommands::PaintShapeEllipseInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingShapes\\EllipseOrCircle\\index.htm";
  Add(&TCommands::ShapeEllipseOutline, c, "Shape|Ellipse|Outline", cmdShapeEllipseOutline,
      cmdShapeEllipseOutlineHint, topic, {});
  Add(&TCommands::ShapeEllipseFilled, c, "Shape|Ellipse|Filled", cmdShapeEllipseFilled,
      cmdShapeEllipseFilledHint, topic, {});
  Add(&TCommands::ShapeEllipseToggle, c, "Shape|Ellipse|Toggle", cmdShapeEllipseToggle,
      cmdShapeEllipseToggleHint, topic, {'E'});
}

void TCommands::PaintShapeRectangleInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingShapes\\Rectangle\\index.htm";
  Add(&TCommands::ShapeRectangleOutline, c, "Shape|Rectangle|Outline", cmdShapeRectangleOutline,
      cmdShapeRectangleOutlineHint, topic, {});
  Add(&TCommands::ShapeRectangleFilled, c, "Shape|Rectangle|Filled", cmdShapeRectangleFilled,
      cmdShapeRectangleFilledHint, topic, {});
  Add(&TCommands::ShapeRectangleToggle, c, "Shape|Rectangle|Toggle", cmdShapeRectangleToggle,
      cmdShapeRectangleToggleHint, topic, {'R'});
}

void TCommands::PaintShapeRegularPolygonInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingShapes\\RegularPolygon\\index.htm";
  Add(&TCommands::ShapeRegularPolygonOutline, c, "Shape|RegularPolygon|Outline",
      cmdShapeRegularPolygonOutline, cmdShapeRegularPolygonOutlineHint, topic, {});
  Add(&TCommands::ShapeRegularPolygonFilled, c, "Shape|RegularPolygon|Filled", cmdShapeRegularPolygonFilled,
      cmdShapeRegularPolygonFilledHint, topic, {});
  // P belongs to the regular polygon, not to the polygon of PaintShapePolygonInitialize. With Ctrl
  // it is "File|Print" (0x4050) and with Alt "Animation|PaperProperties" (0x8050).
  Add(&TCommands::ShapeRegularPolygonToggle, c, "Shape|RegularPolygon|Toggle", cmdShapeRegularPolygonToggle,
      cmdShapeRegularPolygonToggleHint, topic, {'P'});
}

void TCommands::PaintShapeStarInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingShapes\\Star\\index.htm";
  Add(&TCommands::ShapeStarOutline, c, "Shape|Star|Outline", cmdShapeStarOutline, cmdShapeStarOutlineHint,
      topic, {});
  Add(&TCommands::ShapeStarFilled, c, "Shape|Star|Filled", cmdShapeStarFilled, cmdShapeStarFilledHint, topic,
      {});
  Add(&TCommands::ShapeStarToggle, c, "Shape|Star|Toggle", cmdShapeStarToggle, cmdShapeStarToggleHint, topic,
      {});
}

void TCommands::PaintShapeSplineInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingShapes\\Spline\\index.htm";
  Add(&TCommands::ShapeSplineSimple, c, "Shape|Spline|Simple", cmdShapeSplineSimple, cmdShapeSplineSimpleHint,
      topic, {});
  Add(&TCommands::ShapeSplineClosed, c, "Shape|Spline|Closed", cmdShapeSplineClosed, cmdShapeSplineClosedHint,
      topic, {});
  Add(&TCommands::ShapeSplineFilled, c, "Shape|Spline|Filled", cmdShapeSplineFilled, cmdShapeSplineFilledHint,
      topic, {});
  // N alone is 0x4E; with the Ctrl bit it becomes 0x404E, which is "File|New".
  Add(&TCommands::ShapeSplineToggle, c, "Shape|Spline|Toggle", cmdShapeSplineToggle, cmdShapeSplineToggleHint,
      topic, {'N'});
}

// Repeats the pattern of the spline group line by line. When copying such lines, change the field
// too: a field given twice ends up with the later command, and the earlier one stays in the tree
// without a routine, because Route is keyed by what the field holds.
void TCommands::PaintShapePolygonInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingShapes\\Polygon\\index.htm";
  Add(&TCommands::ShapePolygonSimple, c, "Shape|Polygon|Simple", cmdShapePolygonSimple,
      cmdShapePolygonSimpleHint, topic, {});
  Add(&TCommands::ShapePolygonClosed, c, "Shape|Polygon|Closed", cmdShapePolygonClosed,
      cmdShapePolygonClosedHint, topic, {});
  Add(&TCommands::ShapePolygonFilled, c, "Shape|Polygon|Filled", cmdShapePolygonFilled,
      cmdShapePolygonFilledHint, topic, {});
  Add(&TCommands::ShapePolygonToggle, c, "Shape|Polygon|Toggle", cmdShapePolygonToggle,
      cmdShapePolygonToggleHint, topic, {});
}

void TCommands::PaintShapeFillInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\FillingAndReplacing\\index.htm";
  Add(&TCommands::ShapeFillFillArea, c, "Shape|Fill|FillArea", cmdShapeFillFillArea, cmdShapeFillFillAreaHint,
      topic, {});
  Add(&TCommands::ShapeFillReplace, c, "Shape|Fill|Replace", cmdShapeFillReplace, cmdShapeFillReplaceHint,
      topic, {});
  Add(&TCommands::ShapeFillToggle, c, "Shape|Fill|Toggle", cmdShapeFillToggle, cmdShapeFillToggleHint, topic,
      {'F'});
}

// The Font and Align categories are made between the two commands, so the order of creation is
// Text, Font, Align, Write.
void TCommands::PaintShapeTextInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingTexts\\index.htm";
  Add(&TCommands::ShapeText, c, "Shape|Text", cmdShapeText, cmdShapeTextHint, topic, {});
  PaintShapeTextFontInitialize(MakeCategory(c, catFont, false));
  PaintShapeTextAlignInitialize(MakeCategory(c, catAlign, false));
  Add(&TCommands::ShapeTextWrite, c, "Shape|Text|Write", cmdShapeTextWrite, cmdShapeTextWriteHint, topic, {});
}

// The topic is the same path as in PaintShapeTextInitialize and PaintShapeTextAlignInitialize,
// spelled out in each, so a renamed help page has to be changed in all three.
void TCommands::PaintShapeTextFontInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingTexts\\index.htm";
  Add(&TCommands::ShapeTextFontBold, c, "Shape|Text|Font|Bold", cmdShapeTextFontBold,
      cmdShapeTextFontBoldHint, topic, {});
  Add(&TCommands::ShapeTextFontItalic, c, "Shape|Text|Font|Italic", cmdShapeTextFontItalic,
      cmdShapeTextFontItalicHint, topic, {});
  Add(&TCommands::ShapeTextFontUnderline, c, "Shape|Text|Font|Underline", cmdShapeTextFontUnderline,
      cmdShapeTextFontUnderlineHint, topic, {});
}

void TCommands::PaintShapeTextAlignInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingTexts\\index.htm";
  Add(&TCommands::ShapeTextAlignLeft, c, "Shape|Text|Align|Left", cmdShapeTextAlignLeft,
      cmdShapeTextAlignLeftHint, topic, {});
  Add(&TCommands::ShapeTextAlignMiddle, c, "Shape|Text|Align|Middle", cmdShapeTextAlignMiddle,
      cmdShapeTextAlignMiddleHint, topic, {});
  Add(&TCommands::ShapeTextAlignRight, c, "Shape|Text|Align|Right", cmdShapeTextAlignRight,
      cmdShapeTextAlignRightHint, topic, {});
  Add(&TCommands::ShapeTextAlignJustify, c, "Shape|Text|Align|Justify", cmdShapeTextAlignJustify,
      cmdShapeTextAlignJustifyHint, topic, {});
}

// The five commands and the background category are each left out by an empty caption of their
// own. The Stamp category is not optional and stays even when nothing is left in it.
void TCommands::PaintStampInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingStamps\\index.htm";
  Add(&TCommands::StampBrowser, c, "Stamp|Browser", cmdStampBrowser, cmdStampBrowserHint,
      "Commands\\StampBrowser.htm", {}, true);
  Add(&TCommands::StampSpacing, c, "Stamp|Spacing", cmdStampSpacing, cmdStampSpacingHint, topic, {}, true);
  Add(&TCommands::StampShuffle, c, "Stamp|Shuffle", cmdStampShuffle, cmdStampShuffleHint, topic, {}, true);
  Add(&TCommands::StampStamp, c, "Stamp|Stamp", cmdStampStamp, cmdStampStampHint, topic, {}, true);
  Add(&TCommands::StampSelection, c, "Stamp|Selection", cmdStampSelection, cmdStampSelectionHint,
      "SinglePicture\\AddingStamps\\AStamp\\index.htm", {}, true);
  // The variable exists just within this statement, so the background commands cannot be built on
  // a category that was left out.
  if (TCommandCategory* background = MakeCategory(c, catStampBackground, true))
    PaintStampBackgroundInitialize(background);
}

// The same four layouts appear in PaintSelectionBackgroundInitialize. They are separate commands
// with their own fields, so each group has to be routed by itself.
void TCommands::PaintStampBackgroundInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\AddingStamps\\index.htm";
  Add(&TCommands::StampBackgroundCenter, c, "Stamp|Background|Center", cmdStampBackgroundCenter,
      cmdStampBackgroundCenterHint, topic, {});
  Add(&TCommands::StampBackgroundFit, c, "Stamp|Background|Fit", cmdStampBackgroundFit,
      cmdStampBackgroundFitHint, topic, {});
  Add(&TCommands::StampBackgroundResize, c, "Stamp|Background|Resize", cmdStampBackgroundResize,
      cmdStampBackgroundResizeHint, topic, {});
  Add(&TCommands::StampBackgroundTile, c, "Stamp|Background|Tile", cmdStampBackgroundTile,
      cmdStampBackgroundTileHint, topic, {});
}

// Selection, Define and Load are the three commands whose on state CommandListChanged folds into
// SelectionCommandsOn. Another command that should count there has to be added to that expression.
void TCommands::PaintSelectionInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\SelectingItems\\SelectionMode\\index.htm";
  // VK_OEM_3 is the backquote key on a US keyboard; other layouts may have another character
  // there. With Ctrl it is "Selection|Transparent".
  Add(&TCommands::SelectionSelection, c, "Selection|Selection", cmdSelectionSelection,
      cmdSelectionSelectionHint, topic, {VK_OEM_3});
  Add(&TCommands::SelectionDefine, c, "Selection|Define", cmdSelectionDefine, cmdSelectionDefineHint, topic,
      {});
  // The list of keys is empty, yet the ShortCuts object must exist, since its Priority is set
  // through it.
  Add(&TCommands::SelectionLoad, c, "Selection|Load", cmdSelectionLoad, cmdSelectionLoadHint, topic, {})
      ->ShortCuts->Priority = 1;
  // Beats "File|SaveAs" on Alt+F2 while it is on and enabled.
  Add(&TCommands::SelectionSave, c, "Selection|Save", cmdSelectionSave, cmdSelectionSaveHint, topic,
      {Alt | FKey(2)})
      ->ShortCuts->Priority = 1;
  Add(&TCommands::SelectionTransparent, c, "Selection|Transparent", cmdSelectionTransparent,
      cmdSelectionTransparentHint, topic, {Ctrl | VK_OEM_3});
  // These three categories are not optional, unlike the stamp background, so each result is passed
  // on without a test.
  PaintSelectionModifyInitialize(MakeCategory(c, catModify, false));
  PaintSelectionTransformInitialize(MakeCategory(c, catTransform, false));
  PaintSelectionBackgroundInitialize(MakeCategory(c, catSelectionBackground, false));
  Add(&TCommands::SelectionNib, c, "Selection|Nib", cmdSelectionNib, cmdSelectionNibHint, topic, {});
  // Can be left out by an empty caption; the field is then not set, and Route ignores the command.
  Add(&TCommands::SelectionAddAsFrame, c, "Selection|AddAsFrame", cmdSelectionAddAsFrame,
      cmdSelectionAddAsFrameHint, topic, {}, true);
}

void TCommands::PaintSelectionModifyInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\SelectingItems\\SelectionMode\\index.htm";
  Add(&TCommands::SelectionModifyRestore, c, "Selection|Modify|Restore", cmdSelectionModifyRestore,
      cmdSelectionModifyRestoreHint, topic, {});
  Add(&TCommands::SelectionModifyResize, c, "Selection|Modify|Resize", cmdSelectionModifyResize,
      cmdSelectionModifyResizeHint, topic, {});
  Add(&TCommands::SelectionModifyRotate, c, "Selection|Modify|Rotate", cmdSelectionModifyRotate,
      cmdSelectionModifyRotateHint, topic, {});
  Add(&TCommands::SelectionModifySkew, c, "Selection|Modify|Skew", cmdSelectionModifySkew,
      cmdSelectionModifySkewHint, topic, {});
}

// The keypad minus and plus act on the selection when pressed alone and zoom with Ctrl: 0x6B is
// Expand200, while 0x406B is "Zoom|In".
void TCommands::PaintSelectionTransformInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\SelectingItems\\SelectionMode\\index.htm";
  Add(&TCommands::SelectionTransformFlipHorz, c, "Selection|Transform|FlipHorz",
      cmdSelectionTransformFlipHorz, cmdSelectionTransformFlipHorzHint, topic, {'H'});
  Add(&TCommands::SelectionTransformFlipVert, c, "Selection|Transform|FlipVert",
      cmdSelectionTransformFlipVert, cmdSelectionTransformFlipVertHint, topic, {'V'});
  Add(&TCommands::SelectionTransformStretch50, c, "Selection|Transform|Stretch50",
      cmdSelectionTransformStretch50, cmdSelectionTransformStretch50Hint, topic, {VK_SUBTRACT});
  Add(&TCommands::SelectionTransformExpand200, c, "Selection|Transform|Expand200",
      cmdSelectionTransformExpand200, cmdSelectionTransformExpand200Hint, topic, {VK_ADD});
  // On a US keyboard VK_OEM_6 is the right bracket and VK_OEM_4, used for Rotate270, the left one.
  // The two keys thus turn in opposite directions, as 270 degrees one way equals 90 the other.
  // Rotate180 has no key.
  Add(&TCommands::SelectionTransformRotate90, c, "Selection|Transform|Rotate90",
      cmdSelectionTransformRotate90, cmdSelectionTransformRotate90Hint, topic, {VK_OEM_6});
  Add(&TCommands::SelectionTransformRotate180, c, "Selection|Transform|Rotate180",
      cmdSelectionTransformRotate180, cmdSelectionTransformRotate180Hint, topic, {});
  Add(&TCommands::SelectionTransformRotate270, c, "Selection|Transform|Rotate270",
      cmdSelectionTransformRotate270, cmdSelectionTransformRotate270Hint, topic, {VK_OEM_4});
}

void TCommands::PaintSelectionBackgroundInitialize(TCommandCategory* c) {
  const std::string topic = "SinglePicture\\SelectingItems\\SelectionMode\\index.htm";
  Add(&TCommands::SelectionBackgroundCenter, c, "Selection|Background|Center", cmdSelectionBackgroundCenter,
      cmdSelectionBackgroundCenterHint, topic, {});
  Add(&TCommands::SelectionBackgroundFit, c, "Selection|Background|Fit", cmdSelectionBackgroundFit,
      cmdSelectionBackgroundFitHint, topic, {});
  Add(&TCommands::SelectionBackgroundResize, c, "Selection|Background|Resize", cmdSelectionBackgroundResize,
      cmdSelectionBackgroundResizeHint, topic, {});
  Add(&TCommands::SelectionBackgroundTile, c, "Selection|Background|Tile", cmdSelectionBackgroundTile,
      cmdSelectionBackgroundTileHint, topic, {});
}

// Every command and category here can be left out separately. Phases and Frames are made and
// filled first, so they precede the single commands.
void TCommands::AnimationInitialize(TCommandCategory* c) {
  TCommandCategory* phases = MakeCategory(c, catPhases, true);
  TCommandCategory* frames = MakeCategory(c, catFrames, true);
  if (phases) AnimationPhasesInitialize(phases);
  if (frames) AnimationFramesInitialize(frames);
  Add(&TCommands::AnimationHotSpot, c, "Animation|HotSpot", cmdAnimationHotSpot, cmdAnimationHotSpotHint,
      "Commands\\ShowAndSpecifyHotSpot.htm", {}, true);
  Add(&TCommands::AnimationSetMinimize, c, "Animation|SetMinimize", cmdAnimationSetMinimize,
      cmdAnimationSetMinimizeHint, "Commands\\Minimize.htm", {Ctrl | 'M'}, true);
  Add(&TCommands::AnimationSetDelay, c, "Animation|SetDelay", cmdAnimationSetDelay, cmdAnimationSetDelayHint,
      "Commands\\SetDelay.htm", {Ctrl | 'D'}, true);
  // Ctrl+H is 0x4048; H alone, 0x48, is "Selection|Transform|FlipHorz".
  Add(&TCommands::AnimationSetHotSpot, c, "Animation|SetHotSpot", cmdAnimationSetHotSpot,
      cmdAnimationSetHotSpotHint, "Commands\\SetHotSpot.htm", {Ctrl | 'H'}, true);
  Add(&TCommands::AnimationBlend, c, "Animation|Blend", cmdAnimationBlend, cmdAnimationBlendHint,
      "Commands\\Blend.htm", {Ctrl | 'B'}, true);
  // Alt+G, like Alt+T for Transform below, uses the Alt bit: 0x8047 and 0x8054. The other keys in
  // this function use Ctrl.
  Add(&TCommands::AnimationGenerate, c, "Animation|Generate", cmdAnimationGenerate, cmdAnimationGenerateHint,
      "Commands\\Generate.htm", {Alt | 'G'}, true);
  Add(&TCommands::AnimationReverse, c, "Animation|Reverse", cmdAnimationReverse, cmdAnimationReverseHint,
      "Commands\\ReverseOrder.htm", {Ctrl | 'R'}, true);
  Add(&TCommands::AnimationTransform, c, "Animation|Transform", cmdAnimationTransform,
      cmdAnimationTransformHint, "Commands\\Transform.htm", {Alt | 'T'}, true);
}

void TCommands::AnimationPhasesInitialize(TCommandCategory* c) {
  const std::string folder = "ImagesAnimations\\Properties\\";
  Add(&TCommands::PhasesLoop, c, "Phases|Loop", cmdPhasesLoop, cmdPhasesLoopHint,
      folder + "AnimationLoop\\Index.htm", {}, true);
  Add(&TCommands::PhasesIsHeading, c, "Phases|IsHeading", cmdPhasesIsHeading, cmdPhasesIsHeadingHint,
      folder + "HeadingMode\\index.htm", {}, true);
  Add(&TCommands::PhasesZeroAngle, c, "Phases|ZeroAngle", cmdPhasesZeroAngle, cmdPhasesZeroAngleHint,
      folder + "ZeroAngle\\index.htm", {}, true);
  Add(&TCommands::PhasesConvertToFrames, c, "Phases|ConvertToFrames", cmdPhasesConvertToFrames,
      cmdPhasesConvertToFramesHint, "", {}, true);
}

// The one command in this category is optional as well. If its caption is empty while catFrames is
// not, the category is made with nothing in it.
void TCommands::AnimationFramesInitialize(TCommandCategory* c) {
  Add(&TCommands::FramesConvertToPhases, c, "Frames|ConvertToPhases", cmdFramesConvertToPhases,
      cmdFramesConvertToPhasesHint, "", {}, true);
}

// Called when catHelp is not empty; each entry then still depends on its own caption.
void TCommands::HelpInitialize(TCommandCategory* c) {
  Add(&TCommands::HelpHelpTopics, c, "Help|HelpTopics", cmdHelpHelpTopics, cmdHelpHelpTopicsHint, "", {},
      true);
  // FKey(1) is 0x70, the code VK_F1. The key has a command of its own, apart from HelpTopics, so
  // the two can be routed differently.
  Add(&TCommands::HelpF1, c, "Help|F1", cmdHelpF1, cmdHelpF1Hint, "", {FKey(1)}, true);
  Add(&TCommands::HelpQuickStartGuide, c, "Help|QuickStartGuide", cmdHelpQuickStartGuide,
      cmdHelpQuickStartGuideHint, "", {}, true);
  Add(&TCommands::HelpProgramTour, c, "Help|ProgramTour", cmdHelpProgramTour, cmdHelpProgramTourHint, "", {},
      true);
  Add(&TCommands::HelpActivityGuide, c, "Help|ActivityGuide", cmdHelpActivityGuide, cmdHelpActivityGuideHint,
      "", {}, true);
  Add(&TCommands::HelpReferenceGuide, c, "Help|ReferenceGuide", cmdHelpReferenceGuide,
      cmdHelpReferenceGuideHint, "", {}, true);
  Add(&TCommands::HelpLatestInfo, c, "Help|LatestInfo", cmdHelpLatestInfo, cmdHelpLatestInfoHint, "", {},
      true);
  Add(&TCommands::HelpAbout, c, "Help|About", cmdHelpAbout, cmdHelpAboutHint, "", {}, true);
}

void TCommands::OtherInitialize(TCommandCategory* c) {
  // These three have no update routine: they stay enabled.
  Add(&TCommands::OtherReloadSkin, c, "Other|ReloadSkin", cmdOtherReloadSkin, cmdOtherReloadSkinHint, "", {},
      true, false);
  // Space without modifiers is 0x20; with Ctrl and Alt it is 0xC020, the key of "View|Designer".
  Add(&TCommands::OtherAltLayout, c, "Other|AltLayout", cmdOtherAltLayout, cmdOtherAltLayoutHint, "",
      {VK_SPACE}, true, false);
  // Shift+Print Screen is 0x2000 | 0x2C = 0x202C. Print Screen without Shift is not given to a
  // command here.
  Add(&TCommands::OtherSnapshotWindow, c, "Other|SnapshotWindow", cmdOtherSnapshotWindow,
      cmdOtherSnapshotWindowHint, "", {Shift | VK_SNAPSHOT}, true, false);
}

// ---- Unit start ----

void InitializeCommandSet() {
  // A repeated call keeps the set that is there. A second one would build the tree again and take
  // over the clipboard's handler.
  if (CommandSet) return;
  // CommandList has to exist by now, as the constructor uses it without a test. CommandSet is
  // assigned after the constructor returns, so it stays nil if that throws.
  CommandSet = new TCommands();
}

void FinalizeCommandSet() {
  // Deleting nil has no effect, so a call without a set does nothing. The destructor tests
  // CommandList and Clipboard, so either may already be nil.
  delete CommandSet;
  // Clearing the pointer lets InitializeCommandSet build a new set, and keeps users of the global
  // from reaching the deleted one.
  CommandSet = nullptr;
}
