// Hands arbitrary bytes to the PNG reader (and what it read to the writer);
// a damaged file must give an Exception, never a crash. Each input runs twice:
// as it is, and with every chunk's CRC made right, so that mutations reach past
// the CRC checks. What reads is also opened as a document and as paper.
// Pictures whose header announces more than 16 million pixels
// are skipped to keep the fuzzer fast: the reader's size limit is tested in
// the unit tests.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/program_steps.h"
#include "fuzz/resource_check.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/png_chunks.h"
#include "raster/png_image.h"

namespace {

void Run(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  if (size) stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
  TPNGImage png;
  try {
    png.LoadFromStream(stream);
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
  if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
    uint64_t w = ReadPNGCardinal(data + 16), h = ReadPNGCardinal(data + 20);
    if (w * h > (1u << 24)) return 0;
  }
  Run(data, size);
  std::vector<uint8_t> fixed = WithGoodCRCs(data, size);
  Run(fixed.data(), fixed.size());
  return 0;
}
