#pragma once
// TEditorMotif: a pattern laid under every dab and filled area. Its pixels
// replace the dab's colour, so painting reveals a tiling of the motif picture
// whose 2 x 2 repeat has each tile mirrored or turned as chosen. It caches the
// picture, a 64 x 64 preview and, for the open session, the tiling over the
// canvas, which TPainter reads with GetCanvasTiling; the tiling is built only
// where dabs ask for it.
#include <cstdint>
#include <memory>
#include <string>

#include "brushes/lazy_canvas_picture.h"
#include "platform/object.h"

class TPixels;
class TEditorMotif;

// One tile of the 2 x 2 repeat.
class TEditorMotifItem : public TObject {
 public:
  explicit TEditorMotifItem(TEditorMotif* owner) : Owner(owner) {}

  // Raises edMotif and drops the owner's tiling when any of the three differs.
  void SetTransform(bool isFlipHorz, bool isFlipVert, bool isRotate);

  TEditorMotif* Owner;
  bool IsFlipHorz = false;  // mirrored left to right
  bool IsFlipVert = false;  // mirrored top to bottom
  bool IsRotate = false;    // transposed (width and height swap)
};

class TEditorMotif : public TObject {
 public:
  // Subscribes EditorChanged to Editor->Changes and makes the four items.
  TEditorMotif();
  ~TEditorMotif() override;
  TEditorMotif(const TEditorMotif&) = delete;
  TEditorMotif& operator=(const TEditorMotif&) = delete;

  // Setters raise edMotif.
  void SetFileName(const std::string& value);
  void SetLastFileName(const std::string& value);  // empty ignored
  void SetIsColorize(bool value);
  // Percent values -200..200, pixels -16384..16384; ignored when both are
  // non-zero (only one shear direction at a time).
  void SetOffset(int32_t horz, bool horzIsPercent, int32_t vert, bool vertIsPercent);
  // Percent 0..1000 of the picture size, pixels 0..16384.
  void SetSpace(int32_t horz, bool horzIsPercent, int32_t vert, bool vertIsPercent);
  // Drops all caches and raises edMotif when a file is set.
  void Reload();
  // Drops the tiling on colour changes while colourising.
  void EditorChanged(TObject* sender, int32_t flags);
  // Drops the tiling when it no longer fits Canvas.
  void CheckCanvasSize(const TPixels* canvas);
  // Loading the picture afresh drops the canvas tiling made from the last one.
  TPixels* GetPicture();
  TPixels* GetPreview();
  // The tiling centred on the session canvas, built at least over Needed
  // (canvas pixels; elsewhere it may not be built yet); nil without a motif
  // or outside a session.
  TPixels* GetCanvasTiling(const TRect& needed);
  // Draws the tiling into Target (inside its clip) around a centre point.
  void DrawTiling(int32_t centreX, int32_t centreY, TPixels* target);
  // Drops the canvas tiling and frees it (the items call it).
  void InvalidateTiling();

  std::unique_ptr<TEditorMotifItem> Items[2][2];  // [row parity][column parity]
  int32_t OffsetHorz = 0;
  bool OffsetHorzIsPercent = false;
  int32_t OffsetVert = 0;
  bool OffsetVertIsPercent = false;
  int32_t SpaceHorz = 0;
  bool SpaceHorzIsPercent = false;
  int32_t SpaceVert = 0;
  bool SpaceVertIsPercent = false;
  std::string FileName;
  std::string LastFileName;
  bool IsColorize = false;  // tiles recoloured with the current colour
  bool IsPictureValid = true;
  std::unique_ptr<TPixels> Picture;
  bool IsPreviewValid = true;
  std::unique_ptr<TPixels> Preview;  // 64 x 64
  bool IsTilingValid = true;
  TLazyCanvasPicture CanvasTiling;
};

// The layout of the 2 x 2 repeat for variant sizes W[r][c] x H[r][c]: the
// repeat size and the offset of each variant inside it.
struct TMotifRepeat {
  int32_t RW = 0;
  int32_t RH = 0;
  int32_t X[2][2] = {};
  int32_t Y[2][2] = {};
};
TMotifRepeat LayoutMotifRepeat(const int32_t w[2][2], const int32_t h[2][2]);
