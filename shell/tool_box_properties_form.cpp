/*
 * Runs a modal dialog over the properties of one tool box. Fields such as BoxCaption, Kind and the
 * lock flags are both input and output: Execute loads them into the controls and writes them back
 * only after OK, so a cancelled dialog leaves them as they were. The constructor builds the
 * controls, and FormCreate gives them their texts and fills the association list.
 * GetToolBoxPropertiesForm hands out one shared form, which is why Execute sets every control
 * anew.
 */
#include "shell/tool_box_properties_form.h"

#include "foundation/texts/txt_consts.h"
#include "platform/colors.h"
#include "widgets/appearance.h"
#include "widgets/dialog_parts.h"
#include "widgets/tool_box_registry.h"

TToolBoxPropertiesForm* ToolBoxPropertiesForm = nullptr;

namespace {

// Raises only the letters a to z: 'a' is 97, and 97 - 32 = 65 is 'A'. Other bytes stay as they
// are, so accented letters have to match exactly.
std::string FoldCase(const std::string& text) {
  std::string folded = text;
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return folded;
}

}  // namespace

TToolBoxPropertiesForm::TToolBoxPropertiesForm(TComponent* owner) : TForm(owner) {
  Name = "ToolBoxPropertiesForm";
  SetBorderStyle(bsDialog);
  SetColor(clBtnFace);
  // Lets the form see keys before the focused control does, which FormKeyDown needs to catch Esc
  // from any field.
  KeyPreview = true;
  Position = poMainFormCenter;
  SetClientSize(249, 304);
  // The four helpers hold the common layout, labels at 8 and controls at 72 from the left, so that
  // the calls below give little more than a name and a row position.
  auto label = [this](const char* name, int32_t top, int32_t width) {
    auto* l = new TLabel(this);
    l->Name = name;
    l->SetParent(this);
    l->SetBounds(8, top, width, 13);
    return l;
  };
  auto check = [this](const char* name, int32_t top) {
    auto* box = new TCheckBox(this);
    box->Name = name;
    box->SetParent(this);
    box->SetBounds(72, top, 169, 17);
    return box;
  };
  auto radio = [this](const char* name, int32_t top) {
    auto* box = new TRadioButton(this);
    box->Name = name;
    box->SetParent(this);
    box->SetBounds(72, top, 169, 17);
    return box;
  };
  auto list = [this](const char* name, int32_t top, int32_t rows) {
    auto* box = new TLookupComboBox(this);
    box->Name = name;
    box->SetStyle(csDropDownList);
    box->DropDownCount = rows;
    box->SetParent(this);
    box->SetBounds(72, top, 169, 21);
    return box;
  };
  CaptionLabel = label("CaptionLabel", 12, 60);
  CaptionEdit = new TEdit(this);
  CaptionEdit->Name = "CaptionEdit";
  CaptionEdit->MaxLength = 1000;
  CaptionEdit->SetParent(this);
  CaptionEdit->SetBounds(72, 8, 169, 21);
  CaptionEdit->OnChange = TNotifyEvent(this, &TToolBoxPropertiesForm::CaptionEditChange);
  CaptionLabel->SetFocusControl(CaptionEdit);
  TitleAlignLookupComboBox = list("TitleAlignLookupComboBox", 32, 4);
  TitleWhenFloatCheckBox = check("TitleWhenFloatCheckBox", 56);
  TitleWhenDockedCheckBox = check("TitleWhenDockedCheckBox", 73);
  KindLabel = label("KindLabel", 97, 60);
  HorzRadioButton = radio("HorzRadioButton", 96);
  VertRadioButton = radio("VertRadioButton", 112);
  SizeLabel = label("SizeLabel", 136, 60);
  IsWidthCheckBox = check("IsWidthCheckBox", 136);
  IsHeightCheckBox = check("IsHeightCheckBox", 152);
  IsExpandCheckBox = check("IsExpandCheckBox", 168);
  VisibilityLabel = label("VisibilityLabel", 192, 60);
  VisibleCheckBox = check("VisibleCheckBox", 192);
  LockedLabel = label("LockedLabel", 216, 60);
  LockedCheckBox = check("LockedCheckBox", 216);
  AssociationLabel = label("AssociationLabel", 244, 60);
  AssociationLookupComboBox = list("AssociationLookupComboBox", 240, 10);
  CancelButton = NewCancelButton(this, "CancelButton", MakeBounds(88, 272, 75, 25));
  OkButton = NewOKButton(this, "OkButton", MakeBounds(168, 272, 75, 25));
  OnKeyDown = TKeyEvent(this, &TToolBoxPropertiesForm::FormKeyDown);
  // Comes last because it sets captions and items on the controls made above.
  FormCreate(this);
}

