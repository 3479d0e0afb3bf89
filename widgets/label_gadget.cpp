/*
 * Draws a caption centred in a gadget and keeps the gadget's size fitted to it. A new caption
 * reaches WndProc as CM_TEXTCHANGED, which lets the dock hook lay things out or else resizes the
 * gadget through GetPreferredSize. Load holds this back with Loading.
 */
#include "widgets/label_gadget.h"

#include "foundation/rgba_colors.h"
#include "foundation/settings_data.h"
#include "platform/colors.h"
#include "raster/display_pixels.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"

constinit const TControlClass TLabelGadget::Class{"TLabelGadget", &TGadget::Class, NewControl<TLabelGadget>};

TDockRelayoutHook DockRelayoutHook = nullptr;

TLabelGadget::TLabelGadget(TComponent* owner) : TGadget(owner) {}

void TLabelGadget::Paint(TPixels* pixels) {
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  TRect ink;
  GetTextRect(Caption(), attr, trDevice, ink);
  int32_t x = (Width() - ink.Width()) / 2, y = (Height() - ink.Height()) / 2;
  if (Checked()) {
    pixels->LightenRect({0, 0, Width(), Height()}, 64);
    // A checked label's text moves one pixel right and down.
    ++x, ++y;
  }
  TColor color;
  if (Color() == clWindow)
    color = BlendColors(ColorToRGB(clWindow), ColorToRGB(clWindowText), Enabled() ? 96 : 32);
  else if (Enabled())
    color = SchemeColors.DisabledText;
  else
    color = RGBAToColor(BlendRGBA(Scheme.DisabledText, Scheme.Face, 128));
  // Text is drawn on display pixels only; other pixels get just the checked highlight.
  if (auto* display = dynamic_cast<TDisplayPixels*>(pixels))
    if (!Caption().empty()) display->TextOut(x, y, Caption(), attr, color);
}

bool TLabelGadget::GetPreferredSize(int32_t& width, int32_t& height) {
  if (Caption().empty()) {
    // Without a caption the gadget keeps a small size instead of shrinking to nothing.
    width = height = 8;
    return true;
  }
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  TRect ink;
  GetTextRect(Caption(), attr, trDevice, ink);
  width = ink.Width();
  height = ink.Height();
  return true;
}

void TLabelGadget::Load(TData* data) {
  TGadget::Load(data);
  std::string text;
  data->ReadString("Text", text, "");
  // SetCaption raises CM_TEXTCHANGED, which would otherwise resize the label while it loads.
  Loading = true;
  try {
    SetCaption(text);
  } catch (...) {
    // Left set, the flag would stop the label from following later captions.
    Loading = false;
    throw;
  }
  Loading = false;
}

void TLabelGadget::Save(TData* data) {
  TGadget::Save(data);
  data->WriteString("Text", Caption());
}

void TLabelGadget::WndProc(TMessage& message) {
  TGadget::WndProc(message);
  if (message.Msg != CM_TEXTCHANGED || Loading) return;
  if (DockRelayoutHook && DockRelayoutHook(this)) return;
  int32_t w, h;
  // Resizes about the centre: at Left 100 and 40 wide, a caption 60 wide gives Left 100 + (40 -
  // 60) / 2 = 90.
  if (GetPreferredSize(w, h)) SetBounds(Left() + (Width() - w) / 2, Top() + (Height() - h) / 2, w, h);
}
