// The main form's creation, start-up step, closing and destruction.
#include "shell/main_form.h"

#include <algorithm>
#include <filesystem>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/medium_painters.h"
#include "brushes/textured_nibs.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/fill_tasks.h"
#include "canvas/free_hand_tasks.h"
#include "canvas/hot_spot_task.h"
#include "canvas/multi_point_tasks.h"
#include "canvas/pick_color_task.h"
#include "canvas/preview_color_popup.h"
#include "canvas/preview_task.h"
#include "canvas/selection_task.h"
#include "canvas/stamp_task.h"
#include "canvas/symmetry_task.h"
#include "canvas/text_task.h"
#include "canvas/two_point_tasks.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "foundation/command_line.h"
#include "foundation/error_messages.h"
#include "foundation/expand_file_name.h"
#include "foundation/single_instance.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/txt_consts.h"
#include "platform/dropped_files.h"
#include "platform/external_windows.h"
#include "platform/timer.h"
#include "shell/commands.h"
#include "shell/configuration.h"
#include "shell/configuration_folders.h"
#include "shell/context_menus.h"
#include "shell/external_caller.h"
#include "shell/global_menu.h"
#include "widgets/appearance.h"
#include "widgets/border_dock.h"
#include "widgets/command.h"
#include "widgets/dock_thing.h"
#include "widgets/file_dialogs.h"
#include "widgets/tool_bar.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"

// The constructor sets this as its first step, so code that runs while the form is being built can
// already reach it.
TMainForm* MainForm = nullptr;

namespace {

// How often the form looks for the files of a second start.
constexpr uint32_t ReceivePollMs = 100;

// The dialog filter from its texts: every non-empty text followed by "|".
std::string MakeFilter(std::initializer_list<const std::string*> texts) {
  // An empty text adds no bar either: "Icons", "*.ico" and "" give "Icons|*.ico|".
  std::string filter;
  for (const std::string* text : texts)
    if (!text->empty()) filter += *text + "|";
  return filter;
}

// The file name without folder and extension.
std::string BareName(const std::string& fileName) { return std::filesystem::path(fileName).stem().string(); }

}  // namespace

