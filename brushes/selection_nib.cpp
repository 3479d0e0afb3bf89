/*
 * Makes dabs in stages: the picture as given, a copy that may be tinted, then a dab shifted to the
 * sub-pixel position with its alpha scaled by pressure. Editor changes just clear flags, and the
 * work waits until a dab or an area fill is asked for.
 */
#include "brushes/selection_nib.h"

#include "brushes/editor.h"
#include "brushes/pen_nibs.h"
#include "brushes/sub_pixel_shift.h"
#include "foundation/changes.h"
#include "raster/pixels.h"

namespace {

// Dest := a copy of Source, same size, all four channels.
void CopyPicture(TPixels* dest, const TPixels* source) {
  dest->SetSize(source->Width, source->Height);
  dest->CopyFrom(0, 0, source);
}

// The position inside the pixel of a 16.16 coordinate, in 1/256 pixel.
inline uint8_t SubPosition(int32_t v) { return uint8_t((v >> 8) & 255); }

}  // namespace

TSelectionNib::TSelectionNib()
    : Picture(std::make_unique<TPixels>()),
      Tinted(std::make_unique<TPixels>()),
      Dab(std::make_unique<TPixels>()),
      Changes(std::make_unique<TChanges>(this)) {}

TSelectionNib::~TSelectionNib() = default;

void TSelectionNib::SetPicture(const TPixels* picture) {
  TUpdateScope scope(*Changes);
  if (picture) {
    CopyPicture(Picture.get(), picture);
    CopyPicture(Tinted.get(), picture);
  } else {
    Picture->SetSize(0, 0);
    Tinted->SetSize(0, 0);
  }
  KeepsOwnColors = true;
  IsDabValid = false;
  IsEmpty = Picture->GetEmpty();
  Changes->Changed(-1);
}

void TSelectionNib::EditorChanged(TObject*, int32_t flags) {
  if (!IsSelected) return;
  if (flags & edColorRGB) KeepsOwnColors = false;
  // An alpha change needs a new dab because BuildDab reads the colour's alpha, yet it leaves the
  // picture's own colours in place.
  if (flags & (edColorRGB | edColorAlpha | edAntiAliasing)) IsDabValid = false;
}

// EditorChanged ignores changes while another nib is current, so a dab kept from before could be
// stale here.
void TSelectionNib::Selected() { IsDabValid = false; }

void TSelectionNib::Deselected() {
  Dab->SetSize(0, 0);
  IsDabValid = false;
}

void TSelectionNib::Retint() {
  // Tinted still holds the plain copy made by SetPicture. Otherwise it is copied afresh below, so
  // tints never build up on one another.
  if (KeepsOwnColors) return;
  CopyPicture(Tinted.get(), Picture.get());
  Tinted->Colorize(Tinted->Bounds, RGBAToColor(Editor->Color));
}

void TSelectionNib::BuildDab() {
  Retint();
  const uint8_t alpha = PressureAlpha(Editor->Color.A, DabPressure);
  // The subtraction wraps modulo 256: the centre 128 shifts by 0, 192 by 64, and 64 by 192. GetDab
  // moves the hot spot to make up for the wrap.
  if (Editor->IsAntiAliasing)
    SubPixelShift(Dab.get(), uint8_t(SubY - 128), uint8_t(SubX - 128), Tinted.get());
  else
    CopyPicture(Dab.get(), Tinted.get());
  Dab->MultiplyAlpha(Dab->Bounds, alpha);
}

void TSelectionNib::EnsureDab(uint8_t pressure, uint8_t sx, uint8_t sy) {
  if (IsDabValid && pressure == DabPressure && sx == SubX && sy == SubY) return;
  DabPressure = pressure;
  SubX = sx;
  SubY = sy;
  // If building throws, the dab stays marked invalid although the new key is already stored.
  IsDabValid = false;
  BuildDab();
  IsDabValid = true;
}

void TSelectionNib::GetCursorDab(int32_t pressure, TPixels*& dab, TPoint& hot) {
  EnsureDab(uint8_t(pressure), 128, 128);
  dab = Dab.get();
  if (Editor->IsAntiAliasing)
    hot = TPoint{(Dab->Width - 1) / 2, (Dab->Height - 1) / 2};
  else
    hot = TPoint{Dab->Width / 2, Dab->Height / 2};
}

void TSelectionNib::GetDab(int32_t x, int32_t y, int32_t pressure, TPixels*& dab, TPoint& hot) {
  const bool smooth = Editor->IsAntiAliasing;
  const uint8_t sx = smooth ? SubPosition(x) : 128, sy = smooth ? SubPosition(y) : 128;
  EnsureDab(uint8_t(pressure), sx, sy);
  dab = Dab.get();
  if (smooth)
    // The shifted dab is a pixel larger; a position in the left or upper half
    // of its pixel shifts by more than half a pixel and moves the hot spot on.
    hot = TPoint{(Dab->Width - 1) / 2 + (sx < 128), (Dab->Height - 1) / 2 + (sy < 128)};
  else
    hot = TPoint{Dab->Width / 2, Dab->Height / 2};
}

void TSelectionNib::ApplyToArea(int32_t x, int32_t y, int32_t, int32_t areaLeft, int32_t areaTop,
                                TPixels* area) {
  // Area fills bypass EnsureDab, so the tint has to be brought up to date here.
  Retint();
  TPixels tiles(area->Width, area->Height);
  tiles.Clear();
  if (!Tinted->GetEmpty())
    tiles.CopyTiled((x >> 16) - areaLeft - Tinted->Width / 2, (y >> 16) - areaTop - Tinted->Height / 2,
                    Tinted.get());
  tiles.MultiplyAlpha(tiles.Bounds, Editor->Color.A);
  // The area's own alpha must cut the tiles before the copy below overwrites it.
  tiles.MaskAlpha(0, 0, area);
  area->CopyFrom(0, 0, &tiles);
}
