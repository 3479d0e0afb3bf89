#include "document/paper_layouts.h"

#include "foundation/geometry.h"
#include "platform/metafile.h"
#include "raster/pixels.h"

TPaperSource::TPaperSource(const TGraphic* graphic) : FGraphic(graphic) {
  FIsMetafile = dynamic_cast<const TMetafile*>(graphic) != nullptr;
  if (auto* pixels = dynamic_cast<const TPixels*>(graphic)) {
    FPixels = pixels;
  } else if (graphic) {
    FConverted = std::make_unique<TPixels>();
    FConverted->Assign(const_cast<TGraphic*>(graphic));
    FPixels = FConverted.get();
  }
}

TPaperSource::~TPaperSource() = default;

std::unique_ptr<TPixels> TPaperSource::Scaled(int32_t width, int32_t height) const {
  auto scaled = std::make_unique<TPixels>(width, height);
  scaled->Clear();
  // A metafile is drawn at the size it takes, with the edges it draws.
  if (FIsMetafile)
    scaled->RenderGraphic(const_cast<TGraphic*>(FGraphic), false);
  else if (FPixels)
    scaled->StretchDraw(scaled->Bounds, FPixels, true);
  return scaled;
}

std::unique_ptr<TPixels> LayOutPaper(const TPaperSource& source, TPaperLayout layout, int32_t width,
                                     int32_t height) {
  const TPixels* pixels = source.Pixels();
  if (layout == plNone || !pixels || pixels->GetEmpty()) return nullptr;
  const int32_t sw = pixels->Width, sh = pixels->Height;
  if (layout == plResize) return source.Scaled(width, height);
  auto paper = std::make_unique<TPixels>(width, height);
  paper->Clear();
  switch (layout) {
    case plCenter:
      paper->CopyFrom((width - sw) / 2, (height - sh) / 2, pixels);
      break;
    case plFit: {
      int32_t fw = 0, fh = 0;
      FitSize(sw, sh, width, height, fw, fh);
      if (fw > 0 && fh > 0) paper->CopyFrom((width - fw) / 2, (height - fh) / 2, source.Scaled(fw, fh).get());
      break;
    }
    case plTile:
      paper->CopyTiled((width - sw) / 2, (height - sh) / 2, pixels);
      break;
    default:
      break;
  }
  return paper;
}
