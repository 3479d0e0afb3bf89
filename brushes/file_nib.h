#pragma once
// TFileNib: paints with the pictures of the picture or document file named by
// Editor->NibFileName. The file is loaded once, scaled to the nib size and
// tinted with the current colour, each step cached on its own. A document
// with several frames, phases or images is an animated nib: the frame steps
// from dab to dab, the phase follows the stroke direction of a heading image
// (or is drawn at random), the image steps from session to session. Filled
// shapes are strewn with its frames.
//
// Files are read through the program's own loaders; a file that fails to
// read passes its error on to the operation that loaded it and leaves the
// nib empty.
#include <cstdint>
#include <memory>

#include "brushes/pen_nibs.h"

class TImages;
class TFrame;

class TFileNib : public TPenNib {
 public:
  TFileNib();
  ~TFileNib() override;

  // Everything is rebuilt from the file on next use.
  void Reload();
  // Brings Source, Scaled and Tinted up to date, each only when stale.
  void RebuildCaches();
  // Moves to the next frame for a dab at the 16.16 position (X, Y).
  void Advance(int32_t x, int32_t y);
  // The frame painted now (in Tinted), or nil.
  TFrame* CurrentFrame() const;

  void EditorChanged(TObject* sender, int32_t flags) override;
  void Selected() override;
  void Deselected() override;
  // Steps to the next image of a document list for the next session.
  void EndSession() override;
  void GetCursorDab(int32_t pressure, TPixels*& dab, TPoint& hot) override;
  void GetDab(int32_t x, int32_t y, int32_t pressure, TPixels*& dab, TPoint& hot) override;
  // Strews frames over the area, about one per Size covered pixels.
  void ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                   TPixels* area) override;
  void AfterDab(int32_t coverage) override;
  void Rebuild() override;

  bool IsEmpty = false;             // the file gave nothing to paint with
  bool IsLoaded = false;            // Source matches Editor->NibFileName
  std::unique_ptr<TObject> Source;  // a TGraphic or a TImages, or nil
  bool IsScaled = false;            // Scaled is up to date
  std::unique_ptr<TImages> Scaled;  // the source scaled to the nib size
  bool IsTinted = false;            // Tinted is up to date
  std::unique_ptr<TImages> Tinted;  // Scaled tinted with the colour; nil while not selected
  int32_t LastX = 0;                // 16.16 running mean of the dab positions
  int32_t LastY = 0;
  double Heading = 0.0;           // last stroke direction, radians from up toward +X
  bool IsAdvancePending = false;  // the next GetDab first steps to the next frame
  int32_t ImageIndex = 0;
  int32_t PhaseIndex = 0;
  int32_t FrameIndex = 0;

 private:
  void FreeCaches();
  void LoadSource();
  void ScaleSource();
  void TintScaled();
  void HotSpotOf(const TPixels* dab, bool adjust, uint8_t sx, uint8_t sy, TPoint& hot) const;
};

// The file nib; created and freed by the brush set (brush_set.cpp).
extern TFileNib* FileNib;
