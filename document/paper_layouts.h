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
#include "platform/types.h"

class TGraphic;
class TPixels;

// A source for the layouts: the picture (a metafile or anything a TPixels
// takes) and, made once when a layout needs them, its pixels at its own size.
// A metafile is rendered at its own size only for the layouts that show it
// so, and only within what a file of its size may make.
class TPaperSource {
 public:
  // Graphic is not owned and must outlive the source.
  explicit TPaperSource(const TGraphic* graphic);
  ~TPaperSource();
  TPaperSource(const TPaperSource&) = delete;
  TPaperSource& operator=(const TPaperSource&) = delete;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool IsEmpty() const { return FWidth <= 0 || FHeight <= 0; }
  // The pixels at the source's own size; raises for a metafile past its
  // allowance.
  const TPixels* Pixels() const;
  // The graphic rendered at Width x Height (metafiles, not anti-aliased), or
  // the pixels stretched smoothly.
  std::unique_ptr<TPixels> Scaled(int32_t width, int32_t height) const;
  // The part Shown of the pixels at the source's own size. A metafile draws
  // only that part, within what a file of its size may make.
  std::unique_ptr<TPixels> Part(const TRect& shown) const;
  bool IsMetafile() const { return FIsMetafile; }

 private:
  const TGraphic* FGraphic;
  bool FIsMetafile = false;
  int32_t FWidth = 0, FHeight = 0;
  mutable const TPixels* FPixels = nullptr;
  mutable std::unique_ptr<TPixels> FConverted;
};

// A new Width x Height picture with Source laid out by Layout; nil for
// plNone or an empty source.
std::unique_ptr<TPixels> LayOutPaper(const TPaperSource& source, TPaperLayout layout, int32_t width,
                                     int32_t height);
