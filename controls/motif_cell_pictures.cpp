/*
 * Supplies motif cells with a freshly made, turned copy of the editor's motif preview, owned by
 * the caller, and with their highlight colour.
 */
#include "controls/motif_cell_pictures.h"

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "platform/colors.h"
#include "raster/pixels.h"

std::unique_ptr<TPixels> OrientedMotifPreview(bool flipHorz, bool flipVert, bool rotate) {
  if (!Editor || !Editor->Motif) return nullptr;
  TPixels* preview = Editor->Motif->GetPreview();
  if (!preview || preview->GetEmpty()) return nullptr;
  // Rotate exchanges the sides: a 64 by 48 preview needs a 48 by 64 bitmap.
  const int32_t w = rotate ? preview->Height : preview->Width, h = rotate ? preview->Width : preview->Height;
  auto oriented = std::make_unique<TPixels>(w, h);
  oriented->Clear();
  oriented->CopyOriented(0, 0, preview, flipHorz, flipVert, rotate);
  return oriented;
}

TRGBA MotifHighlight(uint8_t alpha) { return IntensifyRGBA(ColorToRGBA(clHighlight, alpha)); }
