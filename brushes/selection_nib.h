#pragma once
// TSelectionNib: paints with a picture, the current selection, handed to it
// by the command that turns the selection into a nib. It paints the picture
// in its own colours until the colour changes while it is the current nib,
// and recoloured with the current colour from then until the next SetPicture.
#include <cstdint>
#include <memory>

#include "brushes/nib.h"

class TChanges;
class TPixels;

class TSelectionNib : public TNib {
 public:
  TSelectionNib();
  ~TSelectionNib() override;

  // Copies Picture (nil counts as empty) as the nib's picture, in its own
  // colours; notifies Changes with every flag.
  void SetPicture(const TPixels* picture);

  void EditorChanged(TObject* sender, int32_t flags) override;
  void Selected() override;
  void Deselected() override;
  void GetCursorDab(int32_t pressure, TPixels*& dab, TPoint& hot) override;
  void GetDab(int32_t x, int32_t y, int32_t pressure, TPixels*& dab, TPoint& hot) override;
  // Fills the area with the picture tiled, one copy centred on (X, Y); the
  // pressure is not used.
  void ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                   TPixels* area) override;

  bool IsEmpty = true;               // no picture with content; the nib command is disabled
  std::unique_ptr<TPixels> Picture;  // the picture as given
  bool KeepsOwnColors = false;       // dabs show the picture's own colours
  std::unique_ptr<TPixels> Tinted;   // the picture as painted, Picture's size
  bool IsDabValid = false;           // Dab matches DabPressure, SubX, SubY and the settings
  std::unique_ptr<TPixels> Dab;      // the cached dab
  uint8_t DabPressure = 0;           // pressure the dab was built for
  uint8_t SubX = 128;                // sub-pixel position (1/256 pixel, 128 = centre)
  uint8_t SubY = 128;
  std::unique_ptr<TChanges> Changes;  // SetPicture notifies it

 private:
  void Retint();
  void BuildDab();
  void EnsureDab(uint8_t pressure, uint8_t sx, uint8_t sy);
};

// The selection as a nib; created and freed by the brush set (brush_set.cpp).
extern TSelectionNib* SelectionNib;
