/*
 * Splits a strip into four scaled, recoloured frames and hands them out by state. Apply reuses the
 * frames it finds; Unload frees them and clears the pointers, so either can follow the other or
 * itself.
 */
#include "widgets/tool_skin.h"

#include "foundation/numbers.h"
#include "raster/pixels.h"
#include "widgets/skin_size.h"
#include "widgets/skins_ahead.h"

TToolSkin::TToolSkin(const std::string& fileName, int32_t factor) : Factor(factor) { FileName = fileName; }

TToolSkin::~TToolSkin() {
  FinishLoadingSkinsAhead();  // a helper may be making its frames
  TToolSkin::Unload();
}

TPixels* TToolSkin::GetFrame(TGadgetState state) {
  Ensure();
  return state < Frames.size() ? Frames[state] : nullptr;
}

void TToolSkin::Apply(TPixels* picture) {
  if (!picture) return;
  // Columns beyond a multiple of four are dropped: 130 wide gives quarters of 32.
  const int32_t w = picture->Width / 4, h = picture->Height;
  const int32_t size = SkinSize();
  FrameWidth = MulDiv64(w, size * Factor, 10000);
  FrameHeight = MulDiv64(h, size * Factor, 10000);
  Valid = true;
  TPixels quarter(w, h);
  for (int32_t i = 0; i < 4; ++i) {
    quarter.Clear();
    // Shifted left by i quarters, so the wanted one lands at 0.
    quarter.CopyFrom(-i * w, 0, picture);
    TPixels*& frame = Frames[static_cast<size_t>(i)];
    if (!frame) frame = new TPixels;
    frame->SetSize(FrameWidth, FrameHeight);
    frame->Clear();
    frame->StretchDraw({0, 0, FrameWidth, FrameHeight}, &quarter, true);
    frame->ColorizeToScheme();
  }
}

void TToolSkin::Unload() {
  Valid = false;
  for (TPixels*& frame : Frames) {
    delete frame;
    frame = nullptr;
  }
}
