/*
 * Every logo draws from one shared picture but owns a copy scaled to its gadget. The constructor
 * sets the size and sees that the picture is read, Rebuild makes the copy, and Paint renews it
 * when the gadget's size has changed.
 */
#include "controls/logo.h"

#include <algorithm>

#include "controls/color_design_frames.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "foundation/program_paths.h"
#include "foundation/settings_data.h"
#include "foundation/standard_folders.h"
#include "raster/pixels.h"
#include "raster/png_image.h"
#include "widgets/appearance.h"
#include "widgets/label_gadget.h"
#include "widgets/skin_size.h"

TPixels* LogoPicture = nullptr;

constinit const TControlClass TLogo::Class{"TLogo", &TGadget::Class, NewControl<TLogo>};

bool LoadLogoPicture() {
  if (LogoPicture) return true;
  // The first name that resolves to a path decides; if reading that file throws, the later names
  // are not tried. Failure is not remembered, so the next logo created tries again.
  for (const char* name : {"Logo.bmp", "Logo.dib", "Logo.png"}) {
    const std::string path = ResolvePath(ImagesFolder + name);
    if (path.empty()) continue;
    auto* picture = new TPixels;
    try {
      if (std::string(name) == "Logo.png") {
        TPNGImage png;
        png.LoadFromFile(path);
        picture->Assign(&png);
      } else {
        picture->LoadFromFile(path);
      }
    } catch (...) {
      delete picture;
      return false;
    }
    // Shared only after a complete read, so no logo sees a half-loaded picture.
    LogoPicture = picture;
    return true;
  }
  return false;
}

void FinalizeLogos() {
  delete LogoPicture;
  LogoPicture = nullptr;
}

TLogo::TLogo(TComponent* owner) : TGadget(owner) {
  // 64% of the skin size: 50 gives 32.
  SetSize(MulDiv64(SkinSize(), 64, 100));
  LoadLogoPicture();
}

TLogo::~TLogo() = default;

void TLogo::SetSize(int32_t value) {
  if (value == FSize) return;
  FSize = value;
  Rebuild();
  if (DockRelayoutHook) DockRelayoutHook(this);
}

void TLogo::Rebuild() {
  // Recorded before the early return, so Paint does not rebuild each time when there is nothing to
  // scale.
  ScaledWidth = Width();
  ScaledHeight = Height();
  Scaled.reset();
  if (!LogoPicture || LogoPicture->Width <= 0 || LogoPicture->Height <= 0 || Width() <= 0 || Height() <= 0)
    return;
  int32_t nw, nh;
  ShrinkSize(LogoPicture->Width, LogoPicture->Height, Width(), Height(), nw, nh);
  // A very flat picture, say 1000 x 2 in a box of 32, would come to 0.064 pixels high; each side
  // is kept to at least 1.
  nw = std::max(1, nw), nh = std::max(1, nh);
  Scaled = std::make_unique<TPixels>(nw, nh);
  try {
    Scaled->Clear();
    Scaled->StretchDraw({0, 0, nw, nh}, LogoPicture, true);
  } catch (...) {
    Scaled.reset();
  }
}

void TLogo::Paint(TPixels* pixels) {
  const int32_t w = Width(), h = Height();
  if (IsDesigning()) pixels->FrameRect({0, 0, w, h}, Scheme.Shadow);
  if (w != ScaledWidth || h != ScaledHeight) Rebuild();
  if (Scaled) pixels->DrawOver((w - Scaled->Width) / 2, (h - Scaled->Height) / 2, Scaled.get());
}

// The longer side is limited to FSize and the other follows in proportion, without enlarging: with
// FSize 64, a 200 x 100 picture asks for 64 x 32, while 40 x 20 keeps its size. Without a picture
// it asks for a square of FSize.
bool TLogo::GetPreferredSize(int32_t& width, int32_t& height) {
  if (!LogoPicture) {
    width = height = FSize;
  } else {
    const int32_t pw = LogoPicture->Width, ph = LogoPicture->Height;
    // Only the side computed from the other is kept to at least 1.
    if (ph < pw) {
      if (FSize >= pw)
        width = pw, height = ph;
      else
        width = FSize, height = std::max(1, MulDivRound(ph, FSize, pw));
    } else {
      if (FSize >= ph)
        width = pw, height = ph;
      else
        width = std::max(1, MulDivRound(pw, FSize, ph)), height = FSize;
    }
  }
  return true;
}

// A stored box is never trusted beyond a picture's largest side.
void TLogo::Load(TData* data) {
  TGadget::Load(data);
  int32_t size = FSize;
  data->ReadInteger("Size", size, FSize);
  // Going through SetSize rebuilds the copy and calls the dock hook, but only if the size differs.
  SetSize(ClampInt(size, 0, MaxPixelsSize));
}

void TLogo::Save(TData* data) {
  TGadget::Save(data);
  data->WriteInteger("Size", FSize);
}

TLogoFactory::TLogoFactory(TFactoryCategory* category, const std::string& id, const std::string& caption)
    : TGadgetFactory(category, id, caption, {}, {}) {
  SetControlClass(&TLogo::Class);
}

void TLogoFactory::ShowDesignFrame(TComponent* control, TWinControl* parent) {
  TLogoDesignFrame* frame = LogoDesignFrame();
  ShowColorDesignFrame(frame, parent);
  // A control of another type casts to null, which unbinds the frame.
  frame->SetLogo(dynamic_cast<TLogo*>(control));
  frame->Show();
}

void TLogoFactory::HideDesignFrame() {
  if (TLogoDesignFrame* frame = ExistingLogoDesignFrame()) {
    frame->SetLogo(nullptr);
    frame->Hide();
  }
}
