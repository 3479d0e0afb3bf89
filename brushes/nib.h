#pragma once
// TNib: the maker of dabs. A dab is a small picture whose alpha is the shape
// and strength of one paint stamp and whose colour is the paint. The plain
// nib makes no dab; the medium nibs derive from it (through TPenNib).
//
// A dab belongs to the nib and stays valid only until the nib's next GetDab,
// GetCursorDab or Rebuild; painters must not keep it. Its hot spot is the dab
// pixel that lies on the dab position.
#include <cstdint>

#include "platform/object.h"
#include "platform/types.h"

class TPixels;

class TNib : public TObject {
 public:
  // Subscribes EditorChanged to Editor->Changes (the editor must exist).
  TNib();
  // Unsubscribes when the editor still exists.
  ~TNib() override;
  TNib(const TNib&) = delete;
  TNib& operator=(const TNib&) = delete;

  // Change handler of Editor->Changes; Flags are editor change flags.
  virtual void EditorChanged(TObject* sender, int32_t flags);
  // The nib became, or stopped being, the editor's current nib.
  virtual void Selected();
  virtual void Deselected();
  // A painting session starts (or the nib became current during one) / ends
  // (or the nib is replaced during one).
  virtual void BeginSession();
  virtual void EndSession();
  // The dab shown as the tool cursor; the shape tools ask with pressure 128.
  // The plain nib gives Dab nullptr and Hot (0, 0).
  virtual void GetCursorDab(int32_t pressure, TPixels*& dab, TPoint& hot);
  // The dab for a 16.16 position and a pressure magnitude 0..255; Dab
  // nullptr paints nothing. The plain nib gives nullptr and (0, 0).
  virtual void GetDab(int32_t x, int32_t y, int32_t pressure, TPixels*& dab, TPoint& hot);
  // Gives a filled area the nib's strength and texture, in place. (X, Y) is
  // the shape's 16.16 reference point, (AreaLeft, AreaTop) the canvas
  // position of the area's first pixel. The plain nib leaves it alone.
  virtual void ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                           TPixels* area);
  // Called after every dab this nib produced, with the mean coverage (sum of
  // alpha bytes, rounded-up mean over the laid copies) when WantsCoverage is
  // set, else 0.
  virtual void AfterDab(int32_t coverage);

  // The nib is the editor's current nib (set by TEditor::SetNib).
  bool IsSelected = false;
  // TPainter::Dab measures the coverage of every copy it lays for AfterDab.
  bool WantsCoverage = false;
};