TToolBoxPropertiesForm::~TToolBoxPropertiesForm() {
  // Clearing the shared pointer lets GetToolBoxPropertiesForm build a new form after this one is
  // gone.
  if (ToolBoxPropertiesForm == this) ToolBoxPropertiesForm = nullptr;
}

void TToolBoxPropertiesForm::FormCreate(TObject*) {
  UseInterfaceFont(Font());
  SetCaption(txtToolBoxPropertiesCaption);
  CaptionLabel->SetCaption(txtToolBoxTitle);
  TitleAlignLookupComboBox->SetItems(
      {txtToolBoxTitleLeft, txtToolBoxTitleTop, txtToolBoxTitleRight, txtToolBoxTitleBottom});
  TitleWhenFloatCheckBox->SetCaption(txtToolBoxTitleWhenFloat);
  TitleWhenDockedCheckBox->SetCaption(txtToolBoxTitleWhenDocked);
  KindLabel->SetCaption(txtToolBoxKind);
  HorzRadioButton->SetCaption(txtToolBoxHorizontal);
  VertRadioButton->SetCaption(txtToolBoxVertical);
  SizeLabel->SetCaption(txtToolBoxSize);
  IsWidthCheckBox->SetCaption(txtToolBoxAllowWidth);
  IsHeightCheckBox->SetCaption(txtToolBoxAllowHeight);
  IsExpandCheckBox->SetCaption(txtToolBoxExpand);
  VisibilityLabel->SetCaption(txtToolBoxVisibility);
  VisibleCheckBox->SetCaption(txtToolBoxVisible);
  LockedLabel->SetCaption(txtToolBoxLockedLabel);
  LockedCheckBox->SetCaption(txtToolBoxLocked);
  AssociationLabel->SetCaption(txtToolBoxAssociation);
  OkButton->SetCaption(txtButtonOK);
  CancelButton->SetCaption(txtButtonCancel);
  // Unnamed associations are the program's own and are not offered.
  std::vector<std::string> rows{txtToolBoxNoAssociation};
  // Filled in the same loop as the rows to keep the two in step. Row 0 is the entry for no
  // association, so row n belongs to RowAssociations[n - 1].
  RowAssociations.clear();
  if (ToolBoxes)
    for (TToolBoxAssociation* association : ToolBoxes->Associations)
      if (!association->Name.empty()) {
        rows.push_back(association->Name);
        RowAssociations.push_back(association);
      }
  AssociationLookupComboBox->SetItems(rows);
}

