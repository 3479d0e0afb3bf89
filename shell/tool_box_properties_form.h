#pragma once
// TToolBoxPropertiesForm: edits one tool box's title, title side, kind,
// size locks (tool windows only), visibility, docking lock and association.
// The caller copies the box's settings into the fields, runs Execute and on
// OK applies the fields back to the box; Cancel leaves the fields alone.
// Titles stay unique among the tool boxes: OK is disabled while the title
// names another box.
#include <string>

#include "platform/buttons.h"
#include "platform/check_boxes.h"
#include "platform/edits.h"
#include "platform/forms.h"
#include "platform/labels.h"
#include "widgets/lookup_combo_box.h"

class TToolBoxAssociation;

class TToolBoxPropertiesForm : public TForm {
 public:
  explicit TToolBoxPropertiesForm(TComponent* owner);
  // Clears the kept instance when it is this one.
  ~TToolBoxPropertiesForm() override;

  TLabel* CaptionLabel = nullptr;
  TEdit* CaptionEdit = nullptr;
  TLookupComboBox* TitleAlignLookupComboBox = nullptr;
  TCheckBox* TitleWhenFloatCheckBox = nullptr;
  TCheckBox* TitleWhenDockedCheckBox = nullptr;
  TLabel* KindLabel = nullptr;
  TRadioButton* HorzRadioButton = nullptr;
  TRadioButton* VertRadioButton = nullptr;
  TLabel* SizeLabel = nullptr;
  TCheckBox* IsWidthCheckBox = nullptr;
  TCheckBox* IsHeightCheckBox = nullptr;
  TCheckBox* IsExpandCheckBox = nullptr;
  TLabel* VisibilityLabel = nullptr;
  TCheckBox* VisibleCheckBox = nullptr;
  TLabel* LockedLabel = nullptr;
  TCheckBox* LockedCheckBox = nullptr;
  TLabel* AssociationLabel = nullptr;
  // Row 0 is no association; the named associations of the registry follow.
  TLookupComboBox* AssociationLookupComboBox = nullptr;
  TButton* OkButton = nullptr;
  TButton* CancelButton = nullptr;

  // The box is a tool window: only then the three size locks apply.
  bool IsToolWindow = false;
  std::string BoxCaption;
  // 0 left, 1 top, 2 right, 3 bottom.
  uint8_t TitleAlign = 0;
  bool IsTitleWhenDocked = false;
  bool IsTitleWhenFloat = false;
  // 0 horizontal, 1 vertical.
  uint8_t Kind = 0;
  bool IsWidthLocked = false;
  bool IsHeightLocked = false;
  bool IsExpandLocked = false;
  bool IsVisible = false;
  bool IsLocked = false;
  TToolBoxAssociation* Association = nullptr;

  // True when the dialog closed with OK; the fields then hold its choices.
  bool Execute();

  void FormCreate(TObject* sender);
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void CaptionEditChange(TObject* sender);

 protected:
  std::string ClassName() const override { return "TToolBoxPropertiesForm"; }

 private:
  // The association of every row from 1 on.
  std::vector<TToolBoxAssociation*> RowAssociations;
};

// Made on first use and kept; nil before.
extern TToolBoxPropertiesForm* ToolBoxPropertiesForm;
TToolBoxPropertiesForm* GetToolBoxPropertiesForm();
