/*
 * Builds the Customize dialog in code and ties its life to design mode. The constructor makes the
 * controls and the alignment menu, and FormCreate then sets the texts, adds the preview dock,
 * registers for changes, fills the pages and lastly installs the design hook; FormDestroy takes
 * the hook and the form's own handlers away again. Showing the form turns design mode on and
 * hiding it turns it off. RefreshAll reloads the pages from the program's state, with IsUpdating
 * marking changes made by the dialog itself. The functions at the end delay making the single form
 * until design mode first starts.
 */
#include "shell/designer_form.h"

#include <algorithm>

#include "foundation/changes.h"
#include "foundation/color_formats.h"
#include "foundation/help.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/txt_designer.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"
#include "shell/configuration.h"
#include "shell/main_form.h"
#include "shell/skin_changes.h"
#include "widgets/appearance.h"
#include "widgets/command.h"
#include "widgets/dialog_parts.h"
#include "widgets/dock_thing.h"
#include "widgets/drag.h"
#include "widgets/lookup_combo_box.h"
#include "widgets/resource_pictures.h"
#include "widgets/skin.h"
#include "widgets/skin_size.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_registry.h"

// Set by CreateDesignerForm once the constructor has returned, so it is still null while
// FormCreate runs. FormDestroy clears it.
TDesignerForm* DesignerForm = nullptr;

// With constinit the record is ready before any dynamic initialisation runs, so other static
// objects may refer to it whatever the order of the source files.
constinit const TControlClass TDesignerPanel::Class{"TDesignerPanel", &TCustomControl::Class,
                                                    NewControl<TDesignerPanel>};

TDesignerPanel::TDesignerPanel(TComponent* owner) : TCustomControl(owner) {
  // Opaque holds because Paint fills the whole client area before it draws the edge.
  ControlStyle |= csAcceptsControls | csOpaque;
  SetColor(clBtnFace);
}

void TDesignerPanel::Paint() {
  TCanvas* canvas = Canvas();
  const int32_t w = Width(), h = Height();
  // The colour may be a system colour such as clBtnFace, so it is turned into a real RGB value
  // first.
  canvas->Brush.SetColor(ColorToRGB(Color()));
  canvas->FillRect({0, 0, w, h});
  // A lowered bevel.
  canvas->Pen.SetColor(ColorToRGB(clBtnShadow));
  canvas->MoveTo(0, h - 1), canvas->LineTo(0, 0), canvas->LineTo(w - 1, 0);
  canvas->Pen.SetColor(ColorToRGB(clBtnHighlight));
  // A line leaves out its last pixel, so the end at -1 makes the bottom row reach X = 0. With a
  // width of 10, the shadow covers X = 0 to 8 of the top row, and the highlight starts at X = 9,
  // where the pen was left.
  canvas->LineTo(w - 1, h - 1), canvas->LineTo(-1, h - 1);
}

