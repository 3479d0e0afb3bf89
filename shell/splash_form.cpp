/*
 * Builds the startup picture window and runs its short life on two timers: after 250 ms one brings
 * the window to the top, after 3000 ms the other releases it. Each timer switches itself off on
 * its first tick and so acts once. The global SplashForm is cleared both on release and in the
 * destructor, but only while it still points at this window.
 */
#include "shell/splash_form.h"

#include "foundation/standard_folders.h"
#include "foundation/texts/txt_consts.h"
#include "platform/colors.h"
#include "platform/messages.h"
#include "platform/timer.h"
#include "shell/picture_view.h"
#include "widgets/dialog_parts.h"

TSplashForm* SplashForm = nullptr;
const char* const SplashPictureName = "Splash.png";

namespace {
constexpr uint32_t SplashMilliseconds = 3000;
constexpr uint32_t RaiseMilliseconds = 250;
constexpr int32_t PictureWidth = 560, PictureHeight = 333;
}  // namespace

TSplashForm::TSplashForm(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsNone);
  // What a window manager that titles every window shows.
  SetCaption(txtProgramName);
  SetColor(clBtnFace);
  Position = poScreenCenter;
  DoubleBuffered = true;
  SetClientSize(PictureWidth, PictureHeight);
  Image = new TPictureView(this);
  Image->SetParent(this);
  Image->SetAlign(alClient);
  Image->Lines = {txtProgramName, txtProgramDescription};
  Image->LoadPNGFile(ImagesFolder + SplashPictureName);
  Timer = new TTimer(this);
  Timer->SetInterval(SplashMilliseconds);
  Timer->SetOnTimer(MakeMethod(this, &TSplashForm::TimerTimer));
  Timer->SetEnabled(true);
  // Windows shown after the splash would cover it; once they are up it
  // comes to the top again.
  FRaiseTimer = new TTimer(this);
  FRaiseTimer->SetInterval(RaiseMilliseconds);
  FRaiseTimer->SetOnTimer(MakeMethod(this, &TSplashForm::RaiseTimerTimer));
  FRaiseTimer->SetEnabled(true);
}

void TSplashForm::RaiseTimerTimer(TObject*) {
  FRaiseTimer->SetEnabled(false);
  BringToTop();
}

TSplashForm::~TSplashForm() {
  if (SplashForm == this) SplashForm = nullptr;
}

void TSplashForm::BringToTop() {
  // The zeros for place and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; SWP_NOACTIVATE
  // leaves the focus where it is.
  if (HandleAllocated())
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TSplashForm::TimerTimer(TObject*) {
  Timer->SetEnabled(false);
  // Cleared before Release: the delete is deferred, and until it happens nobody should find this
  // window through the global pointer.
  if (SplashForm == this) SplashForm = nullptr;
  Release();
}

void TSplashForm::WndProc(TMessage& message) {
  // The picture covers the client area: nothing to erase.
  if (message.Msg == WM_ERASEBKGND) {
    // A nonzero result reports the background as erased, so the base class need not fill it first.
    message.Result = 1;
    return;
  }
  TForm::WndProc(message);
}

void TSplashForm::CreateParams(TCreateParams& params) {
  // The base class fills params first; the owner and the splash mark are then set on top of its
  // values.
  TForm::CreateParams(params);
  OwnByMainForm(this, params);
  params.Splash = true;
}