// The order of the steps matters: docks before the area, the area before the tools, and tools and
// menus before the control factories that refer to them. The handlers on shared objects set here
// are taken back by the destructor, so a new one needs its counterpart there.
TMainForm::TMainForm(TComponent* owner) : TForm(owner) {
  MainForm = this;
  KeyPreview = true;
  SetShowHint(true);
  // An empty name or a height of 0 means not configured and leaves that part of the form's font
  // alone.
  if (!UITextAttr.Name.empty()) Font()->SetName(UITextAttr.Name);
  if (UITextAttr.Height != 0) Font()->SetHeight(UITextAttr.Height);
  if (Application) Application->Title = FormatText(txtTitleTemplate, std::string());
  SetCaption(FormatText(txtTitleTemplate, std::string()));
  // An outside caller that wants the window kept up takes its minimise button.
  if (!ShowMinimizeButton) SetBorderIcons(BorderIcons() & ~biMinimize);
  // Without a stored layout the window opens at a size to work in, centred.
  SetClientSize(800, 600);
  Position = poScreenCenter;

  CreateFileDialogs();
  // The border docks come before the drawing area, which fills what they leave.
  CreateBorderDocks();
  CreateToolBoxFactories();

  // The image list must exist before the form is made; it is used here without a test. The
  // destructor removes both handlers by building equal method values.
  Images->Changes->AddChangeHandler(MakeMethod(this, &TMainForm::ImagesChanged));
  Images->Changes->AddEndUpdateHandler(MakeMethod(this, &TMainForm::ImagesEndUpdate));

  Area = new TArea(this);
  Area->SetAlign(alClient);
  Area->SetParent(this);
  Area->SetVisible(true);
  Area->SetTabStop(true);
  Area->Changes->AddChangeHandler(MakeMethod(this, &TMainForm::AreaChanged));
  SetActiveControl(Area);

  CreateTools();
  AttachContextMenus();
  // The menus are filled before TFactories receives them below.
  FillFactoryMenus(FactoryMenus);
  // Every control a box can hold, now that commands, tools and area exist.
  if (!Factories && CommandSet && FactoryList && RootFactoryCategory)
    Factories = new TFactories(FactoryMenus);
  InstallMenuKey();
  if (Application) Application->OnIdle = MakeMethod(this, &TMainForm::ApplicationIdle);
  if (Application) {
    Application->OnShortCut = MakeMethod(this, &TMainForm::ApplicationShortCut);
    Application->OnHint = MakeMethod(this, &TMainForm::ApplicationHint);
    Application->OnHelp = MakeMethod(this, &TMainForm::ApplicationHelp);
    // The message filter comes after the one installed before it.
    FNextMessageHook = Application->OnMessage;
    // The earlier filter has to be saved before this assignment, otherwise the form would keep
    // itself as the next hook. The destructor puts the saved one back.
    Application->OnMessage = MakeMethod(this, &TMainForm::ApplicationMessage);
  }
  if (CommandList) CommandList->Changes->AddChangeHandler(MakeMethod(this, &TMainForm::CommandListChanged));
  SubscribeToModels();
  UpdateMainMenu();
  // Done once the main menu is up to date; the destructor clears these entries again.
  if (GlobalMenu) GlobalMenu->RebuildToolBoxItems();
  // "Shape|ReUse" tells the shape family by the entry it came from.
  if (CommandSet && GlobalMenu) {
    // The command set keeps plain pointers to menu entries it does not own, so the destructor sets
    // both to null.
    CommandSet->SplineReUseMenuItem = GlobalMenu->SplineReUseItem;
    CommandSet->PolygonReUseMenuItem = GlobalMenu->PolygonReUseItem;
  }
  if (PreviewColorPopup) PreviewColorPopup->OnChange = MakeMethod(this, &TMainForm::PreviewColorChanged);

  // The event is opened now and kept in ExternalImage until NotifyExternalCaller signals and
  // closes it.
  if (FinishEvent.Assigned) ExternalImage.Event = OpenFinishEvent(FinishEvent.Name);

  OnClose = MakeMethod(this, &TMainForm::FormClose);
  // The stored routine captures this form, so it must not be called after the form is gone.
  OnLoadConfiguration = [this](const std::string& fileName, bool atStartup) {
    LoadConfiguration(this, ChosenConfigurationFile(fileName), atStartup);
  };

  // A second start hands its files over through the receiver, polled here.
  SetFileListHandler(MakeMethod(this, &TMainForm::FileListReceived));
  // The handler is set before the receiver starts, so the first files handed over already find it.
  // The result is kept because the destructor stops the receiver only when it was started here.
  FIsReceiving = StartFileListReceiver();
  FPollTimer = std::make_unique<TTimer>();
  FPollTimer->SetInterval(ReceivePollMs);
  FPollTimer->SetOnTimer(MakeMethod(this, &TMainForm::PollTimer));
  // Without a running receiver there is nothing to poll, and the timer stays off.
  FPollTimer->SetEnabled(FIsReceiving);
}

