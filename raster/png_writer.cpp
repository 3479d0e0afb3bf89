// The image data writer: converts the stored picture row by row into the
// file form, filters and deflates it, and writes the compressed stream as
// "IDAT" chunks of the picture's buffer size.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/streams.h"
#include "raster/png_chunks.h"
#include "raster/png_filters.h"
#include "raster/png_image.h"

namespace {

// ---- Rows of the stored form into the file form ----
// Each converter reads Count pixels of the stored row Source at columns
// First, First + Step, ... into the (reduced) file row Out.

struct TRowSource {
  // Start of the whole stored row; the converters add First themselves, counted in pixels, not
  // bytes.
  const uint8_t* Source;
  int32_t Count;
  int32_t First;
  int32_t Step;
};

// Packed pixels start at the high bits: at depth 4, x = 3 is the low half of byte 1. Depth 2 needs
// no case because SaveToStream turns it into 4.
inline uint8_t StoredValue(const uint8_t* s, int32_t x, int32_t depth) {
  switch (depth) {
    case 1:
      return (s[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default:
      return s[x];
  }
}

void WritePacked(const TRowSource& t, uint8_t* out, int32_t depth, int64_t bytes) {
  if (bytes <= 0) return;
  // The plain copy ignores First, so a step of 1 must come with First = 0.
  if (t.Step == 1) {
    std::memcpy(out, t.Source, size_t(bytes));
    return;
  }
  // The values are ORed in below, and the buffer still holds an older row.
  std::memset(out, 0, size_t(bytes));
  for (int32_t i = 0, x = t.First; i < t.Count; ++i, x += t.Step) {
    uint8_t v = StoredValue(t.Source, x, depth);
    switch (depth) {
      case 1:
        // Pixel i = 10 goes to byte 1, shifted left by 5.
        out[i >> 3] = uint8_t(out[i >> 3] | (v << (7 - (i & 7))));
        break;
      case 4:
        out[i >> 1] = uint8_t(out[i >> 1] | (v << ((i & 1) ? 0 : 4)));
        break;
      default:
        out[i] = v;
        break;
    }
  }
}

// The stored byte becomes the high byte of the 16-bit sample, so 0x80 is written as 0x8000.
void WriteHigh(const TRowSource& t, uint8_t* out) {
  const uint8_t* s = t.Source + t.First;
  for (int32_t i = 0; i < t.Count; ++i, s += t.Step, out += 2) out[0] = *s, out[1] = 0;
}

// Sample is the byte size of one file sample (1 or 2, the low byte 0).
template <int Sample>
void WriteRGB(const TRowSource& t, uint8_t* out, const uint8_t* inverse) {
  const uint8_t* s = t.Source + int64_t(t.First) * 3;
  int64_t step = int64_t(t.Step) * 3;
  for (int32_t i = 0; i < t.Count; ++i, s += step, out += 3 * Sample) {
    // Stored pixels are blue, green, red; the file wants red first.
    out[0] = inverse[s[2]], out[Sample] = inverse[s[1]], out[2 * Sample] = inverse[s[0]];
    if (Sample == 2) out[1] = out[3] = out[5] = 0;
  }
}

template <int Sample>
void WriteGreyAlpha(const TRowSource& t, uint8_t* out, const uint8_t* inverse) {
  const uint8_t* s = t.Source + int64_t(t.First) * 4;
  int64_t step = int64_t(t.Step) * 4;
  for (int32_t i = 0; i < t.Count; ++i, s += step, out += 2 * Sample) {
    // The reader stores grey as three equal bytes, whose average is that byte again. The sum is
    // taken as int, so it cannot overflow, and the average stays within the 256 table entries.
    // Alpha bypasses the gamma table.
    out[0] = inverse[(s[0] + s[1] + s[2]) / 3], out[Sample] = s[3];
    if (Sample == 2) out[1] = out[3] = 0;
  }
}

template <int Sample>
void WriteRGBA(const TRowSource& t, uint8_t* out, const uint8_t* inverse) {
  const uint8_t* s = t.Source + int64_t(t.First) * 4;
  int64_t step = int64_t(t.Step) * 4;
  for (int32_t i = 0; i < t.Count; ++i, s += step, out += 4 * Sample) {
    out[0] = inverse[s[2]], out[Sample] = inverse[s[1]], out[2 * Sample] = inverse[s[0]];
    out[3 * Sample] = s[3];
    if (Sample == 2) out[1] = out[3] = out[5] = out[7] = 0;
  }
}

void StoredToFileRow(const TPNGImage& png, uint8_t depth, const TRowSource& t, uint8_t* out, int64_t bytes) {
  const uint8_t* inverse = png.InverseGammaTable.data();
  switch (png.ColorType) {
    // These values go out as stored, without the inverse table: for indexed grey the reader puts
    // gamma into the colour table, not into the pixels.
    case 0:
    case 3:
      if (depth == 16)
        WriteHigh(t, out);
      else
        WritePacked(t, out, depth, bytes);
      break;
    case 2:
      if (depth == 16)
        WriteRGB<2>(t, out, inverse);
      else
        WriteRGB<1>(t, out, inverse);
      break;
    case 4:
      if (depth == 16)
        WriteGreyAlpha<2>(t, out, inverse);
      else
        WriteGreyAlpha<1>(t, out, inverse);
      break;
    case 6:
      if (depth == 16)
        WriteRGBA<2>(t, out, inverse);
      else
        WriteRGBA<1>(t, out, inverse);
      break;
    default:
      break;
  }
}

// Sum of the filtered bytes taken as signed values: the usual measure for
// picking a filter when several are allowed.
uint64_t FilterCost(const uint8_t* row, int64_t bytes) {
  uint64_t sum = 0;
  // Filtered bytes 1, 255 and 200 cost 1 + 1 + 56 = 58, as 255 stands for -1 and 200 for -56.
  for (int64_t i = 0; i < bytes; ++i) sum += uint64_t(row[i] < 128 ? row[i] : 256 - row[i]);
  return sum;
}

// The deflate stream into a buffer of the picture's IDAT size; every time
// the buffer is full it becomes one "IDAT" chunk.
class TImageDataOutput {
 public:
  TImageDataOutput(TStream& stream, TPNGChunk& chunk, int level, int32_t bufferSize,
                   void (TPNGChunk::*write)(TStream&, const void*, int32_t))
      : FStream(stream), FChunk(chunk), FWrite(write) {
    FBuffer.resize(size_t(bufferSize));
    if (deflateInit(&FZ, level) != Z_OK) throw std::bad_alloc();
    FZ.next_out = FBuffer.data();
    FZ.avail_out = uInt(FBuffer.size());
  }
  // Also frees the zlib state when writing a chunk throws.
  ~TImageDataOutput() { deflateEnd(&FZ); }

  // Takes in all of the data, though zlib may hold back output until Finish. The buffer is flushed
  // as soon as it is full, so each deflate call starts with output room; without room zlib would
  // answer Z_BUF_ERROR, which throws here.
  void Deflate(const uint8_t* data, int64_t size) {
    FZ.next_in = const_cast<uint8_t*>(data);
    FZ.avail_in = uInt(size);
    while (FZ.avail_in > 0) {
      if (deflate(&FZ, Z_NO_FLUSH) != Z_OK) throw std::runtime_error("deflate failed");
      if (FZ.avail_out == 0) Flush();
    }
  }

  // Ends the stream; call it once, after the last row. Z_OK with a full buffer means that zlib has
  // more to give, so the loop flushes and asks again.
  void Finish() {
    FZ.next_in = nullptr;
    FZ.avail_in = 0;
    for (;;) {
      int result = deflate(&FZ, Z_FINISH);
      if (result == Z_STREAM_END) break;
      if (result != Z_OK || FZ.avail_out != 0) throw std::runtime_error("deflate failed");
      Flush();
    }
    // Writes the remainder, but no empty chunk if nothing came since the last flush.
    if (FZ.avail_out < FBuffer.size()) Flush();
  }

 private:
  void Flush() {
    (FChunk.*FWrite)(FStream, FBuffer.data(), int32_t(FBuffer.size() - FZ.avail_out));
    FZ.next_out = FBuffer.data();
    FZ.avail_out = uInt(FBuffer.size());
  }

  TStream& FStream;
  TPNGChunk& FChunk;
  void (TPNGChunk::*FWrite)(TStream&, const void*, int32_t);
  // FZ.next_out points into this buffer, so it must not be resized after the constructor.
  std::vector<uint8_t> FBuffer;
  // The zeroed allocator fields make deflateInit use zlib's default allocators.
  z_stream FZ{};
};

}  // namespace

// Each row is converted, filtered with every candidate type and deflated in its cheapest form. One
// compressed stream runs through all passes, so the output object lives outside the pass loop.
void TPNGChunkImageData::SaveToStream(TStream& stream) {
  TPNGImage& png = *Owner;
  png.HeaderChunk();
  if (!png.HasStoredForm()) return;
  // A 2-bit picture is stored, and written, with 4 bits.
  uint8_t depth = png.BitDepth == 2 ? 4 : png.BitDepth;
  int32_t pixelBytes;
  int64_t ignored;
  png.GetRowLayout(ignored, pixelBytes);
  // Two pixels now share a byte, and filters work at a distance of at least one byte.
  if (depth != png.BitDepth) pixelBytes = 1;
  // Sized for the full width, which no reduced pass exceeds, so the row buffers serve all passes.
  int64_t rowBytes = PNGRowBytes(png.Width, png.ColorType, depth);

  // The filter types to try: one of them on every row, or the cheapest.
  std::vector<uint8_t> types;
  for (uint8_t f = 1; f <= 4; ++f)
    if (png.Filters.test(f)) types.push_back(f);
  if (types.empty()) types.push_back(0);
  // Type 0 joins only when several others compete: types 0 and 4 give just 4, while 0, 1 and 4
  // give all three. In front, it wins ties.
  if (types.size() > 1 && png.Filters.test(0)) types.insert(types.begin(), 0);

  // Two unfiltered rows, the current one and the one above, since filters predict from unfiltered
  // bytes.
  std::vector<uint8_t> raw(size_t(rowBytes) * 2);
  uint8_t* current = raw.data();
  uint8_t* previous = raw.data() + rowBytes;
  std::vector<std::vector<uint8_t>> filtered(types.size(), std::vector<uint8_t>(size_t(rowBytes + 1)));

  TImageDataOutput output(stream, *this, png.CompressionLevel, png.GetMaxIdatSize(),
                          &TPNGChunkImageData::WriteData);
  bool interlaced = png.InterlaceMethod == 1;
  for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
    const TPNGPass& p = interlaced ? PNGAdam7Passes[pass] : PNGWholePass;
    int32_t width = PNGPassCount(png.Width, p.FirstColumn, p.ColumnStep);
    int32_t height = PNGPassCount(png.Height, p.FirstRow, p.RowStep);
    int64_t bytes = PNGRowBytes(width, png.ColorType, depth);
    // A pass without columns has no rows in the file, not even filter bytes. A picture one pixel
    // wide skips the second pass this way, as that starts at column 4.
    if (interlaced && bytes == 0) continue;
    // The row above the first row of a pass counts as zeros, and the buffer may still hold a row
    // of the pass before.
    if (bytes > 0) std::memset(previous, 0, size_t(bytes));
    for (int32_t r = 0; r < height; ++r) {
      int32_t y = p.FirstRow + r * p.RowStep;
      if (width > 0)
        StoredToFileRow(png, depth, TRowSource{png.RowAddress(y), width, p.FirstColumn, p.ColumnStep},
                        current, bytes);
      // With a single type no cost is computed and best stays 0.
      size_t best = 0;
      uint64_t bestCost = UINT64_MAX;
      for (size_t k = 0; k < types.size(); ++k) {
        uint8_t* out = filtered[k].data();
        out[0] = types[k];
        PNGFilterRow(types[k], current, previous, out + 1, bytes, pixelBytes);
        if (types.size() > 1) {
          uint64_t cost = FilterCost(out + 1, bytes);
          if (cost < bestCost) bestCost = cost, best = k;
        }
      }
      // The extra byte is the filter type in front of the row.
      output.Deflate(filtered[best].data(), bytes + 1);
      // The unfiltered row becomes the one above for the next round; its old buffer is
      // overwritten.
      std::swap(current, previous);
    }
  }
  output.Finish();
}
