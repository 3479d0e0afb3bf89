#pragma once
// TPainter: the layer of dabs on the picture being painted, in the way of one
// medium. The stroke operations (BeginStroke, Dab, EndStroke, PaintShape) are
// written once here and do what every medium shares: ask the current nib for
// the dab, apply motif and paper texture, hand the piece to the medium's
// PaintDab or PaintArea, repeat it mirrored under symmetry, grow StrokeRect
// and report the coverage to the nib. The plain painter paints nothing.
//
// Positions are 16.16 fixed point on the canvas (a pixel centre is the whole
// value plus $8000). Pressure is signed, magnitude 0..255, 128 for a mouse
// button; negative erases (right button, eraser end of a pen), 0 paints
// nothing. Painters get the signed pressure, nibs its magnitude.
#include <cstdint>
#include <string>

#include "platform/object.h"
#include "platform/types.h"

class TPixels;

// Its methods are also in stroke.cpp.
class TPainter : public TObject {
 public:
  // Stores the caption and subscribes EditorChanged to Editor->Changes.
  explicit TPainter(const std::string& caption);
  // Unsubscribes when the editor still exists.
  ~TPainter() override;
  TPainter(const TPainter&) = delete;
  TPainter& operator=(const TPainter&) = delete;

  // ---- Virtual operations, overridden by the media ----

  // Change handler of Editor->Changes.
  virtual void EditorChanged(TObject* sender, int32_t flags);
  // The painter became, or stopped being, the editor's current painter.
  virtual void Selected();
  virtual void Deselected();
  // Stores Canvas (painted on) and Picture (the frame as it was).
  virtual void BeginSession(TPixels* canvas, TPixels* picture);
  // ResetLastDab, then forgets Canvas and Picture.
  virtual void EndSession();
  // Hooks of BeginStroke and EndStroke; layer painters composite in DoEndStroke.
  virtual void DoBeginStroke();
  virtual void DoEndStroke();
  // Lays one dab with its pixel Hot on canvas pixel (X >> 16, Y >> 16).
  // MirrorY / MirrorX mark the copies mirrored top to bottom / left to right
  // (painters that remember the previous dab keep one memory per pair).
  // Rect returns the canvas area changed, empty when nothing was painted.
  virtual void PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot,
                        bool mirrorY, bool mirrorX, TRect& rect);
  // Lays a filled area whose first pixel lies at Rect's top-left (Rect has
  // the area's size); OutRect returns the canvas area changed.
  virtual void PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool mirrorY, bool mirrorX,
                         TRect& outRect);
  // Paints a filled shape: Mask's alpha is the shape, Rect its bounds in Mask
  // coordinates, (DX, DY) the offset from Mask to canvas coordinates, (X, Y)
  // the 16.16 reference point (the shape's centre). Called inside a stroke.
  virtual void PaintShape(int32_t x, int32_t y, int32_t pressure, int32_t dx, int32_t dy, const TPixels* mask,
                          const TRect& rect);
  // Forgets the previous dab so that the next one starts a new trail.
  virtual void ResetLastDab();

  // ---- The stroke, driven by the tools on Editor->Painter ----

  // Starts a stroke when a session is open and none runs: StrokeRect empty.
  void BeginStroke();
  // Lays one dab at the 16.16 position (and its mirrored copies).
  void Dab(int32_t x, int32_t y, int32_t pressure);
  // Ends the running stroke (DoEndStroke).
  void EndStroke();

  // ---- State, read directly ----
  std::string Caption;         // display name of the brush
  TPixels* Canvas = nullptr;   // painted on during the session; not owned
  TPixels* Picture = nullptr;  // the frame picture as the session found it; not owned
  bool IsSelected = false;     // the editor's current painter
  bool IsStroking = false;     // a stroke runs
  TRect StrokeRect{};          // canvas area changed by the running stroke
};