// Takes down what the constructor built: save, cut off outside events, tell the caller, remove the
// handlers, then delete boxes, tools and area. Moving a step can leave a handler or a control
// pointing at something already deleted.
TMainForm::~TMainForm() {
  Destroying();
  // The workspace is saved while every box still stands, before anything
  // waits on an outside caller.
  try {
    // An empty name means that nothing is saved. Errors are swallowed because an exception leaving
    // a destructor ends the program, and the rest of the clean-up would be lost.
    const std::string configuration = ExitConfigurationFile();
    if (!configuration.empty()) SaveConfiguration(this, configuration);
  } catch (...) {
  }
  // Comes before the boxes are deleted, so that neither they nor the factories call back into a
  // form being destroyed.
  ReleaseToolBoxHandlers();
  // The timer stops first, then the handler goes, then the receiver, so no late poll can deliver
  // files to this form.
  if (FPollTimer) FPollTimer->SetEnabled(false);
  FSizeMoveGuess.Cancel();
  OnSizeMove = nullptr;
  SetFileListHandler({});
  if (FIsReceiving) StopFileListReceiver();
  FIsReceiving = false;

  // The outside caller learns that the picture is back: the configuration
  // is saved before, and nothing here waits for the caller.
  NotifyExternalCaller();

  if (Images) {
    Images->Changes->RemoveChangeHandler(MakeMethod(this, &TMainForm::ImagesChanged));
    Images->Changes->RemoveEndUpdateHandler(MakeMethod(this, &TMainForm::ImagesEndUpdate));
  }
  // A handler is cleared only while it is still this form's own; one that somebody else has set
  // since then is left in place. The same test guards the hooks below.
  if (Application && Application->OnIdle == MakeMethod(this, &TMainForm::ApplicationIdle))
    Application->OnIdle = {};
  if (Application && Application->OnShortCut == MakeMethod(this, &TMainForm::ApplicationShortCut))
    Application->OnShortCut = {};
  if (Application && Application->OnHint == MakeMethod(this, &TMainForm::ApplicationHint))
    Application->OnHint = {};
  if (Application && Application->OnHelp == MakeMethod(this, &TMainForm::ApplicationHelp))
    Application->OnHelp = {};
  // Unlike the other hooks, this one is not emptied but given back to the filter that was there
  // before the form.
  if (Application && Application->OnMessage == MakeMethod(this, &TMainForm::ApplicationMessage))
    Application->OnMessage = FNextMessageHook;
  FNextMessageHook = {};
  if (CommandList)
    CommandList->Changes->RemoveChangeHandler(MakeMethod(this, &TMainForm::CommandListChanged));
  UnsubscribeFromModels();
  RemoveMenuKey();
  // The entries belong to tool boxes, so they go while the boxes still exist.
  if (GlobalMenu) GlobalMenu->ClearToolBoxItems();
  if (CommandSet) CommandSet->SplineReUseMenuItem = CommandSet->PolygonReUseMenuItem = nullptr;
  UnregisterHotKeys();
  if (PreviewColorPopup) PreviewColorPopup->OnChange = {};
  if (Area) {
    Area->Changes->RemoveChangeHandler(MakeMethod(this, &TMainForm::AreaChanged));
    // The area lets go of its current tool before FreeTools deletes it.
    Area->SetTask(nullptr);
  }
  // The boxes' controls watch the tools and the area, so the border docks
  // (with the boxes docked in them) and the floating boxes go first; the
  // tools go before the area they work on; nothing uses them afterwards.
  for (TBorderDock** dock : {&LeftDock, &TopDock, &RightDock, &BottomDock}) {
    // Setting the pointer to null matters as well: with any dock missing, ConstrainedResize stops
    // at the base limits and does not read a deleted dock.
    delete *dock;
    *dock = nullptr;
  }
  if (ToolBoxes) {
    // The loop runs over a copy, so it stays valid when a box leaves the list while being deleted.
    // The last box in the list goes first.
    const std::vector<TToolBox*> boxes = ToolBoxes->Boxes;
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) delete *box;
  }
  FreeTools();
  delete Area;
  Area = nullptr;
  // The dialogs are owned by this form and are freed with its components; just the shared pointers
  // are cleared here.
  FileOpenDialog = nullptr;
  FileSaveDialog = nullptr;
  if (MainForm == this) MainForm = nullptr;
}

// The three ways of telling the caller are independent, and each window is used only when its
// number is not 0. Called from the destructor after the configuration has been saved.
void TMainForm::NotifyExternalCaller() {
  if (NotifyWindow != 0) NotifyExternalWindow(NotifyWindow, ExternalEditDoneMessage);
  if (OwnerWindow != 0) ActivateExternalWindow(OwnerWindow);
  SignalAndCloseFinishEvent(ExternalImage.Event);
  // The handle is closed by now; clearing it keeps it from being used again.
  ExternalImage.Event = nullptr;
}

