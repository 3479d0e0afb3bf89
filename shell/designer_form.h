#pragma once
// TDesignerForm: the Customize dialog. A modeless window owned by the main
// form, shown exactly while the tool boxes are in design mode; closing it
// ends design mode. Five pages: Configurations (use, save and remove
// configuration files), Commands (switch commands on and off, edit their
// short-cuts), Components (a sample of every component, dragged from its
// preview into a tool box), Bars and windows (new, delete and properties of
// tool boxes) and Other (stamps folder, colour codes, icons size, skin).
// While it is shown every docked control hands its mouse and key messages
// to DesignMessage: controls are dragged to other places, a right press in
// a tool window opens the alignment menu, and keys do nothing.
#include <functional>
#include <string>
#include <vector>

#include "platform/buttons.h"
#include "platform/check_boxes.h"
#include "platform/dialogs.h"
#include "platform/edits.h"
#include "platform/forms.h"
#include "platform/image_list.h"
#include "platform/labels.h"
#include "platform/page_control.h"
#include "platform/tree_view.h"
#include "shell/designer_configurations.h"
#include "shell/designer_control_dock.h"
#include "widgets/flat_button.h"

// Only declared: the list box header and the menus header name their
// draw states alike, and the commands page sees both.
class TListBox;

class TCanvas;
class TCommand;
class TCommandObject;
class TDrag;
class TFactory;
class TToolBox;
// Their headers clash on the owner-draw flags: each page includes its own.
class TLookupComboBox;
class TLocalMenu;
class TMenuItem;

class TDesignerForm;
// (Sender, Path): the full path of the configuration file to use or to save.
// The main form binds the configuration loader and saver here.
using TDesignerConfigurationEvent = std::function<void(TDesignerForm* sender, const std::string& path)>;

// The panel of the Components page: a lowered bevel around the preview.
class TDesignerPanel : public TCustomControl {
 public:
  explicit TDesignerPanel(TComponent* owner);
  static const TControlClass Class;

 protected:
  std::string ClassName() const override { return "TDesignerPanel"; }
  void Paint() override;
};

class TDesignerForm : public TForm {
 public:
  explicit TDesignerForm(TComponent* owner);
  ~TDesignerForm() override;

  // ---- Data ----
  std::vector<TConfigurationEntry> Configurations;
  TControlDock* PreviewDock = nullptr;
  bool IsDragArmed = false;
  TPoint PressPoint;
  bool IsUpdating = false;
  TDesignerConfigurationEvent OnUseConfiguration;
  TDesignerConfigurationEvent OnSaveConfiguration;
  // Help topics of the form and of its five pages in order.
  int32_t FormHelpContext = 0;
  int32_t PageHelpContexts[5] = {};