namespace {

// The form is the owner of every control made here, while parent only decides where it is shown.
// The name given is the same as that of the member which holds the control.
template <typename T>
T* Make(TDesignerForm* form, TWinControl* parent, const char* name, int32_t left, int32_t top, int32_t width,
        int32_t height) {
  auto* control = new T(form);
  control->Name = name;
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// Sheets join the page control in the order of the calls, which gives the order of the tabs.
TTabSheet* MakeSheet(TDesignerForm* form, TPageControl* pages, const char* name) {
  auto* sheet = new TTabSheet(form);
  sheet->Name = name;
  sheet->SetPageControl(pages);
  return sheet;
}

}  // namespace

// The order matters: FormCreate uses the controls, and the hook it installs can lead to the
// alignment menu, so both must exist before it is called.
TDesignerForm::TDesignerForm(TComponent* owner) : TForm(owner) {
  Name = "DesignerForm";
  SetBorderStyle(bsDialog);
  SetColor(clBtnFace);
  KeyPreview = true;
  Position = poMainFormCenter;
  SetClientSize(426, 222);
  CreateControls();
  CreateDesignLocalMenu();
  OnShow = TNotifyEvent(this, &TDesignerForm::FormShow);
  OnHide = TNotifyEvent(this, &TDesignerForm::FormHide);
  OnKeyDown = TKeyEvent(this, &TDesignerForm::FormKeyDown);
  FormCreate(this);
}

TDesignerForm::~TDesignerForm() {
  // Set first, because FormHide and Notification read it: the main window is then not redrawn and
  // the trees are not touched while the form goes down.
  FDestroying = true;
  // A form destroyed while shown would otherwise leave the tool boxes in design mode.
  if (Visible()) FormHide(this);
  FormDestroy(this);
}

// Positions are in the client coordinates of each sheet, laid out for a form of 426 by 222.
// Captions are left empty here and set in FormCreate.
void TDesignerForm::CreateControls() {
  PageControl = Make<TPageControl>(this, this, "PageControl", 0, 0, 426, 222);
  PageControl->SetAlign(alClient);
  PageControl->SetTabStop(false);
  ConfigurationsTabSheet = MakeSheet(this, PageControl, "ConfigurationsTabSheet");
  CommandsTabSheet = MakeSheet(this, PageControl, "CommandsTabSheet");
  ControlTabSheet = MakeSheet(this, PageControl, "ControlTabSheet");
  WindowsTabSheet = MakeSheet(this, PageControl, "WindowsTabSheet");
  OtherTabSheet = MakeSheet(this, PageControl, "OtherTabSheet");
  PageControl->SetActivePage(ConfigurationsTabSheet);

  // Configurations.
  TTabSheet* p = ConfigurationsTabSheet;
  CreateConfigurationListBox(p);
  ConfigurationUseButton = Make<TButton>(this, p, "ConfigurationUseButton", 216, 16, 193, 25);
  // WindowProperties is a default button too. They are on different sheets, so the page shown has
  // one at most.
  ConfigurationUseButton->Default = true;
  ConfigurationUseButton->OnClick = TNotifyEvent(this, &TDesignerForm::ConfigurationUseButtonClick);
  ConfigurationSaveButton = Make<TButton>(this, p, "ConfigurationSaveButton", 216, 121, 193, 25);
  ConfigurationSaveButton->OnClick = TNotifyEvent(this, &TDesignerForm::ConfigurationSaveButtonClick);
  ConfigurationRemoveButton = Make<TButton>(this, p, "ConfigurationRemoveButton", 216, 152, 193, 25);
  ConfigurationRemoveButton->OnClick = TNotifyEvent(this, &TDesignerForm::ConfigurationRemoveButtonClick);

  // Commands.
  p = CommandsTabSheet;
  CommandsTreeView = Make<TTreeView>(this, p, "CommandsTreeView", 0, 0, 257, 193);
  CommandsTreeView->RowSelect = true;
  CommandsTreeView->RightClickSelect = true;
  CommandsTreeView->Indent = 19;
  CommandsTreeView->OnChange = TTVChangedEvent(this, &TDesignerForm::CommandsTreeViewChange);
  CommandsTreeView->OnMouseDown = TMouseEvent(this, &TDesignerForm::CommandsTreeViewMouseDown);
  ShortCutLabel = Make<TLabel>(this, p, "ShortCutLabel", 264, 8, 153, 13);
  CreateShortCutsListBox(p);
  ShortCutAddButton = Make<TButton>(this, p, "ShortCutAddButton", 272, 152, 65, 25);
  ShortCutAddButton->OnClick = TNotifyEvent(this, &TDesignerForm::ShortCutAddButtonClick);
  ShortCutRemoveButton = Make<TButton>(this, p, "ShortCutRemoveButton", 344, 152, 65, 25);
  ShortCutRemoveButton->OnClick = TNotifyEvent(this, &TDesignerForm::ShortCutRemoveButtonClick);

  // Components.
  p = ControlTabSheet;
  ControlsTreeView = Make<TTreeView>(this, p, "ControlsTreeView", 0, 0, 209, 193);
  ControlsTreeView->OnChange = TTVChangedEvent(this, &TDesignerForm::ControlsTreeViewChange);
  ControlsTreeView->OnMouseDown = TMouseEvent(this, &TDesignerForm::ControlsTreeViewMouseDown);
  ControlsTreeView->OnMouseMove = TMouseMoveEvent(this, &TDesignerForm::ControlsTreeViewMouseMove);
  ControlPanel = Make<TDesignerPanel>(this, p, "ControlPanel", 216, 0, 201, 193);

  // Bars and windows.
  p = WindowsTabSheet;
  WindowsTreeView = Make<TTreeView>(this, p, "WindowsTreeView", 0, 0, 209, 193);
  // No lines or buttons at the root: each box shows its kind's picture there.
  WindowsTreeView->ShowRoot = false;
  WindowsTreeView->OnChange = TTVChangedEvent(this, &TDesignerForm::WindowsTreeViewChange);
  WindowsTreeView->OnExpanding = TTVExpandingEvent(this, &TDesignerForm::WindowsTreeViewExpanding);
  ToolBarNewButton = Make<TButton>(this, p, "ToolBarNewButton", 216, 16, 193, 25);
  ToolBarNewButton->OnClick = TNotifyEvent(this, &TDesignerForm::ToolBarNewButtonClick);
  ToolWindowNewButton = Make<TButton>(this, p, "ToolWindowNewButton", 216, 48, 193, 25);
  ToolWindowNewButton->OnClick = TNotifyEvent(this, &TDesignerForm::ToolWindowNewButtonClick);
  WindowDeleteButton = Make<TButton>(this, p, "WindowDeleteButton", 216, 96, 193, 25);
  WindowDeleteButton->OnClick = TNotifyEvent(this, &TDesignerForm::WindowDeleteButtonClick);
  WindowProperties = Make<TButton>(this, p, "WindowProperties", 216, 152, 193, 25);
  WindowProperties->Default = true;
  WindowProperties->OnClick = TNotifyEvent(this, &TDesignerForm::WindowPropertiesClick);

  // Other.
  p = OtherTabSheet;
  StampFolderLabel = Make<TLabel>(this, p, "StampFolderLabel", 8, 28, 78, 13);
  StampFolderEdit = Make<TEdit>(this, p, "StampFolderEdit", 88, 24, 265, 21);
  StampFolderEdit->OnExit = TNotifyEvent(this, &TDesignerForm::StampFolderEditExit);
  StampFolderEdit->OnKeyDown = TKeyEvent(this, &TDesignerForm::StampFolderEditKeyDown);
  StampFolderLoadFlatButton = Make<TFlatButton>(this, p, "StampFolderLoadFlatButton", 360, 24, 23, 21);
  StampFolderLoadFlatButton->SetResourceName("FileLoad");
  StampFolderLoadFlatButton->OnClick = TNotifyEvent(this, &TDesignerForm::StampFolderLoadFlatButtonClick);
  StampFolderClearFlatButton = Make<TFlatButton>(this, p, "StampFolderClearFlatButton", 384, 24, 23, 21);
  StampFolderClearFlatButton->SetResourceName("FileRemove");
  StampFolderClearFlatButton->OnClick = TNotifyEvent(this, &TDesignerForm::StampFolderClearFlatButtonClick);
  ColorFormatLabel = Make<TLabel>(this, p, "ColorFormatLabel", 8, 60, 78, 13);
  ColorFormatLookupComboBox = Make<TLookupComboBox>(this, p, "ColorFormatLookupComboBox", 88, 56, 265, 21);
  ColorFormatLookupComboBox->SetStyle(csDropDownList);
  ColorFormatLookupComboBox->OnChange = TNotifyEvent(this, &TDesignerForm::ColorFormatLookupComboBoxChange);
  IconsSizeLabel = Make<TLabel>(this, p, "IconsSizeLabel", 8, 92, 78, 13);
  IconsSizeEdit = Make<TEdit>(this, p, "IconsSizeEdit", 88, 88, 57, 21);
  IconsSizeEdit->OnKeyDown = TKeyEvent(this, &TDesignerForm::IconsSizeEditKeyDown);
  IconsSizeEdit->OnExit = TNotifyEvent(this, &TDesignerForm::IconsSizeEditExit);
  SkinLabel = Make<TLabel>(this, p, "SkinLabel", 8, 124, 78, 13);
  SkinEdit = Make<TEdit>(this, p, "SkinEdit", 88, 120, 265, 21);
  SkinEdit->OnChange = TNotifyEvent(this, &TDesignerForm::SkinEditChange);
  SkinEdit->OnExit = TNotifyEvent(this, &TDesignerForm::SkinEditExit);
  SkinLoadFlatButton = Make<TFlatButton>(this, p, "SkinLoadFlatButton", 360, 120, 23, 21);
  SkinLoadFlatButton->SetResourceName("FileLoad");
  SkinLoadFlatButton->OnClick = TNotifyEvent(this, &TDesignerForm::SkinLoadFlatButtonClick);
  SkinClearFlatButton = Make<TFlatButton>(this, p, "SkinClearFlatButton", 384, 120, 23, 21);
  SkinClearFlatButton->SetResourceName("FileRemove");
  SkinClearFlatButton->OnClick = TNotifyEvent(this, &TDesignerForm::SkinClearFlatButtonClick);
  // These two boxes get no click handler here; CreateDesignerFormForMainForm binds them to the
  // main form.
  IsOnePictureCheckBox = Make<TCheckBox>(this, p, "IsOnePictureCheckBox", 8, 152, 401, 17);
  IsDrawOnDragCheckBox = Make<TCheckBox>(this, p, "IsDrawOnDragCheckBox", 8, 168, 401, 17);

  OpenDialog = new TOpenDialog(this);
  OpenDialog->DefaultExt = "dib";
  OpenDialog->Options = {ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing};
  WindowsImageList = new TImageList(this);
  CommandsImageList = new TImageList(this);
  // The lists are still empty at this point; LoadStateImages fills them from FormCreate.
  CommandsTreeView->StateImages = CommandsImageList;
  WindowsTreeView->StateImages = WindowsImageList;
}

// Fills both lists so that a picture's index is its place in the names, counted from 1. For the
// windows tree that gives 1 for the tool bar and 2 for the tool window.
void TDesignerForm::LoadStateImages() {
  auto fill = [this](TImageList* list, TTreeView* tree, std::initializer_list<const char*> names) {
    list->SetSize(16, 16);
    // A tree view takes state image 0 as no image, so the first slot stays blank.
    list->Add(nullptr, nullptr);
    for (const char* name : names) {
      std::unique_ptr<TPixels> picture = LoadResourcePicture(name);
      if (!picture) {
        // A picture that can't be loaded still takes a slot, or the later ones would move down.
        // Without the second command picture, the third must still be number 3.
        list->Add(nullptr, nullptr);
        continue;
      }
      picture->ColorizeToScheme();
      std::unique_ptr<TBitmap> image, mask;
      TPixelsStoredForms::ExportBitmapAndMask(*picture, image, mask, tree->Color());
      list->Add(image.get(), mask.get());
    }
  };
  fill(WindowsImageList, WindowsTreeView, {"TOOLBARICON", "TOOLWINDOWICON"});
  fill(CommandsImageList, CommandsTreeView,
       {"CHECKEDNOICON", "CHECKEDYESNOICON", "CHECKEDYESICON", "CHECKEDALLWAYSICON"});
}

// Called directly by the constructor, once. It registers handlers in other objects, so each one
// added here needs its counterpart in FormDestroy.
void TDesignerForm::FormCreate(TObject*) {
  UseInterfaceFont(Font());
  FormHelpContext = RegisterHelpTopic("Customizing\\SettingUpYourOwnConfiguration\\CustomizeDialogueBox.htm");
  HelpContext = FormHelpContext;
  // The three arrays run side by side in the order of the tabs, and the loop's 5 is their common
  // length. A new page needs an entry in each of them and room in PageHelpContexts.
  const char* pageTopics[] = {"Configurations", "Commands", "Components", "BarsAndWindows", "Other"};
  TTabSheet* sheets[] = {ConfigurationsTabSheet, CommandsTabSheet, ControlTabSheet, WindowsTabSheet,
                         OtherTabSheet};
  const std::string* pageCaptions[] = {&dsgConfigurationsPage, &dsgCommandsPage, &dsgComponentsPage,
                                       &dsgWindowsPage, &dsgOtherPage};
  for (size_t i = 0; i < 5; ++i) {
    PageHelpContexts[i] = RegisterHelpTopic(std::string("Customizing\\SettingUpYourOwnConfiguration\\") +
                                            pageTopics[i] + "\\Index.htm");
    sheets[i]->SetCaption(*pageCaptions[i]);
  }
  SetCaption(dsgCaption);
  ConfigurationUseButton->SetCaption(dsgConfigurationUse);
  ConfigurationSaveButton->SetCaption(dsgConfigurationSave);
  ConfigurationRemoveButton->SetCaption(dsgConfigurationRemove);
  ShortCutLabel->SetCaption(dsgShortCuts);
  ShortCutAddButton->SetCaption(dsgShortCutAdd);
  ShortCutRemoveButton->SetCaption(dsgShortCutRemove);
  ToolBarNewButton->SetCaption(dsgToolBarNew);
  ToolWindowNewButton->SetCaption(dsgToolWindowNew);
  WindowDeleteButton->SetCaption(dsgWindowDelete);
  WindowProperties->SetCaption(dsgWindowProperties);
  StampFolderLabel->SetCaption(dsgStampFolder);
  ColorFormatLabel->SetCaption(dsgColorFormat);
  // The order must match the values of ColorFormat, as RefreshAll casts that value straight to an
  // item index.
  ColorFormatLookupComboBox->SetItems(
      {dsgColorFormatDecimal, dsgColorFormatHexadecimal, dsgColorFormatPercent});
  IconsSizeLabel->SetCaption(dsgIconsSize);
  SkinLabel->SetCaption(dsgSkin);
  IsOnePictureCheckBox->SetCaption(dsgIsOnePicture);
  IsDrawOnDragCheckBox->SetCaption(dsgIsDrawOnDrag);
  OpenDialog->Filter = dsgSkinFilter;
  ConfigurationSaveButton->SetEnabled(true);

  PreviewDock = new TControlDock(this);
  PreviewDock->Name = "PreviewDock";
  // The panel serves twice: it holds the preview dock and is also where a sample's factory shows
  // its design frame.
  PreviewDock->DesignPanel = ControlPanel;
  PreviewDock->SetParent(ControlPanel);
  PreviewDock->SetBounds(2, 2, ControlPanel->Width() - 4, ControlPanel->Height() - 4);
  PreviewDock->SetAlign(alClient);
  PreviewDock->Show();
  PreviewDock->UpdateBounds(dsAll);
  PreviewDock->OnItemInserted = TControlDockItemEvent(this, &TDesignerForm::PreviewItemInserted);

  LoadStateImages();

  // The sources of changes may be absent, so each is tested before the form registers with it, and
  // tested again when it leaves.
  if (CommandList)
    CommandList->Changes->AddChangeHandler(TChangeEvent(this, &TDesignerForm::CommandListChanged));
  if (ToolBoxes) ToolBoxes->Changes.AddChangeHandler(TChangeEvent(this, &TDesignerForm::ToolBoxesChanged));
  if (Drag) Drag->AddEndHandler(TDragEndEvent(this, &TDesignerForm::DragEnded));
  WatchSkinChanges();  // which passes the changes on to SkinChanged
  if (ColorFormatChanges)
    ColorFormatChanges->AddChangeHandler(TChangeEvent(this, &TDesignerForm::ColorFormatChanged));

  // Setting these fields from code can raise the same change events as typing does. The flag marks
  // them as the dialog's own, and RefreshAll returns at once while it is set.
  IsUpdating = true;
  IconsSizeEdit->SetText(std::to_string(SkinSize()) + "%");
  SkinEdit->SetText(GlobalSkin ? GlobalSkin->FileName : std::string());
  ColorFormatLookupComboBox->SetItemIndex(0);
  IsUpdating = false;
  OpenDialog->InitialDir = SkinsFolder;

  // RefreshAll does not fill the components tree, so it is done here. The flag has to be off again
  // by now, or RefreshAll would do nothing.
  FillComponentsTree();
  RefreshAll();
  // Comes last: from here on docked controls can hand in their messages, and DesignMessage needs
  // the finished form and menu.
  DockDesignHook = TDockDesignHookEvent(this, &TDesignerForm::DesignMessage);
}

void TDesignerForm::FormDestroy(TObject*) {
  // The hook is a single global slot, so it is emptied only if it still points to this form.
  if (DockDesignHook == TDockDesignHookEvent(this, &TDesignerForm::DesignMessage)) DockDesignHook = {};
  if (ColorFormatChanges)
    ColorFormatChanges->RemoveChangeHandler(TChangeEvent(this, &TDesignerForm::ColorFormatChanged));
  if (Drag) Drag->RemoveEndHandler(TDragEndEvent(this, &TDesignerForm::DragEnded));
  if (ToolBoxes) ToolBoxes->Changes.RemoveChangeHandler(TChangeEvent(this, &TDesignerForm::ToolBoxesChanged));
  if (CommandList && CommandList->Changes)
    CommandList->Changes->RemoveChangeHandler(TChangeEvent(this, &TDesignerForm::CommandListChanged));
  // The watched components outlive the form here, so they must forget it, or they would later
  // notify an object that is gone.
  for (TComponent* watched : FWatched) watched->RemoveFreeNotification(this);
  FWatched.clear();
  // Lets CreateDesignerForm make a new dialog later instead of handing out a dead one.
  if (DesignerForm == this) DesignerForm = nullptr;
}

void TDesignerForm::CreateParams(TCreateParams& params) {
  // The base class fills the parameters first, so that the change of owner window is made on top
  // of them.
  TForm::CreateParams(params);
  OwnByMainForm(this, params);
}

void TDesignerForm::FormShow(TObject*) {
  PreviewDock->BeginDesign();
  // The dialog may be shown because design mode has just begun. The test keeps it from switching
  // on a mode that is already on.
  if (ToolBoxes && !ToolBoxes->DesignMode) ToolBoxes->SetDesignMode(true);
  RefreshAll();
  // The keyboard starts on the page shown (the tabs are no tab stop), so
  // that the arrows and Ctrl+Page Down work at once.
  if (!ActiveControl()) SetActiveControl(PageControl->FirstControlShown());
}

// Undoes FormShow in reverse order. The destructor calls it as well when the form is still
// visible.
void TDesignerForm::FormHide(TObject*) {
  if (ToolBoxes && ToolBoxes->DesignMode) ToolBoxes->SetDesignMode(false);
  PreviewDock->EndDesign();
  // A press that was never released must not start a drag the next time the dialog is shown.
  IsDragArmed = false;
  // SWP_FRAMECHANGED makes Windows work out the main window's frame anew; the other flags keep its
  // place, size, order and activation as they are.
  if (!FDestroying && MainForm && MainForm->HandleAllocated())
    SetWindowPos(MainForm->Handle(), 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// KeyPreview lets the form see keys before the focused control does, so Escape closes the dialog
// from any field. Setting the key to 0 keeps it from that control.
void TDesignerForm::FormKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_ESCAPE) {
    key = 0;
    Close();
  }
}

// Reloads the pages from the program's state and can be called again at any time. A call made
// while the dialog sets its own fields is dropped, which keeps a change event from starting the
// refresh over again.
void TDesignerForm::RefreshAll() {
  if (IsUpdating) return;
  FillConfigurations();
  FillWindowsTree();
  FillCommandsTree();
  ShowStampFolder();
  IsUpdating = true;
  // Shows the setting as it stands, in place of the 0 that FormCreate put there. The size below is
  // shown as a percentage, so 150 reads 150%.
  ColorFormatLookupComboBox->SetItemIndex(static_cast<int32_t>(ColorFormat));
  IconsSizeEdit->SetText(std::to_string(SkinSize()) + "%");
  SkinEdit->SetText(GlobalSkin ? GlobalSkin->FileName : std::string());
  IsUpdating = false;
}

// Only the window handle goes; the form object stays, and DesignerForm still points to it.
void TDesignerForm::DropWindow() { DestroyHandle(); }

// Keeps the windows tree free of pointers to destroyed components. Notices about components that
// the form does not watch are ignored.
void TDesignerForm::Notification(TComponent* component, TOperation operation) {
  TForm::Notification(component, operation);
  if (operation != opRemove) return;
  auto it = std::find(FWatched.begin(), FWatched.end(), component);
  if (it == FWatched.end()) return;
  // Taken out before anything else, since FormDestroy calls every component left in the list and
  // this one is about to vanish.
  FWatched.erase(it);
  if (FDestroying) return;
  // A tool box that goes causes the whole tree to be filled again, while any other component loses
  // just its own node, if it has one.
  if (dynamic_cast<TToolBox*>(component))
    FillWindowsTree();
  else if (TTreeNode* node = WindowsTreeView->FindData(component))
    WindowsTreeView->Delete(node);
}

TDesignerForm* CreateDesignerForm(TComponent* owner) {
  // When the dialog already exists the owner passed in is ignored, and the same form is returned.
  if (!DesignerForm) DesignerForm = new TDesignerForm(owner);
  return DesignerForm;
}

// Needs the main form to exist already; without it nothing is set up and no dialog will be made.
void CreateDesignerFormOnFirstDesign() {
  if (!MainForm) return;
  WatchSkinChanges();
  MainForm->OnDesignMode = [](bool designing) {
    // Acts only when design mode starts and there is no dialog yet. If the form has been destroyed
    // in the meantime, the next start makes a new one.
    if (!designing || DesignerForm) return;
    CreateDesignerFormForMainForm();
    // Made inside the boxes' notice of design mode, which it watches only
    // from now on: it shows as that notice shows it.
    if (DesignerForm && !DesignerForm->Visible()) DesignerForm->Show();
  };
}

void CreateDesignerFormForMainForm() {
  if (!MainForm) return;
  CreateDesignerForm(MainForm);
  // The chosen file is loaded from the main window's own message, once the
  // dialog's click has run to its end.
  DesignerForm->OnUseConfiguration = [](TDesignerForm*, const std::string& path) {
    // Tested again at the time of the click, as the main form or its window may have gone since
    // the binding.
    if (!MainForm || !MainForm->HandleAllocated()) return;
    // The posted message carries no path, so the path has to be stored before posting. Choosing
    // again before the message arrives replaces the earlier path.
    MainForm->PendingConfigFile = path;
    PostMessage(MainForm->Handle(), WM_USECONFIGURATION, 0, 0);
  };
  // Unlike loading, saving runs at once, inside the dialog's own call.
  DesignerForm->OnSaveConfiguration = [](TDesignerForm*, const std::string& path) {
    if (MainForm) SaveConfiguration(MainForm, path);
  };
  DesignerForm->IsOnePictureCheckBox->OnClick = MakeMethod(MainForm, &TMainForm::IsOnePictureClick);
  DesignerForm->IsDrawOnDragCheckBox->OnClick = MakeMethod(MainForm, &TMainForm::IsDrawOnDragClick);
  // Neither FormCreate nor RefreshAll ticks these two boxes, so their state is brought in here.
  DesignerForm->ShowBehaviourOptions();
}