void TMainForm::CreateBorderDocks() {
  const TAlign sides[] = {alLeft, alTop, alRight, alBottom};
  const char* names[] = {"LeftDock", "TopDock", "RightDock", "BottomDock"};
  TBorderDock** docks[] = {&LeftDock, &TopDock, &RightDock, &BottomDock};
  // The three arrays run in step: entry i gives the side, the name and the variable of the same
  // dock.
  for (int i = 0; i < 4; ++i) {
    auto* dock = new TBorderDock(this);
    dock->Name = names[i];
    dock->SetParent(this);
    dock->SetAlign(sides[i]);
    dock->Show();
    *docks[i] = dock;
  }
  // A second pass, because the sizes depend on one another: until all four variables are set,
  // ConstrainedResize ignores the docks.
  for (TBorderDock** dock : docks) {
    (*dock)->UpdateBounds(dsAll);
    (*dock)->Relayout();
  }
}

void TMainForm::ConstrainedResize(int32_t& minWidth, int32_t& minHeight, int32_t& maxWidth,
                                  int32_t& maxHeight) {
  TForm::ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
  // The docks are missing early in the constructor, which sets the client size before making them,
  // and again during destruction. The base limits have to do then.
  if (!LeftDock || !TopDock || !RightDock || !BottomDock) return;
  // The window manager's frame and title lie outside the window here; the
  // menus are in the docks.
  minWidth = std::max(minWidth, LeftDock->Width() + RightDock->Width() + MinPictureRoomWidth);
  minHeight = std::max(minHeight, TopDock->Height() + BottomDock->Height() + MinPictureRoomHeight);
  // Never more than the screen the window is on: grown past it (a box shown
  // on a narrow or scaled screen) the window would put the far docks and
  // their buttons out of reach. The picture's room gives way instead.
  if (!Screen) return;
  // The screen is picked by the middle of the window: with Left 100 and Width 800 the point lies
  // at 500. A window across two screens so follows the one that holds its centre.
  const TRect area = Screen->MonitorWorkAreaAt(TPoint{Left() + Width() / 2, Top() + Height() / 2});
  // Docks 700 and 500 wide ask for at least 1200; on a work area of 1024 the minimum becomes 1024.
  // An empty work area is ignored, as it would push the minimum down to 0.
  if (area.Width() > 0) minWidth = std::min(minWidth, area.Width());
  if (area.Height() > 0) minHeight = std::min(minHeight, area.Height());
}

// A factory already registered under an id is kept and its member is not assigned, so
// ReleaseToolBoxHandlers does not take it for one of the form's own.
void TMainForm::CreateToolBoxFactories() {
  if (!FactoryList) return;
  if (!FactoryList->FindById("ToolBar"))
    ToolBarFactory =
        new TToolBarFactory(nullptr, "ToolBar", "", MakeMethod(this, &TMainForm::ToolBoxTitleDrag),
                            MakeMethod(this, &TMainForm::ToolBoxAfterLoad));
  if (!FactoryList->FindById("ToolWindow"))
    ToolWindowFactory =
        new TToolWindowFactory(nullptr, "ToolWindow", "", MakeMethod(this, &TMainForm::ToolBoxTitleDrag),
                               MakeMethod(this, &TMainForm::ToolBoxAfterLoad));
}

void TMainForm::ReleaseToolBoxHandlers() {
  // The look-up proves that our factory is still registered before it is touched. The pointers are
  // merely compared, so one that has been deleted and taken off the list is not read.
  if (ToolBarFactory && FactoryList && FactoryList->FindById("ToolBar") == ToolBarFactory) {
    ToolBarFactory->OnTitleDrag = {};
    ToolBarFactory->OnAfterLoad = {};
  }
  if (ToolWindowFactory && FactoryList && FactoryList->FindById("ToolWindow") == ToolWindowFactory) {
    ToolWindowFactory->OnTitleDrag = {};
    ToolWindowFactory->OnAfterLoad = {};
  }
  ToolBarFactory = nullptr;
  ToolWindowFactory = nullptr;
  // Boxes carry copies of the handlers, so clearing the factories is not enough. The drag handler
  // identifies a box as ours; a box with a different one keeps both of its handlers.
  if (ToolBoxes)
    for (TToolBox* box : ToolBoxes->Boxes)
      if (box->OnTitleDrag == MakeMethod(this, &TMainForm::ToolBoxTitleDrag)) {
        box->OnTitleDrag = {};
        box->OnAfterLoad = {};
      }
}

