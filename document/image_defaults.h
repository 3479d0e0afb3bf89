#pragma once
// The defaults of new frames (size, paper colour, paper picture and its
// layout), of the organiser's thumbnail boxes and of saving.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "platform/types.h"

// How the paper graphic becomes a new frame's paper picture.
enum TPaperLayout : uint8_t {
  plNone = 0,    // no paper picture
  plCenter = 1,  // centred at its own size
  plFit = 2,     // scaled to fit, keeping its aspect, centred
  plResize = 3,  // stretched over the whole frame
  plTile = 4,    // repeated from a centred tile
};

struct TImageDefaults {
  int32_t Width = 640;  // size of a new default frame
  int32_t Height = 480;
  TColor PaperColor = 0xFFFFFF;
  std::string PaperFileName;
  std::unique_ptr<TGraphic> PaperGraphic;  // the loaded paper file
  TPaperLayout PaperLayout = plNone;
  int32_t Reserved = 100;            // kept in the record, read nowhere
  int32_t FrameThumbnailWidth = 96;  // the box frame thumbnails fit into
  int32_t FrameThumbnailHeight = 64;
  int32_t PhaseThumbnailWidth = 24;  // the box phase thumbnails fit into
  int32_t PhaseThumbnailHeight = 16;
  bool IsZip = true;              // compress pictures when saving native documents
  int32_t JPegQuality = 90;       // kept for the picture writers
  bool IsPNGAlphaChannel = true;  // kept for the picture writers

  // Replaces the paper graphic, freeing the old one (nil for none).
  void SetPaperGraphic(std::unique_ptr<TGraphic> graphic);
};

extern TImageDefaults ImageDefaults;
