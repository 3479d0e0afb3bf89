/*
 * Keeps one transform dialog, made on the first request with Application as owner, and clears the
 * global pointer on destruction so that a later request makes a new one.
 */
#include "shell/transform_form.h"

#include "foundation/texts/txt_consts.h"

TTransformForm* TransformForm = nullptr;

TTransformForm::TTransformForm(TComponent* owner) : TResizeRotateForm(owner, 0) {
  Name = "TransformForm";
  FormCreate(this);
}

void TTransformForm::FormCreate(TObject*) {
  CreateShared(txtTransformCaption, "ImagesAnimations\\Properties\\TransformDialogueBox\\index.htm");
}

TTransformForm::~TTransformForm() {
  if (TransformForm == this) TransformForm = nullptr;
}

TTransformForm* GetTransformForm() {
  if (!TransformForm) TransformForm = new TTransformForm(Application);
  return TransformForm;
}
