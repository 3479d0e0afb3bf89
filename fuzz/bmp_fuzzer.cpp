// Hands arbitrary bytes to the BMP and DIB readers: TDIB as a file and as a
// bare DIB, TPixels as a file and as a packed DIB, and a BMP file read
// straight into a picture as opening reads it. Errors are fine; crashes,
// overruns and huge allocations are not. What reads must also expand, decode
// and write without trouble, and open as a document and as paper.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/file_loader.h"
#include "fuzz/program_steps.h"
#include "fuzz/resource_check.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "raster/pixels_conversions.h"
#include "raster/pixels_stored_forms.h"

namespace {

void Fill(TMemoryStream& stream, const uint8_t* data, size_t size) {
  stream.Clear();
  if (size) stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
}

void Exercise(TDIB& dib) {
  if (dib.GetEmpty()) return;
  // At most a picture's worth of decoded pixels: the decoder crops.
  const int32_t w = std::min(dib.Width, 4096), h = std::min(dib.Height, 4096);
  std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4);
  DecodeDIBToBGRA(DIBSourceOf(*dib.Image()), bgra.data(), ptrdiff_t(w) * 4, w, h);
  TMemoryStream out;
  dib.SaveToStream(out);
  dib.Bits();  // expands run-length data
  TPixels pixels;
  TPixelsStoredForms::Assign(pixels, &dib);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_resources::TResourceCheck check(size);
  if (size > (size_t(1) << 20)) return 0;
  TMemoryStream stream;
  try {
    Fill(stream, data, size);
    TDIB dib;
    dib.LoadFromStream(stream);
    Exercise(dib);
  } catch (const Exception&) {
  }
  try {
    Fill(stream, data, size);
    TDIB dib;
    dib.LoadFromClipboardFormat(CF_DIB, stream);
    Exercise(dib);
  } catch (const Exception&) {
  }
  try {
    Fill(stream, data, size);
    TPixels pixels;
    pixels.LoadFromStream(stream);
  } catch (const Exception&) {
  }
  try {
    Fill(stream, data, size);
    TPixels pixels;
    TPixelsStoredForms::ReadData(pixels, stream);
  } catch (const Exception&) {
  }
  fuzz_steps::EnsureTexts();
  fuzz_steps::Try([&] {
    Fill(stream, data, size);
    fuzz_steps::UsePicture(LoadBitmap(stream).get());
  });
  fuzz_steps::Try([&] {
    Fill(stream, data, size);
    fuzz_steps::UsePicture(LoadBitmapPixels(stream).get());
  });
  fuzz_steps::Try([&] {
    Fill(stream, data, size);
    fuzz_steps::UsePicture(LoadDIB(stream).get());
  });
  return 0;
}