  // ---- Controls ----
  TPageControl* PageControl = nullptr;
  TTabSheet* ConfigurationsTabSheet = nullptr;
  TListBox* ConfigurationListBox = nullptr;
  TButton* ConfigurationUseButton = nullptr;
  TButton* ConfigurationSaveButton = nullptr;
  TButton* ConfigurationRemoveButton = nullptr;
  TTabSheet* CommandsTabSheet = nullptr;
  TTreeView* CommandsTreeView = nullptr;
  TLabel* ShortCutLabel = nullptr;
  TListBox* ShortCutsListBox = nullptr;
  TButton* ShortCutAddButton = nullptr;
  TButton* ShortCutRemoveButton = nullptr;
  TTabSheet* ControlTabSheet = nullptr;
  TTreeView* ControlsTreeView = nullptr;
  TDesignerPanel* ControlPanel = nullptr;
  TTabSheet* WindowsTabSheet = nullptr;
  TTreeView* WindowsTreeView = nullptr;
  TButton* ToolBarNewButton = nullptr;
  TButton* ToolWindowNewButton = nullptr;
  TButton* WindowDeleteButton = nullptr;
  TButton* WindowProperties = nullptr;
  TTabSheet* OtherTabSheet = nullptr;
  TLabel* StampFolderLabel = nullptr;
  TEdit* StampFolderEdit = nullptr;
  TFlatButton* StampFolderLoadFlatButton = nullptr;
  TFlatButton* StampFolderClearFlatButton = nullptr;
  TLabel* ColorFormatLabel = nullptr;
  TLookupComboBox* ColorFormatLookupComboBox = nullptr;
  TLabel* IconsSizeLabel = nullptr;
  TEdit* IconsSizeEdit = nullptr;
  TLabel* SkinLabel = nullptr;
  TEdit* SkinEdit = nullptr;
  TFlatButton* SkinLoadFlatButton = nullptr;
  TFlatButton* SkinClearFlatButton = nullptr;
  TCheckBox* IsOnePictureCheckBox = nullptr;
  TCheckBox* IsDrawOnDragCheckBox = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TLocalMenu* DesignLocalMenu = nullptr;
  TMenuItem *HorzAlignDesignLocalMenuItem = nullptr, *HorzAlignLeftDesignLocalMenuItem = nullptr,
            *HorzAlignMiddleDesignLocalMenuItem = nullptr, *HorzAlignRightDesignLocalMenuItem = nullptr,
            *HorzAlignJustifyDesignLocalMenuItem = nullptr, *HorzCollapseDesignLocalMenuItem = nullptr,
            *HorzExpandDesignLocalMenuItem = nullptr, *VertAlignDesignLocalMenuItem = nullptr,
            *VertAlignTopDesignLocalMenuItem = nullptr, *VertAlignMiddleDesignLocalMenuItem = nullptr,
            *VertAlignBottomDesignLocalMenuItem = nullptr, *VertAlignJustifyDesignLocalMenuItem = nullptr,
            *VertCollapseDesignLocalMenuItem = nullptr, *VertExpandDesignLocalMenuItem = nullptr;
  TImageList* WindowsImageList = nullptr;
  TImageList* CommandsImageList = nullptr;

  // ---- Form (designer_form.cpp) ----
  void FormCreate(TObject* sender);
  void FormDestroy(TObject* sender);
  void FormShow(TObject* sender);
  void FormHide(TObject* sender);
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void RefreshAll();
  void DropWindow();
  void Notification(TComponent* component, TOperation operation) override;

  // ---- Configurations page (designer_configurations_page.cpp) ----
  void FillConfigurations();
  void UpdateConfigurationButtons();
  void UseConfiguration();
  void SaveConfiguration();
  void RemoveConfiguration();
  void ConfigurationUseButtonClick(TObject* sender);
  void ConfigurationSaveButtonClick(TObject* sender);
  void ConfigurationRemoveButtonClick(TObject* sender);
  void ConfigurationListBoxClick(TObject* sender);
  void ConfigurationListBoxDblClick(TObject* sender);
  void ConfigurationListBoxKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void ConfigurationListBoxDrawItem(TWinControl* control, int32_t index, const TRect& rect, uint8_t state,
                                    TCanvas* canvas);

