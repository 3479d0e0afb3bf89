#pragma once
// TSplashForm: the borderless picture window shown at the screen centre while
// the program starts. It frees itself three seconds after it was made,
// whatever the program is doing then, through a deferred delete once the
// message loop handles its timer. Owned by the main window when that exists,
// so that it stays above it.
#include <string>

#include "platform/forms.h"

class TPictureView;
class TTimer;

// The splash picture, under the images folder.
extern const char* const SplashPictureName;

class TSplashForm : public TForm {
 public:
  explicit TSplashForm(TComponent* owner);
  ~TSplashForm() override;

  TPictureView* Image = nullptr;
  TTimer* Timer = nullptr;

  // Puts the splash window above every other window of the program.
  void BringToTop();
  void TimerTimer(TObject* sender);
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TSplashForm"; }
  void CreateParams(TCreateParams& params) override;

 private:
  void RaiseTimerTimer(TObject* sender);
  TTimer* FRaiseTimer = nullptr;
};

// Nil when no splash window exists.
extern TSplashForm* SplashForm;
