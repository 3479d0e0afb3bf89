#include "document/paper_layouts.h"

#include "document/metafile_allowance.h"
#include "foundation/geometry.h"
#include "platform/metafile.h"
#include "raster/pixels.h"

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

std::unique_ptr<TPixels> LayOutPaper(const TPaperSource& source, TPaperLayout layout, int32_t width,
                                     int32_t height) {
  if (layout == plNone || source.IsEmpty()) return nullptr;
  const int32_t sw = source.Width(), sh = source.Height();
  if (layout == plResize) return source.Scaled(width, height);
  auto paper = std::make_unique<TPixels>(width, height);
  paper->Clear();
  switch (layout) {
    case plCenter:
      paper->CopyFrom((width - sw) / 2, (height - sh) / 2, source.Pixels());
      break;
    case plFit: {
      int32_t fw = 0, fh = 0;
      FitSize(sw, sh, width, height, fw, fh);
      if (fw > 0 && fh > 0) paper->CopyFrom((width - fw) / 2, (height - fh) / 2, source.Scaled(fw, fh).get());
      break;
    }
    case plTile:
      paper->CopyTiled((width - sw) / 2, (height - sh) / 2, source.Pixels());
      break;
    default:
      break;
  }
  return paper;
}
