/*
 * Builds and runs the modal dialog that edits a hot spot as two text boxes. Execute writes the
 * fields into the boxes, waits for the dialog to close, and reads the boxes back after OK alone.
 * The quick-select buttons and the keyboard touch just the boxes, so a cancelled run leaves the
 * fields as the caller set them. One instance is made on demand by GetHotSpotForm and reused,
 * which is why Execute sets up its boxes, focus and result anew.
 */
#include "shell/hot_spot_form.h"

#include "foundation/help.h"
#include "foundation/numbers.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "platform/colors.h"
#include "widgets/appearance.h"
#include "widgets/dialog_parts.h"

THotSpotForm* HotSpotForm = nullptr;

namespace {

constexpr int32_t MinHotSpot = -16384;
constexpr int32_t MaxHotSpot = 32768;

// An empty box is how an unset axis looks; a set value of 0 shows as a number.
void ShowValue(TEdit* edit, bool isSet, bool isPercent, int32_t value) {
  edit->SetText(!isSet ? std::string() : isPercent ? FormatPercent(value) : FormatInt(value));
}

// The box's number and unit when it holds digits; otherwise Value and
// IsPercent stay and the axis is unset.
bool ReadValue(const TEdit* edit, int32_t& value, bool& isPercent) {
  // The parse works on copies, so a failed one cannot disturb the caller's fields.
  int32_t number = value;
  bool percent = isPercent;
  if (!ParseNumberPercent(edit->Text(), number, percent)) return false;
  // The same limits hold for pixels and percent: 40000 becomes 32768.
  value = ClampInt(number, MinHotSpot, MaxHotSpot);
  isPercent = percent;
  return true;
}

}  // namespace

THotSpotForm::THotSpotForm(TComponent* owner) : TForm(owner) {
  Name = "HotSpotForm";
  SetBorderStyle(bsDialog);
  SetColor(clBtnFace);
  Position = poScreenCenter;
  SetClientSize(337, 144);
  auto label = [this](const char* name, int32_t left, int32_t top) {
    return NewDialogLabel(this, name, MakeBounds(left, top, 60, 13));
  };
  auto edit = [this](const char* name, int32_t top) {
    return NewDialogEdit(this, name, 10, MakeBounds(72, top, 89, 21));
  };
  HotSpotXLabel = label("HotSpotXLabel", 8, 28);
  HotSpotYLabel = label("HotSpotYLabel", 8, 68);
  HotSpotXEdit = edit("HotSpotXEdit", 24);
  HotSpotYEdit = edit("HotSpotYEdit", 64);
  HotSpotXLabel->SetFocusControl(HotSpotXEdit);
  HotSpotYLabel->SetFocusControl(HotSpotYEdit);
  QuickSelectLabel = label("QuickSelectLabel", 176, 28);
  QuickSelectLabel->SetWidth(70);
  QuickSelectShape = new TShape(this);
  QuickSelectShape->Name = "QuickSelectShape";
  QuickSelectShape->Brush.SetStyle(bsClear);
  QuickSelectShape->Pen.SetColor(clBtnShadow);
  QuickSelectShape->SetParent(this);
  QuickSelectShape->SetBounds(248, 16, 74, 74);
  OKButton = NewOKButton(this, "OKButton", MakeBounds(160, 112, 73, 25));
  CancelButton = NewCancelButton(this, "CancelButton", MakeBounds(248, 112, 73, 25));
  OnKeyDown = TKeyEvent(this, &THotSpotForm::FormKeyDown);
  // Runs last because it sets captions on the controls made above and places the buttons by the
  // bounds of QuickSelectShape.
  FormCreate(this);
}

void THotSpotForm::FormCreate(TObject*) {
  UseInterfaceFont(Font());
  HelpContext = RegisterHelpTopic("ImagesAnimations\\Properties\\HotSpotDialogueBox\\index.htm");
  SetCaption(txtHotSpotCaption);
  HotSpotXLabel->SetCaption(txtHotSpotX);
  HotSpotYLabel->SetCaption(txtHotSpotY);
  QuickSelectLabel->SetCaption(txtHotSpotQuickSelect);
  OKButton->SetCaption(txtButtonOK);
  CancelButton->SetCaption(txtButtonCancel);
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      auto* button = new THotSpotButton(this);
      button->Name = "HotSpotButton" + std::to_string(r) + std::to_string(c);
      // The column gives X and the row gives Y: row 2, column 1 stands for (50, 100) and is stored
      // at index 7.
      button->PercentPoint = {50 * c, 50 * r};
      button->SetParent(this);
      button->SetResourceName("HOTSPOT" + std::to_string(r) + std::to_string(c));
      // Cells are 24 apart and start 2 inside the shape. The last button ends at 48 + 2 + 22 = 72
      // of 74, which leaves the same 2 pixels at the far edge.
      button->SetBounds(QuickSelectShape->Left() + 24 * c + 2, QuickSelectShape->Top() + 24 * r + 2, 22, 22);
      button->OnClick = TNotifyEvent(this, &THotSpotForm::QuickSelectClick);
      QuickSelectButtons[static_cast<size_t>(3 * r + c)] = button;
    }
}

void THotSpotForm::QuickSelectClick(TObject* sender) {
  auto* button = dynamic_cast<THotSpotButton*>(sender);
  if (!button) return;
  HotSpotXEdit->SetText(FormatPercent(button->PercentPoint.X));
  HotSpotYEdit->SetText(FormatPercent(button->PercentPoint.Y));
}

void THotSpotForm::FormKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_ESCAPE) {
    SetModalResult(mrCancel);
    // Clearing the key marks it as handled, so nothing else acts on Escape.
    key = 0;
  }
}

bool THotSpotForm::Execute() {
  ShowValue(HotSpotXEdit, IsXSet, IsXPercent, HotSpotX);
  ShowValue(HotSpotYEdit, IsYSet, IsYPercent, HotSpotY);
  SetActiveControl(HotSpotXEdit);
  // The form is kept between runs, so the result of the last one is cleared first.
  SetModalResult(mrNone);
  if (ShowModal() != mrOk) return false;
  // An emptied box just turns its axis off; the old number and unit stay in the fields.
  IsXSet = ReadValue(HotSpotXEdit, HotSpotX, IsXPercent);
  IsYSet = ReadValue(HotSpotYEdit, HotSpotY, IsYPercent);
  return true;
}

THotSpotForm::~THotSpotForm() {
  if (HotSpotForm == this) HotSpotForm = nullptr;
}

THotSpotForm* GetHotSpotForm() {
  if (!HotSpotForm) HotSpotForm = new THotSpotForm(Application);
  return HotSpotForm;
}