// A locked box that is docked stays where it is, but a locked floating box can still be dragged.
// Design mode lifts the lock and also selects the box, even when no drag follows.
void TMainForm::ToolBoxTitleDrag(TToolBox* box, int32_t x, int32_t y) {
  if (!box) return;
  const bool designing = ToolBoxes && ToolBoxes->DesignMode;
  if (designing) box->SetSelected(true);
  if (box->IsLocked && box->IsDocked() && !designing) return;
  TDockThing::Create(box, box->Factory, x, y, false);
}

void TMainForm::CreateFileDialogs() {
  // The dialogs want the extension without its dot: ".abc" becomes "abc". The test for empty is
  // needed because substr(1) throws on an empty string.
  const std::string defaultExt =
      txtDocumentExtension.empty() ? std::string() : txtDocumentExtension.substr(1);
  FileOpenDialog = new TFileOpenDialog(this);
  // Captions and patterns alternate, so the two texts of a pair must be both filled or both empty;
  // otherwise the following pairs shift.
  FileOpenDialog->Filter = MakeFilter(
      {&txtOpenFilterAll, &txtOpenFilterAllPatterns, &txtOpenFilterDocuments, &txtOpenFilterDocumentsPatterns,
       &txtOpenFilterBitmaps, &txtOpenFilterBitmapsPatterns, &txtOpenFilterIcons, &txtOpenFilterIconsPatterns,
       &txtOpenFilterWeb, &txtOpenFilterWebPatterns, &txtOpenFilterOther, &txtOpenFilterOtherPatterns,
       &txtOpenFilterAnyFile, &txtOpenFilterAnyFilePatterns, &txtOpenFilterEnd});
  FileOpenDialog->DefaultExt = defaultExt;
  FileOpenDialog->InitialDir = PictureDialogsFolder();
  FileOpenDialog->Options = {ofReadOnly,      ofHideReadOnly,        ofAllowMultiSelect, ofPathMustExist,
                             ofFileMustExist, ofEnableIncludeNotify, ofEnableSizing};
  FileSaveDialog = new TFileSaveDialog(this);
  FileSaveDialog->Filter = MakeFilter(
      {&txtSaveFilterDocument, &txtSaveFilterDocumentPatterns, &txtSaveFilterBitmap,
       &txtSaveFilterBitmapPatterns, &txtSaveFilterPNG, &txtSaveFilterPNGPatterns, &txtSaveFilterIcon,
       &txtSaveFilterIconPatterns, &txtSaveFilterCursor, &txtSaveFilterCursorPatterns,
       &txtSaveFilterAnimatedCursor, &txtSaveFilterAnimatedCursorPatterns, &txtSaveFilterGIF,
       &txtSaveFilterGIFPatterns, &txtSaveFilterTGA, &txtSaveFilterTGAPatterns, &txtSaveFilterJPEG,
       &txtSaveFilterJPEGPatterns, &txtSaveFilterEnd});
  FileSaveDialog->DefaultExt = defaultExt;
  FileSaveDialog->InitialDir = PictureDialogsFolder();
  // Saving asks before it overwrites, whereas the open dialog insists on existing files and allows
  // several at once.
  FileSaveDialog->Options = {ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableIncludeNotify,
                             ofEnableSizing};
}

