/*
 * Shows one picture in a fixed-frame dialog whose client area takes the picture's size, or the
 * designed size when none is loaded. Enter, Esc and Space are caught at form level and end the
 * dialog with mrOk.
 */
#include "shell/about_form.h"

#include "foundation/standard_folders.h"
#include "foundation/texts/txt_consts.h"
#include "platform/colors.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "raster/display_pixels.h"
#include "shell/picture_view.h"

TAboutForm* AboutForm = nullptr;
const char* const AboutPictureName = "About.png";

namespace {
constexpr int32_t DesignedWidth = 560, DesignedHeight = 333;
}  // namespace

TAboutForm::TAboutForm(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetColor(clBtnFace);
  Position = poScreenCenter;
  DoubleBuffered = true;
  // Lets the form's own key handler see keys before the focused control does.
  KeyPreview = true;
  SetCaption(txtAboutCaption);
  Image = new TPictureView(this);
  Image->SetParent(this);
  Image->SetAlign(alClient);
  Image->Lines = {txtProgramName, txtProgramDescription};
  Image->LoadPNGFile(ImagesFolder + AboutPictureName);
  if (const TPicturePixels* picture = Image->Picture())
    SetClientSize(picture->Width, picture->Height);
  else
    SetClientSize(DesignedWidth, DesignedHeight);
  OnKeyDown = MakeMethod(this, &TAboutForm::FormKeyDown);
}

TAboutForm::~TAboutForm() {
  // Another instance may own the global, so only a matching pointer is cleared.
  if (AboutForm == this) AboutForm = nullptr;
}

void TAboutForm::FormKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE) {
    SetModalResult(mrOk);
    key = 0;
  }
}

void TAboutForm::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    // Reports the background as erased, which avoids flicker before the buffered paint.
    message.Result = 1;
    return;
  }
  TForm::WndProc(message);
}
