#pragma once
// Paper pictures laid out over a frame's size: a source picture centred at
// its own size, fitted keeping its aspect, stretched over the whole frame or
// tiled from a centred tile, on a transparent picture of the frame's size. A
// metafile source is rendered at the size it takes, not anti-aliased, so that
// it stays sharp. The paper dialog and a new frame's default paper both lay
// their paper out here.
#include <cstdint>
#include <memory>

#include "document/image_defaults.h"

class TGraphic;
class TPixels;

// A source for the layouts: the picture (a metafile or anything a TPixels
// takes) and, made once, its pixels at its own size.
class TPaperSource {
 public:
  // Graphic is not owned and must outlive the source.
  explicit TPaperSource(const TGraphic* graphic);
  ~TPaperSource();
  TPaperSource(const TPaperSource&) = delete;
  TPaperSource& operator=(const TPaperSource&) = delete;

  const TPixels* Pixels() const { return FPixels; }
  // The graphic rendered at Width x Height (metafiles, not anti-aliased), or
  // the pixels stretched smoothly.
  std::unique_ptr<TPixels> Scaled(int32_t width, int32_t height) const;

 private:
  const TGraphic* FGraphic;
  bool FIsMetafile = false;
  const TPixels* FPixels = nullptr;
  std::unique_ptr<TPixels> FConverted;
};

// A new Width x Height picture with Source laid out by Layout; nil for
// plNone or an empty source.
std::unique_ptr<TPixels> LayOutPaper(const TPaperSource& source, TPaperLayout layout, int32_t width,
                                     int32_t height);
