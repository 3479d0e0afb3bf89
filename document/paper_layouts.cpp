#include "document/paper_layouts.h"

#include <algorithm>

#include "document/metafile_allowance.h"
#include "foundation/geometry.h"
#include "platform/metafile.h"
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"

TPaperSource::TPaperSource(const TGraphic* graphic) : FGraphic(graphic) {
  FIsMetafile = dynamic_cast<const TMetafile*>(graphic) != nullptr;
  if (auto* pixels = dynamic_cast<const TPixels*>(graphic)) {
    FPixels = pixels;
    FWidth = pixels->Width, FHeight = pixels->Height;
  } else if (graphic) {
    auto* g = const_cast<TGraphic*>(graphic);
    FWidth = g->Width(), FHeight = g->Height();
  }
}

TPaperSource::~TPaperSource() = default;

const TPixels* TPaperSource::Pixels() const {
  if (FPixels || !FGraphic) return FPixels;
  if (auto* metafile = dynamic_cast<const TMetafile*>(FGraphic))
    CheckMetafileAllowance(*metafile, MetafileAllowance(*metafile));
  FConverted = std::make_unique<TPixels>();
  FConverted->Assign(const_cast<TGraphic*>(FGraphic));
  FPixels = FConverted.get();
  return FPixels;
}

std::unique_ptr<TPixels> TPaperSource::Scaled(int32_t width, int32_t height) const {
  auto scaled = std::make_unique<TPixels>(width, height);
  scaled->Clear();
  // A metafile is drawn at the size it takes, with the edges it draws.
  if (FIsMetafile)
    scaled->RenderGraphic(const_cast<TGraphic*>(FGraphic), false);
  else if (const TPixels* pixels = Pixels())
    scaled->StretchDraw(scaled->Bounds, pixels, true);
  return scaled;
}

std::unique_ptr<TPixels> TPaperSource::Part(const TRect& shown) const {
  auto part = std::make_unique<TPixels>();
  if (auto* metafile = dynamic_cast<const TMetafile*>(FGraphic)) {
    const TRect placed{-shown.Left, -shown.Top, FWidth - shown.Left, FHeight - shown.Top};
    CheckMetafilePartAllowance(*metafile, placed, shown.Width(), shown.Height(), true);
    part->SetSize(shown.Width(), shown.Height());
    TPixelsStoredForms::RenderGraphicPlaced(*part, const_cast<TGraphic*>(FGraphic), true, placed);
  } else if (const TPixels* pixels = Pixels()) {
    part->SetSize(shown.Width(), shown.Height());
    part->Clear();
    part->CopyFrom(-shown.Left, -shown.Top, pixels);
  }
  return part;
}

namespace {

// Source centred on a Width x Height frame at its own size, at (X, Y), with
// Part the piece of it the frame shows, from Shown.Left, Shown.Top of the
// source: in each direction the whole source, or the frame's extent of its
// middle. A metafile far larger than the frame is drawn only there.
struct TCentredPart {
  int32_t X, Y;
  std::unique_ptr<TPixels> Part;
};

TCentredPart CentredPart(const TPaperSource& source, int32_t width, int32_t height) {
  const int32_t sw = source.Width(), sh = source.Height();
  const int32_t x = (width - sw) / 2, y = (height - sh) / 2;
  const int32_t left = std::max(0, -x), top = std::max(0, -y);
  const TRect shown{left, top, left + std::min(sw, width), top + std::min(sh, height)};
  return TCentredPart{x + left, y + top, source.Part(shown)};
}

}  // namespace

std::unique_ptr<TPixels> LayOutPaper(const TPaperSource& source, TPaperLayout layout, int32_t width,
                                     int32_t height) {
  if (layout == plNone || source.IsEmpty()) return nullptr;
  const int32_t sw = source.Width(), sh = source.Height();
  if (layout == plResize) return source.Scaled(width, height);
  auto paper = std::make_unique<TPixels>(width, height);
  paper->Clear();
  switch (layout) {
    case plCenter: {
      const TCentredPart centred = CentredPart(source, width, height);
      paper->CopyFrom(centred.X, centred.Y, centred.Part.get());
      break;
    }
    case plFit: {
      int32_t fw = 0, fh = 0;
      FitSize(sw, sh, width, height, fw, fh);
      if (fw > 0 && fh > 0) paper->CopyFrom((width - fw) / 2, (height - fh) / 2, source.Scaled(fw, fh).get());
      break;
    }
    case plTile: {
      // The tile is the part shown: where the source is larger than the
      // frame, one piece of it covers the frame that way.
      const TCentredPart centred = CentredPart(source, width, height);
      paper->CopyTiled(centred.X, centred.Y, centred.Part.get());
      break;
    }
    default:
      break;
  }
  return paper;
}
