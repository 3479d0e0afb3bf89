/*
 * Estimates what rendering a metafile takes, as bytes of memory and as pixels of drawing, and
 * throws when either passes a limit that grows with the size of its data. The whole-picture checks
 * measure it at its own size, smoothed, while the part check uses the caller's rectangle and size.
 * Both end in the same two helpers, memory before drawing.
 */
#include "document/metafile_allowance.h"

#include <algorithm>

#include "document/formats/load_allowance.h"
#include "foundation/error_messages.h"
#include "platform/exceptions.h"
#include "platform/metafile.h"
#include "raster/pixels_stored_forms.h"

int64_t MetafilePartBytes(int32_t width, int32_t height) {
  // Negative sizes count as zero. The product below is widened first, since 40000 x 40000 x 4 is
  // 6.4 billion bytes.
  const int32_t w = std::max(width, 0), h = std::max(height, 0);
  return int64_t(w) * h * 4 + TPixelsStoredForms::RenderWorkingBytes(w, h, true);
}

int64_t MetafilePictureBytes(const TMetafile& metafile) {
  return MetafilePartBytes(metafile.GetWidth(), metafile.GetHeight());
}

int64_t MetafileAllowance(const TMetafile& metafile) {
  return LoadAllowance(int64_t(metafile.Data().size()));
}

int64_t MetafileDrawingAllowance(const TMetafile& metafile) {
  // With no data the limit is 5 * 2^28 = 1,342,177,280 pixels; each 1,000 bytes add 8,192,000.
  return FreeDrawingPixels + DrawingPixelsPerFileByte * int64_t(metafile.Data().size());
}

int64_t MetafileDrawingCost(const TMetafile& metafile, const TRect& placed, int32_t width, int32_t height,
                            bool antiAliased) {
  // Smoothing scales both axes by 4: a 100 x 50 picture has 400 x 200 = 80,000 rendered pixels, so
  // 160,000 for both grounds before its records are added.
  const int32_t f = antiAliased ? 4 : 1;
  const TRect rect{placed.Left * f, placed.Top * f, placed.Right * f, placed.Bottom * f};
  const TRect shown{0, 0, width * f, height * f};
  // The grounds are filled and reduced whatever the records draw: a picture
  // of no records costs its own pixels.
  const int64_t grounds = int64_t(shown.Width()) * shown.Height();
  // The records' count saturates far above any allowance; held below 2^61
  // the sum and its double stay within 64 bits.
  const int64_t records = std::min(metafile.DrawingCost(rect, &shown), int64_t(1) << 61);
  return 2 * (grounds + records);
}

std::string MetafileDrawingText(int64_t pixels) {
  return FormatText(
      "The picture would need % million pixels of drawing, more than a file of its size may draw.",
      std::to_string((pixels + 999999) / 1000000));
}

namespace {

void CheckMemory(int64_t needed, int64_t allowance) {
  // A need equal to the allowance passes.
  if (needed > allowance) throw Exception(PictureNeedsMemoryText(needed), "memory for the file's size");
}

void CheckDrawing(const TMetafile& metafile, const TRect& placed, int32_t width, int32_t height,
                  bool antiAliased, int64_t allowance) {
  const int64_t cost = MetafileDrawingCost(metafile, placed, width, height, antiAliased);
  if (cost > allowance) throw Exception(MetafileDrawingText(cost), "drawing for the file's size");
}

}  // namespace

void CheckMetafileAllowance(const TMetafile& metafile, int64_t allowance) {
  CheckMetafileAllowance(metafile, allowance, MetafileDrawingAllowance(metafile));
}

void CheckMetafileAllowance(const TMetafile& metafile, int64_t allowance, int64_t drawingAllowance) {
  // Memory goes first, so a picture refused for its size never has its records' cost worked out.
  CheckMemory(MetafilePictureBytes(metafile), allowance);
  const int32_t w = metafile.GetWidth(), h = metafile.GetHeight();
  CheckDrawing(metafile, TRect{0, 0, w, h}, w, h, true, drawingAllowance);
}

void CheckMetafilePartAllowance(const TMetafile& metafile, const TRect& placed, int32_t width, int32_t height,
                                bool antiAliased) {
  CheckMemory(MetafilePartBytes(width, height), MetafileAllowance(metafile));
  CheckDrawing(metafile, placed, width, height, antiAliased, MetafileDrawingAllowance(metafile));
}
