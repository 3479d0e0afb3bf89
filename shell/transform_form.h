#pragma once
// TTransformForm: asks how the selected frames are transformed in place:
// the shared size, rotation, flip and anti-aliasing choices without a count.
// The caller sets the anti-aliasing choice and the three source facts before
// each run and reads the fields after OK.
#include "shell/resize_rotate_form.h"

class TTransformForm : public TResizeRotateForm {
 public:
  explicit TTransformForm(TComponent* owner);
  // Clears the kept instance when it is this one.
  ~TTransformForm() override;
  void FormCreate(TObject* sender);

 protected:
  std::string ClassName() const override { return "TTransformForm"; }
};

// Made on first use and kept; nil before.
extern TTransformForm* TransformForm;
TTransformForm* GetTransformForm();