  // ---- Commands page (designer_commands_page.cpp) ----
  void FillCommandsTree();
  void UpdateCommandStates();
  void UpdateCommandNames();
  void FillShortCuts();
  void UpdateShortCutButtons();
  void CommandListChanged(TObject* sender, int32_t flags);
  void CommandsTreeViewChange(TObject* sender, TTreeNode* node);
  void CommandsTreeViewMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int32_t x,
                                 int32_t y);
  // The two list boxes and the short-cut list's rows (designer_list_boxes.cpp).
  void CreateConfigurationListBox(TWinControl* page);
  void CreateShortCutsListBox(TWinControl* page);
  void ShowShortCutRows(const std::vector<std::string>& rows);
  int32_t ChosenShortCutRow() const;
  void ShortCutsListBoxClick(TObject* sender);
  void ShortCutsListBoxDblClick(TObject* sender);
  void ShortCutAddButtonClick(TObject* sender);
  void ShortCutRemoveButtonClick(TObject* sender);
  // The selected node's command; nil for a category or no selection.
  TCommand* SelectedCommand() const;

  // ---- Components page (designer_components_page.cpp) ----
  void FillComponentsTree();
  void ShowComponentPreview();
  void PreviewItemInserted(TControlDock* sender, TDockItem* item);
  void ControlsTreeViewChange(TObject* sender, TTreeNode* node);
  void ControlsTreeViewMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int32_t x,
                                 int32_t y);
  void ControlsTreeViewMouseMove(TObject* sender, TShiftState shift, int32_t x, int32_t y);
  void DragEnded(TDrag* sender, bool accepted);

  // ---- Bars and windows page (designer_windows_page.cpp) ----
  void FillWindowsTree();
  void UpdateWindowButtons();
  void ToolBoxesChanged(TObject* sender, int32_t flags);
  bool IsUniqueBoxCaption(const std::string& caption) const;
  void WindowsTreeViewChange(TObject* sender, TTreeNode* node);
  void WindowsTreeViewExpanding(TObject* sender, TTreeNode* node, bool& allowExpansion);
  void ToolBarNewButtonClick(TObject* sender);
  void ToolWindowNewButtonClick(TObject* sender);
  void WindowDeleteButtonClick(TObject* sender);
  void WindowPropertiesClick(TObject* sender);

  // ---- Other page (designer_other_page.cpp) ----
  void ShowStampFolder();
  // Ticks the two behaviour boxes as the options stand (one picture at a
  // time, drawing while the scroll bars are dragged); their clicks belong
  // to the main form.
  void ShowBehaviourOptions();
  void ApplyStampFolder(const std::string& folder);
  void ApplyIconsSize();
  void StampFolderEditExit(TObject* sender);
  void StampFolderEditKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void StampFolderClearFlatButtonClick(TObject* sender);
  void StampFolderLoadFlatButtonClick(TObject* sender);
  void ColorFormatLookupComboBoxChange(TObject* sender);
  void ColorFormatChanged(TObject* sender, int32_t flags);
  void IconsSizeEditKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void IconsSizeEditExit(TObject* sender);
  void SkinEditChange(TObject* sender);
  void SkinEditExit(TObject* sender);
  void SkinLoadFlatButtonClick(TObject* sender);
  void SkinClearFlatButtonClick(TObject* sender);
  void SkinChanged(TObject* sender);

  // ---- Design mode (designer_design_message.cpp) ----
  bool DesignMessage(TControl* control, TFactory* factory, TControl* sender, HWND wnd, TMessage& message);
  void DesignLocalMenuPopup(TObject* sender);
  void AlignDesignLocalMenuItemClick(TObject* sender);
  void SizeDesignLocalMenuItemClick(TObject* sender);

 protected:
  std::string ClassName() const override { return "TDesignerForm"; }
  void CreateParams(TCreateParams& params) override;

 private:
  void CreateControls();
  void CreateDesignLocalMenu();
  void LoadStateImages();
  void AddCommandNodes(TTreeNode* parent, TCommandObject* object);
  // The boxes and controls the windows tree shows, watched until they go.
  std::vector<TComponent*> FWatched;
  bool FDestroying = false;
};

// The dialog, made once (when design mode first starts); nil before and after.
extern TDesignerForm* DesignerForm;
// Makes DesignerForm (owned by Owner) unless it exists.
TDesignerForm* CreateDesignerForm(TComponent* owner);
// Start-up: the dialog owned by the main form, its Use bound to the main
// form's configuration message and its Save to the configuration writer.
void CreateDesignerFormForMainForm();
// Start-up: CreateDesignerFormForMainForm once design mode first starts, as
// nobody sees the dialog before; the skins' changes are watched from now.
void CreateDesignerFormOnFirstDesign();