void TMainForm::CreateTools() {
  // In the order of the tool table; tools of classes still to come stay nil.
  FreeHandDotsTask = new TFreeHandDotsTask(txtToolFreeHandDots);
  // A tool added here must also be added to FreeTools, which lists them by hand.
  FreeHandCurveTask = new TFreeHandCurveTask(txtToolFreeHandCurve);
  LineSingleTask = new TLineSingleTask(txtToolLineSingle);
  LineRaysTask = new TLineRaysTask(txtToolLineRays);
  EllipseOutlineTask = new TEllipseOutlineTask(txtToolEllipseOutline);
  EllipseFilledTask = new TEllipseFilledTask(txtToolEllipseFilled);
  RectangleOutlineTask = new TRectangleOutlineTask(txtToolRectangleOutline);
  RectangleFilledTask = new TRectangleFilledTask(txtToolRectangleFilled);
  RegularPolygonSimpleTask = new TRegularPolygonSimpleTask(txtToolRegularPolygonSimple);
  RegularPolygonFilledTask = new TRegularPolygonFilledTask(txtToolRegularPolygonFilled);
  StarTask = new TStarTask(txtToolStar);
  StarFilledTask = new TStarFilledTask(txtToolStarFilled);
  SplineSimpleTask = new TSplineSimpleTask(txtToolSplineSimple);
  SplineClosedTask = new TSplineClosedTask(txtToolSplineClosed);
  SplineFilledTask = new TSplineFilledTask(txtToolSplineFilled);
  PolygonSimpleTask = new TPolygonSimpleTask(txtToolPolygonSimple);
  PolygonClosedTask = new TPolygonClosedTask(txtToolPolygonClosed);
  PolygonFilledTask = new TPolygonFilledTask(txtToolPolygonFilled);
  FillAreaTask = new TFillAreaTask(txtToolFillArea);
  FillReplaceTask = new TFillReplaceTask(txtToolFillReplace);
  HotSpotTask = new THotSpotTask(txtToolHotSpot);
  PickColorTask = new TPickColorTask(txtToolPickColor);
  TextTask = new TTextTask(txtToolText);
  SelectionTask = new TSelectionTask(txtToolSelection);
  StampTask = new TStampTask(txtToolStamp);
  SymmetryTask = new TSymmetryTask(txtToolSymmetry);
  PreviewTask = new TPreviewTask(txtToolPreview);
}

// Runs nearly in reverse order of CreateTools; only LineSingleTask and LineRaysTask change places.
// Tools that were never made are null, and deleting null does nothing. The variables are cleared
// so that later tests, such as the cast in ApplicationIdle, find no tool.
void TMainForm::FreeTools() {
  for (TTask** task : {&PreviewTask,
                       &SymmetryTask,
                       &StampTask,
                       &SelectionTask,
                       &TextTask,
                       &PickColorTask,
                       &HotSpotTask,
                       &FillReplaceTask,
                       &FillAreaTask,
                       &PolygonFilledTask,
                       &PolygonClosedTask,
                       &PolygonSimpleTask,
                       &SplineFilledTask,
                       &SplineClosedTask,
                       &SplineSimpleTask,
                       &StarFilledTask,
                       &StarTask,
                       &RegularPolygonFilledTask,
                       &RegularPolygonSimpleTask,
                       &RectangleFilledTask,
                       &RectangleOutlineTask,
                       &EllipseFilledTask,
                       &EllipseOutlineTask,
                       &LineSingleTask}) {
    delete *task;
    *task = nullptr;
  }
  delete LineRaysTask;
  LineRaysTask = nullptr;
  delete FreeHandCurveTask;
  FreeHandCurveTask = nullptr;
  delete FreeHandDotsTask;
  FreeHandDotsTask = nullptr;
}

void TMainForm::ApplicationIdle(TObject*, bool&) {
  // Idle time drives the preview. The cast gives null before CreateTools and after FreeTools, and
  // the call is then skipped.
  if (auto* preview = dynamic_cast<TPreviewTask*>(PreviewTask)) preview->AcceptTick();
}

void TMainForm::PreviewColorChanged(TObject*) {
  auto* preview = dynamic_cast<TPreviewTask*>(PreviewTask);
  if (!preview || !PreviewColorPopup) return;
  const TRGBA c = PreviewColorPopup->Color;
  // Red goes into the lowest byte and blue into the third: R 0x11, G 0x22, B 0x33 give 0x332211.
  // The alpha of the popup's colour is dropped.
  preview->SetBackgroundColor(TColor(c.R) | (TColor(c.G) << 8) | (TColor(c.B) << 16));
}

