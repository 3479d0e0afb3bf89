#pragma once
// TLazyCanvasPicture: a canvas-sized picture made piece by piece. The paper
// texture and the motif tiling cover the whole canvas, but a stroke reads
// only the pixels under its dabs, so each tile is built the first time
// a reader asks for a rectangle that meets it and kept for later dabs and
// strokes. Building all of a 4096 x 4096 picture at the first dab would stall
// the pen for most of a second.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/geometry.h"

class TPixels;

class TLazyCanvasPicture {
 public:
  // Draws the part of Picture inside its ClipRect, where the pixels are
  // still transparent. It must give the same pixels there as drawing the
  // whole picture would, whatever the clip.
  using TBuilder = std::function<void(TPixels& picture)>;

  // Tiles are TileWidth x TileHeight canvas pixels: wide and low, since
  // what building costs at a first dab is mostly the fresh pages it touches,
  // one or two for every row, and low tiles add few rows to the dab's own.
  static constexpr int32_t TileWidth = 512;
  static constexpr int32_t TileHeight = 8;

  TLazyCanvasPicture();
  ~TLazyCanvasPicture();
  TLazyCanvasPicture(const TLazyCanvasPicture&) = delete;
  TLazyCanvasPicture& operator=(const TLazyCanvasPicture&) = delete;

  // A transparent Width x Height picture with nothing built yet.
  void Start(int32_t width, int32_t height, TBuilder builder);
  // Takes Picture as built everywhere (nil: no picture).
  void Adopt(std::unique_ptr<TPixels> picture);
  // No picture.
  void Reset();
  // The picture as it stands (parts may not be built yet), or nil.
  TPixels* Get() const { return Picture.get(); }
  // The picture with every tile that meets Rect (canvas pixels) built, or nil.
  TPixels* Prepare(const TRect& rect);
  // Whether the tile holding canvas pixel (X, Y) is built (false outside).
  bool IsBuiltAt(int32_t x, int32_t y) const;

 private:
  std::unique_ptr<TPixels> Picture;
  TBuilder Builder;
  std::vector<uint8_t> Built;  // one flag a tile, row by row; empty when all are built
  int32_t TilesX = 0;
  int32_t TilesY = 0;
};
