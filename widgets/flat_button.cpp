/*
 * Shows a push button as one of four state pictures, or as its caption when there is none.
 * SetResourceName cuts the pictures from one strip, Paint picks one through ButtonState and hands
 * it to the shared painting routines, and WndProc turns a matching accelerator character into a
 * click.
 */
#include "widgets/flat_button.h"

#include "foundation/text_conversion.h"
#include "platform/colors.h"
#include "raster/text_attributes.h"
#include "widgets/appearance.h"
#include "widgets/button_state.h"
#include "widgets/caption_text.h"
#include "widgets/resource_pictures.h"

constinit const TControlClass TFlatButton::Class{"TFlatButton", &TFlatGadget::Class, NewControl<TFlatButton>};

TFlatButton::TFlatButton(TComponent* owner) : TFlatGadget(owner) {}

void TFlatButton::SetResourceName(const std::string& name) {
  if (SameKeyText(name, FResourceName)) return;
  FResourceName = name;
  // The old pictures go before the early returns below, so design time or a failed load leaves the
  // caption showing.
  for (auto& picture : StatePictures) picture.reset();
  Invalidate();
  if (ComponentState() & csDesigning) return;
  std::unique_ptr<TPixels> strip = LoadResourcePicture(name);
  if (!strip) return;
  strip->ColorizeToScheme();
  // Whole division: a strip 67 wide gives four parts of 16 and leaves 3 columns unused; one
  // narrower than 4 gives 0 and no pictures.
  int32_t w = strip->Width / 4;
  if (w <= 0) return;
  for (int32_t i = 0; i < 4; ++i) {
    auto part = std::make_unique<TPixels>(w, strip->Height);
    part->CopyFrom(-i * w, 0, strip.get());  // the strip shifted so that part i lands at (0, 0)
    StatePictures[static_cast<size_t>(i)] = std::move(part);
  }
}

void TFlatButton::Paint(TPixels* pixels) {
  TRect r{0, 0, Width(), Height()};
  const TPixels* picture = StatePictures[ButtonState(*this)].get();
  bool enabled = Enabled(), checked = Checked();
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  if (Color() == clWindow) {
    PaintWindowFill(r, enabled, checked, Down, Hot, pixels);
    if (picture)
      PaintWindowIcon(r, picture, enabled, checked, Down, Hot, pixels);
    else
      PaintWindowCaption(r, Caption(), attr, enabled, checked, Down, Hot, pixels);
    // The frame comes last, so that it lies over the fill and the picture.
    PaintWindowFrame(r, enabled, checked, Down, Hot, pixels);
  } else {
    PaintFlatFace(r, enabled, checked, Down, Hot, pixels);
    if (picture)
      PaintFlatIcon(r, picture, enabled, checked, Down, Hot, pixels);
    else
      PaintFlatCaption(r, Caption(), attr, enabled, checked, Down, Hot, pixels);
    PaintFlatBorder(r, enabled, checked, Down, Hot, pixels);
  }
}

void TFlatButton::WndProc(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR && !(DesignHook && DesignHook(this, 0, message))) {
    char32_t ch = static_cast<char32_t>(message.WParam);
    // Only a to z are raised to capitals ('o', 111, becomes 'O', 79); other characters are
    // compared as they come.
    if (ch >= 'a' && ch <= 'z') ch -= 32;
    if (ch != 0 && ch == CaptionAccelerator(Caption())) {
      Click();
      message.Result = 1;
      return;
    }
  }
  TFlatGadget::WndProc(message);
}
