#pragma once
// TAboutForm: the About dialog, one picture at its own size in a dialog
// frame at the screen centre. Enter, Esc and Space close it.
#include <string>

#include "platform/forms.h"

class TPictureView;

// The About picture, under the images folder.
extern const char* const AboutPictureName;

class TAboutForm : public TForm {
 public:
  explicit TAboutForm(TComponent* owner);
  ~TAboutForm() override;

  TPictureView* Image = nullptr;

  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TAboutForm"; }
};

// Nil when no About dialog exists.
extern TAboutForm* AboutForm;