// The second half of the start-up, run by main once the window handle exists. Defaults are set
// first, the stored workspace is loaded over them, then the pictures open, and the caption and hot
// keys follow from the result.
void TMainForm::CompleteStartup() {
  if (Application) Application->HelpFile = HelpFolder + txtHelpFileName;
  // Dropping files needs a real window, which is why main calls HandleNeeded before this.
  if (HandleAllocated()) DragAcceptFiles(Handle(), true);
  // The caller's window owns ours, and minimising ours takes it down too.
  if (OwnerWindow != 0 && HandleAllocated() && SetExternalOwner(Handle(), OwnerWindow))
    IconifyExternalWindowWith(Handle(), OwnerWindow);
  // Pencil and curve tool are set before the configuration is loaded, so a missing or half-read
  // one still leaves something to draw with.
  Editor->SetIsAntiAliasing(true);
  if (PencilNib) Editor->SetNib(PencilNib);
  if (PencilPainter) Editor->SetPainter(PencilPainter);
  Area->SetTask(FreeHandCurveTask);
  // The stored workspace; one that fails part way leaves what it reached.
  if (const std::string configuration = StartupConfigurationFile(); !configuration.empty()) {
    try {
      LoadConfiguration(this, configuration, true);
    } catch (...) {
    }
  }

  if (ExternalEditMode) {
    // In this mode the arguments are not a list of files: the first is the picture, the second its
    // title, and further ones are ignored. Without a title the bare name serves, so "a/pic.ico"
    // gives "pic".
    ExternalImage.FileName = CommandLineFiles.empty() ? std::string() : ExpandFileName(CommandLineFiles[0]);
    if (CommandLineFiles.size() >= 2)
      ExternalImage.Title = CommandLineFiles[1];
    else if (!CommandLineFiles.empty())
      ExternalImage.Title = BareName(CommandLineFiles[0]);
    if (!ExternalImage.FileName.empty()) OpenExternalImage();
  } else {
    // One-picture mode opens at most the first file: three names give 1, none gives 0.
    size_t count = IsOnePicture ? std::min<size_t>(CommandLineFiles.size(), 1) : CommandLineFiles.size();
    for (size_t i = 0; i < count; ++i) {
      // Each file has its own try, so one that fails is reported and the next is still opened.
      try {
        OpenImages(CommandLineFiles[i]);
      } catch (...) {
        ShowCurrentError();
      }
    }
  }
  // Also reached when no file could be opened, so the start-up leaves a picture to work on.
  if (Images->GetImageCount() == 0) {
    Images->NewImage(0, true, true, nfDefault);
    Images->RenumberTitles(std::string());
  }
  UpdateCaption();
  // Until a configuration load switches commands, the defaults' hot keys.
  RefreshHotKeys();
}

// Called by main after the message loop and before the form is deleted, so no files arrive in
// between. The destructor repeats both steps, which does no harm.
void TMainForm::PrepareShutdown() {
  if (FPollTimer) FPollTimer->SetEnabled(false);
  SetFileListHandler({});
}

void TMainForm::FormClose(TObject*, TCloseAction& action) {
  // Files handed over while the images close would open only to be closed
  // unseen: they wait until the close is over.
  FIsClosing = true;
  bool closed;
  try {
    // False means that the images were not all closed, and the window then stays open.
    closed = ExternalEditMode ? CloseAllImages() : CloseImages(true);
  } catch (...) {
    // The flag is taken back on an error too; left set, it would hold back received files for as
    // long as the window stays open.
    FIsClosing = false;
    throw;
  }
  FIsClosing = false;
  if (closed) return;
  // The close is called off, and the files that came in meanwhile get their turn. After a
  // successful close they are not scheduled.
  action = caNone;
  ScheduleReceivedFiles();
}
