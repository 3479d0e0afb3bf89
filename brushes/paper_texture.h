#pragma once
// TEditorBump: the paper texture laid under every dab and filled area. Where
// the texture is dense the paint takes, where it is thin the paint skips. It
// caches the prepared texture and, for the open session, the texture tiled
// to the canvas size, which TPainter reads with GetCanvasPicture; the tiling
// is built only where dabs ask for it.
#include <cstdint>
#include <memory>
#include <string>

#include "brushes/lazy_canvas_picture.h"
#include "platform/object.h"

class TPixels;

// How strongly the texture shows.
enum TBumpKind : uint8_t { bmNormal = 0, bmSoft = 1, bmHard = 2 };

class TEditorBump : public TObject {
 public:
  TEditorBump();
  ~TEditorBump() override;
  TEditorBump(const TEditorBump&) = delete;
  TEditorBump& operator=(const TEditorBump&) = delete;

  // Setters raise edBump. A non-empty file name is also remembered in LastFileName.
  void SetFileName(const std::string& value);
  // An empty value is ignored.
  void SetLastFileName(const std::string& value);
  void SetKind(TBumpKind value);
  // Drops both caches and raises edBump when a file is set (the texture
  // folders changed on disk).
  void Reload();
  // Drops the canvas picture when it no longer fits Canvas.
  void CheckCanvasSize(const TPixels* canvas);
  // The prepared texture, or nil (no file, unreadable or empty). Loading it
  // afresh drops the canvas picture made from the last one.
  TPixels* GetPicture();
  // The texture tiled over the session canvas with one tile centred, built
  // at least over Needed (canvas pixels; elsewhere it may not be built yet);
  // nil without a texture or outside a session.
  TPixels* GetCanvasPicture(const TRect& needed);

  std::string FileName;      // texture picture file; '' = none
  std::string LastFileName;  // last texture used (for the on/off command)
  TBumpKind Kind = bmNormal;
  bool IsPictureValid = true;
  std::unique_ptr<TPixels> Picture;
  bool IsCanvasPictureValid = true;
  TLazyCanvasPicture CanvasPicture;

 private:
  void DropCaches();
  void DropCanvasPicture();
};

// Reads a picture file as a TPixels (a new object the caller frees) or gives
// nil; may raise. The paper texture and the motif load through it; it starts
// as a reader of PNG and the program's BMP form, and the document layer's
// full loader can take its place.
using TBrushPictureLoader = TPixels* (*)(const std::string& fileName);
extern TBrushPictureLoader BrushPictureLoader;

// The loader BrushPictureLoader starts with: PNG or BMP by content.
TPixels* LoadBrushPicture(const std::string& fileName);
// BrushPictureLoader on an existing file (not a folder), swallowing every
// exception; nil when nothing was loaded or the picture is empty.
TPixels* LoadBrushPictureQuietly(const std::string& fileName);
