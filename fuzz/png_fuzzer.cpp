// Hands arbitrary bytes to the PNG reader (and what it read to the writer);
// a damaged file must give an Exception, never a crash. Each input runs twice:
// as it is, and with every chunk's CRC made right, so that mutations reach past
// the CRC checks, the first read as opening a file reads it, the second as
// the paper and icon entries do. What reads is also written and opened as a
// document and as paper.
// Each read is held to the allowance opening the file holds it to, so that
// a small file asking for a large picture is a finding unless refused.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/formats/load_allowance.h"
#include "fuzz/program_steps.h"
#include "fuzz/resource_check.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/png_chunks.h"
#include "raster/png_image.h"

namespace {

// AsOpened: the rows laid out as opening a file reads them, else as the
// paper and icon entries do.
void Run(const uint8_t* data, size_t size, bool asOpened) {
  TMemoryStream stream;
  if (size) stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
  const TLoadAllowance allowance(stream, TLoadAllowance::TWords::Picture);
  TPNGImage png;
  png.RowsAsPixels = asOpened;
  try {
    png.LoadFromStream(stream);
    // The steps after the read are the same code at any size.
    if (!fuzz_steps::Small(png.Width, png.Height)) return;
    TMemoryStream out;
    png.SaveToStream(out);
    fuzz_steps::EnsureTexts();
    fuzz_steps::UsePicture(&png);  // PNG to pixels, as opening and the paper do
  } catch (const Exception&) {
  }
}

// The input with the CRC of every whole chunk recomputed.
std::vector<uint8_t> WithGoodCRCs(const uint8_t* data, size_t size) {
  std::vector<uint8_t> b(data, data + size);
  for (size_t at = 8; at + 12 <= b.size();) {
    uint32_t length = ReadPNGCardinal(&b[at]);
    if (length > b.size() - at - 12) break;
    uint32_t crc = UpdatePNGCRC(0xFFFFFFFF, &b[at + 4], size_t(length) + 4);
    WritePNGCardinal(&b[at + 8 + length], ~crc);
    at += 12 + size_t(length);
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_resources::TResourceCheck check(size);
  if (size > (1u << 24)) return 0;
  Run(data, size, true);
  std::vector<uint8_t> fixed = WithGoodCRCs(data, size);
  Run(fixed.data(), fixed.size(), false);
  return 0;
}
