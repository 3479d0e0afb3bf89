/*
 * Builds the dialog that asks for the number of steps, adding a labelled count box to the controls
 * of TResizeRotateForm. Count holds the value: typing updates it, and leaving the box writes it
 * back as text. GetGenerateForm makes the single kept instance on demand.
 */
#include "shell/generate_form.h"

#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"

TGenerateForm* GenerateForm = nullptr;

TGenerateForm::TGenerateForm(TComponent* owner) : TResizeRotateForm(owner, 4) {
  Name = "GenerateForm";
  CountLabel = new TLabel(this);
  CountLabel->Name = "CountLabel";
  CountLabel->SetParent(this);
  CountLabel->SetBounds(8, 12, 44, 13);
  CountLookupComboBox = NewDialogLookupComboBox(this, "CountLookupComboBox", 56, 8, 16);
  CountLookupComboBox->OnChange = TNotifyEvent(this, &TGenerateForm::CountLookupComboBoxChange);
  CountLookupComboBox->OnFocusLeave = TNotifyEvent(this, &TGenerateForm::CountLookupComboBoxExit);
  CountLabel->SetFocusControl(CountLookupComboBox);
  AntialiasingCheckBox->SetLeft(401);
  // Runs last because it sets captions and items on the controls created above.
  FormCreate(this);
}

void TGenerateForm::FormCreate(TObject*) {
  CreateShared(txtGenerateCaption, "ImagesAnimations\\Properties\\GenerateDialogueBox\\index.htm");
  CountLabel->SetCaption(txtGenerateCount);
  CountLookupComboBox->SetItems({"1", "2", "4", "6", "8", "12", "16", "24", "32", "64"});
  CountLookupComboBox->SetTabOrder(0);
}

void TGenerateForm::ShowOwnFields() { CountLookupComboBox->SetText(FormatInt(Count)); }

void TGenerateForm::CountLookupComboBoxChange(TObject*) {
  if (TUpdating updating{this, false})
    Count = ParseInteger(CountLookupComboBox->Text(), 1, MaxGenerateCount, Count);
}

void TGenerateForm::CountLookupComboBoxExit(TObject*) {
  // Rewrites the text from Count, so an entry that was not taken over does not stay on show.
  if (TUpdating updating{this, false}) CountLookupComboBox->SetText(FormatInt(Count));
}

TGenerateForm::~TGenerateForm() {
  // Resetting the pointer lets GetGenerateForm build a new form instead of returning a destroyed
  // one.
  if (GenerateForm == this) GenerateForm = nullptr;
}

TGenerateForm* GetGenerateForm() {
  if (!GenerateForm) GenerateForm = new TGenerateForm(Application);
  return GenerateForm;
}
