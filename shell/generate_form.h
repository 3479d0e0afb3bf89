#pragma once
// TGenerateForm: asks how a series of transformed copies of the selected
// frames is made: the number of steps and the shared size, rotation, flip
// and anti-aliasing choices. The caller sets the anti-aliasing choice and the
// three source facts before each run and reads the fields after OK.
#include "shell/resize_rotate_form.h"

class TGenerateForm : public TResizeRotateForm {
 public:
  explicit TGenerateForm(TComponent* owner);
  // Clears the kept instance when it is this one.
  ~TGenerateForm() override;

  TLabel* CountLabel = nullptr;
  TLookupComboBox* CountLookupComboBox = nullptr;

  // Steps, 1..1024.
  int32_t Count = 4;

  void FormCreate(TObject* sender);
  void CountLookupComboBoxChange(TObject* sender);
  void CountLookupComboBoxExit(TObject* sender);

 protected:
  std::string ClassName() const override { return "TGenerateForm"; }
  void ShowOwnFields() override;
  TWinControl* FirstBox() const override { return CountLookupComboBox->EditPart(); }
};

constexpr int32_t MaxGenerateCount = 1024;

// Made on first use and kept; nil before.
extern TGenerateForm* GenerateForm;
TGenerateForm* GetGenerateForm();