bool TToolBoxPropertiesForm::Execute() {
  CaptionEdit->SetText(BoxCaption);
  // Values 0 to 3 are the rows of the list. Another value, say 7, selects no row, and the read
  // after OK then leaves it at 7.
  TitleAlignLookupComboBox->SetItemIndex(TitleAlign < 4 ? TitleAlign : -1);
  TitleWhenDockedCheckBox->SetChecked(IsTitleWhenDocked);
  TitleWhenFloatCheckBox->SetChecked(IsTitleWhenFloat);
  HorzRadioButton->SetChecked(Kind == 0);
  VertRadioButton->SetChecked(Kind == 1);
  // Each box shows that its side may change: the negation of the lock.
  IsWidthCheckBox->SetChecked(IsToolWindow && !IsWidthLocked);
  IsHeightCheckBox->SetChecked(IsToolWindow && !IsHeightLocked);
  IsExpandCheckBox->SetChecked(!IsToolWindow || !IsExpandLocked);
  // For a box that is not a tool window the three size boxes show a fixed state, width and height
  // off and expand on. They are disabled, and the locks are not written back.
  IsWidthCheckBox->SetEnabled(IsToolWindow);
  IsHeightCheckBox->SetEnabled(IsToolWindow);
  IsExpandCheckBox->SetEnabled(IsToolWindow);
  VisibleCheckBox->SetChecked(IsVisible);
  // Stays -1 when the association is not in the list. A match at index 2 gives row 3, because of
  // the entry in row 0.
  int32_t row = -1;
  if (!Association) {
    row = 0;
  } else {
    for (size_t i = 0; i < RowAssociations.size(); ++i)
      if (RowAssociations[i] == Association) row = int32_t(i) + 1;
  }
  AssociationLookupComboBox->SetItemIndex(row);
  LockedCheckBox->SetChecked(IsLocked);
  // The form is reused, so the button may still be disabled by a title refused earlier; the title
  // just loaded is the box's own and is allowed.
  OkButton->SetEnabled(true);
  SetActiveControl(CaptionEdit);
  // Clears the result that the previous run left in the shared form.
  SetModalResult(mrNone);
  if (ShowModal() != mrOk) return false;
  BoxCaption = CaptionEdit->Text();
  if (TitleAlignLookupComboBox->ItemIndex() >= 0) TitleAlign = uint8_t(TitleAlignLookupComboBox->ItemIndex());
  IsTitleWhenDocked = TitleWhenDockedCheckBox->Checked();
  IsTitleWhenFloat = TitleWhenFloatCheckBox->Checked();
  // A Kind other than 0 or 1 checks neither button on loading, and it survives OK unless one is
  // chosen.
  if (HorzRadioButton->Checked()) Kind = 0;
  if (VertRadioButton->Checked()) Kind = 1;
  if (IsToolWindow) {
    IsWidthLocked = !IsWidthCheckBox->Checked();
    IsHeightLocked = !IsHeightCheckBox->Checked();
    IsExpandLocked = !IsExpandCheckBox->Checked();
  }
  IsVisible = VisibleCheckBox->Checked();
  // No row chosen (the box's association is not listed): it stays.
  int32_t chosen = AssociationLookupComboBox->ItemIndex();
  // Row 3 stands for RowAssociations[2]. The upper limit keeps the index inside the vector.
  if (chosen > 0 && size_t(chosen) <= RowAssociations.size())
    Association = RowAssociations[size_t(chosen) - 1];
  else if (chosen == 0)
    Association = nullptr;
  IsLocked = LockedCheckBox->Checked();
  return true;
}

// The box's own title in any letter case, or one no other box has.
void TToolBoxPropertiesForm::CaptionEditChange(TObject*) {
  const std::string& text = CaptionEdit->Text();
  // The own title is compared first, because the registry may hold this very box and would report
  // its title as taken: "Brushes" may be retyped as "BRUSHES". Without a registry every title is
  // accepted.
  bool enabled =
      FoldCase(text) == FoldCase(BoxCaption) || !ToolBoxes || ToolBoxes->IndexOfCaption(text) == -1;
  OkButton->SetEnabled(enabled);
}

void TToolBoxPropertiesForm::FormKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_ESCAPE) {
    SetModalResult(mrCancel);
    // A zero key marks the key press as handled, so the focused control does not act on it as
    // well.
    key = 0;
  }
}

TToolBoxPropertiesForm* GetToolBoxPropertiesForm() {
  // Made on first use and owned by Application; later calls return the same form.
  if (!ToolBoxPropertiesForm) ToolBoxPropertiesForm = new TToolBoxPropertiesForm(Application);
  return ToolBoxPropertiesForm;
}
