#include "document/metafile_allowance.h"

#include <algorithm>

#include "document/formats/load_allowance.h"
#include "platform/exceptions.h"
#include "platform/metafile.h"
#include "raster/pixels_stored_forms.h"

int64_t MetafilePictureBytes(const TMetafile& metafile) {
  const int32_t w = std::max(metafile.GetWidth(), 0), h = std::max(metafile.GetHeight(), 0);
  return int64_t(w) * h * 4 + TPixelsStoredForms::RenderWorkingBytes(w, h, true);
}

int64_t MetafileAllowance(const TMetafile& metafile) {
  return LoadAllowance(int64_t(metafile.Data().size()));
}

void CheckMetafileAllowance(const TMetafile& metafile, int64_t allowance) {
  const int64_t needed = MetafilePictureBytes(metafile);
  if (needed <= allowance) return;
  throw Exception(PictureNeedsMemoryText(needed), "memory for the file's size");
}
