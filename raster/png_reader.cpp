// The image data reader: inflates the consecutive "IDAT" chunks of a file as
// one stream (through our own inflater, which gives zlib's bytes and errors
// faster), many rows at a time, unfilters each row and converts it into the
// stored picture of the owner.
#include <zlib.h>  // the result codes the decompression errors quote

#if defined(__SSE2__)
#include <tmmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/error_messages.h"
#include "foundation/numbers.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/inflater.h"
#include "raster/pixels.h"
#include "raster/png_chunks.h"
#include "raster/png_filters.h"
#include "raster/png_image.h"
#include "raster/png_messages.h"

namespace {

// Reason: which check refused the data (several share one message).
[[noreturn]] void Fail(const char* text, const char* reason) { throw Exception(text, reason); }

// ---- Rows of the file form into the stored form ----
// Each converter writes Count pixels of a (reduced) row into the stored row
// Dest at columns First, First + Step, ...

struct TRowTarget {
  uint8_t* Dest;
  int32_t Count;
  int32_t First;
  int32_t Step;
};

inline uint8_t PackedValue(const uint8_t* s, int32_t i, int32_t depth) {
  switch (depth) {
    case 1:
      return (s[i >> 3] >> (7 - (i & 7))) & 1;
    case 2:
      return (s[i >> 2] >> (6 - 2 * (i & 3))) & 3;
    case 4:
      return (s[i >> 1] >> ((i & 1) ? 0 : 4)) & 15;
    default:
      return s[i];
  }
}

inline void PutPacked(uint8_t* d, int32_t x, int32_t depth, uint8_t v) {
  switch (depth) {
    case 1: {
      uint8_t bit = uint8_t(0x80 >> (x & 7));
      d[x >> 3] = uint8_t(v ? d[x >> 3] | bit : d[x >> 3] & ~bit);
      break;
    }
    case 4: {
      int shift = (x & 1) ? 0 : 4;
      d[x >> 1] = uint8_t((d[x >> 1] & ~(15 << shift)) | (v << shift));
      break;
    }
    default:
      d[x] = v;
      break;
  }
}

// Indices of 1, 4 or 8 bits, stored at the same depth.
void ConvertPacked(const uint8_t* s, const TRowTarget& t, int32_t depth) {
  if (t.Step == 1) {
    std::memcpy(t.Dest, s, (size_t(t.Count) * size_t(depth) + 7) / 8);
    return;
  }
  for (int32_t i = 0, x = t.First; i < t.Count; ++i, x += t.Step)
    PutPacked(t.Dest, x, depth, PackedValue(s, i, depth));
}

// 2-bit values stored as 4-bit indices, times Scale (5 for grey, 1 for palettes).
void ConvertTwoBits(const uint8_t* s, const TRowTarget& t, int32_t scale) {
  for (int32_t i = 0, x = t.First; i < t.Count; ++i, x += t.Step)
    PutPacked(t.Dest, x, 4, uint8_t(PackedValue(s, i, 2) * scale));
}

// 16-bit indices stored as their high byte.
void ConvertHigh(const uint8_t* s, const TRowTarget& t) {
  uint8_t* d = t.Dest + t.First;
  for (int32_t i = 0; i < t.Count; ++i, s += 2, d += t.Step) *d = s[0];
}

// Colour: Sample is the byte distance between samples (1 or 2).
template <int Sample>
void ConvertRGB(const uint8_t* s, const TRowTarget& t, const uint8_t* gamma) {
  uint8_t* d = t.Dest + int64_t(t.First) * 3;
  int64_t step = int64_t(t.Step) * 3;
  for (int32_t i = 0; i < t.Count; ++i, s += 3 * Sample, d += step) {
    uint8_t r = gamma[s[0]], g = gamma[s[Sample]], b = gamma[s[2 * Sample]];
    d[0] = b, d[1] = g, d[2] = r;
  }
}

template <int Sample>
void ConvertGreyAlpha(const uint8_t* s, const TRowTarget& t, const uint8_t* gamma) {
  uint8_t* d = t.Dest + int64_t(t.First) * 4;
  int64_t step = int64_t(t.Step) * 4;
  for (int32_t i = 0; i < t.Count; ++i, s += 2 * Sample, d += step) {
    uint8_t v = gamma[s[0]];
    d[0] = v, d[1] = v, d[2] = v, d[3] = s[Sample];
  }
}

template <int Sample>
void ConvertRGBA(const uint8_t* s, const TRowTarget& t, const uint8_t* gamma) {
  uint8_t* d = t.Dest + int64_t(t.First) * 4;
  int64_t step = int64_t(t.Step) * 4;
  for (int32_t i = 0; i < t.Count; ++i, s += 4 * Sample, d += step) {
    uint8_t r = gamma[s[0]], g = gamma[s[Sample]], b = gamma[s[2 * Sample]];
    d[0] = b, d[1] = g, d[2] = r, d[3] = s[3 * Sample];
  }
}

#if defined(__SSE2__)
// Red and blue swapped by one byte shuffle of four pixels, where the
// processor has it (chosen at run time). The colour rows come from the
// inflated rows, whose slack allows the 16-byte loads past 12 bytes; the
// stores stay inside the row.
__attribute__((target("ssse3"))) int32_t SwapRGBSSSE3(const uint8_t* s, uint8_t* d, int32_t count) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, -1, -1, -1, -1);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4, s += 12, d += 12) {
    const __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), order);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), v);
    const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(v, 8));
    std::memcpy(d + 8, &last, 4);
  }
  return i;
}

__attribute__((target("ssse3"))) int32_t SwapRGBASSSE3(const uint8_t* s, uint8_t* d, int32_t count) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4, s += 16, d += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), order));
  return i;
}

bool HasSSSE3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

// Without gamma, 8-bit colour only swaps red and blue: four pixels (three
// words) at a time.
void SwapRGB(const uint8_t* s, uint8_t* d, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  if (HasSSSE3()) {
    i = SwapRGBSSSE3(s, d, count);
    s += int64_t(i) * 3, d += int64_t(i) * 3;
  }
#endif
  for (; i + 4 <= count; i += 4, s += 12, d += 12) {
    uint32_t w0, w1, w2;
    std::memcpy(&w0, s, 4);
    std::memcpy(&w1, s + 4, 4);
    std::memcpy(&w2, s + 8, 4);
    uint32_t o0 = ((w0 >> 16) & 0xFF) | (w0 & 0xFF00) | ((w0 & 0xFF) << 16) | (((w1 >> 8) & 0xFF) << 24);
    uint32_t o1 = (w1 & 0xFF) | ((w0 >> 24) << 8) | ((w2 & 0xFF) << 16) | (w1 & 0xFF000000u);
    uint32_t o2 = ((w1 >> 16) & 0xFF) | ((w2 >> 24) << 8) | (w2 & 0xFF0000) | (((w2 >> 8) & 0xFF) << 24);
    std::memcpy(d, &o0, 4);
    std::memcpy(d + 4, &o1, 4);
    std::memcpy(d + 8, &o2, 4);
  }
  for (; i < count; ++i, s += 3, d += 3) {
    uint8_t r = s[0], g = s[1], b = s[2];
    d[0] = b, d[1] = g, d[2] = r;
  }
}

void SwapRGBA(const uint8_t* s, uint8_t* d, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  if (HasSSSE3()) {
    i = SwapRGBASSSE3(s, d, count);
    s += int64_t(i) * 4, d += int64_t(i) * 4;
  }
#endif
  for (; i < count; ++i, s += 4, d += 4) {
    uint32_t v;
    std::memcpy(&v, s, 4);
    v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    std::memcpy(d, &v, 4);
  }
}

bool IsIdentity(const std::array<uint8_t, 256>& table) {
  for (int i = 0; i < 256; ++i)
    if (table[size_t(i)] != i) return false;
  return true;
}

void ConvertRow(const TPNGImage& png, bool identity, const uint8_t* s, const TRowTarget& t) {
  const uint8_t* gamma = png.GammaTable.data();
  uint8_t depth = png.BitDepth;
  switch (png.ColorType) {
    case 0:
    case 3:
      if (depth == 2)
        ConvertTwoBits(s, t, png.ColorType == 0 ? 5 : 1);
      else if (depth == 16)
        ConvertHigh(s, t);
      else
        ConvertPacked(s, t, depth);
      break;
    case 2:
      if (depth == 16)
        ConvertRGB<2>(s, t, gamma);
      else if (identity && t.Step == 1)
        SwapRGB(s, t.Dest, t.Count);
      else
        ConvertRGB<1>(s, t, gamma);
      break;
    case 4:
      if (depth == 16)
        ConvertGreyAlpha<2>(s, t, gamma);
      else
        ConvertGreyAlpha<1>(s, t, gamma);
      break;
    case 6:
      if (depth == 16)
        ConvertRGBA<2>(s, t, gamma);
      else if (identity && t.Step == 1)
        SwapRGBA(s, t.Dest, t.Count);
      else
        ConvertRGBA<1>(s, t, gamma);
      break;
    default:
      break;
  }
}

// ---- The colour key of grey and colour pictures ----

// The samples (grey, or red, green, blue) of a transparency chunk read before
// the image data, cut to the file's bit depth as its pixels are. Only a chunk
// of exactly one key (2 bytes for grey, 6 for colour) gives one.
struct TColorKey {
  bool Present = false;
  uint16_t Samples[3] = {};
};

TColorKey FindColorKey(const TPNGImage& png) {
  TColorKey key;
  const auto* chunk = png.Chunks->FindClass<TPNGChunkTransparency>();
  const int32_t bytes = png.ColorType == 0 ? 2 : png.ColorType == 2 ? 6 : 0;
  if (!chunk || bytes == 0 || chunk->Count != bytes) return key;
  const uint32_t range = png.BitDepth >= 16 ? 0xFFFF : (1u << png.BitDepth) - 1;
  for (int32_t c = 0; c < bytes / 2; ++c)
    key.Samples[c] =
        uint16_t(((chunk->Values[size_t(2 * c)] << 8) | chunk->Values[size_t(2 * c + 1)]) & range);
  key.Present = true;
  return key;
}

inline uint16_t Sample16(const uint8_t* s) { return uint16_t((s[0] << 8) | s[1]); }

// Marks the pixels of file-form row S (Y, and the target's columns) whose
// samples, at their full depth, equal the key.
void MarkKeyedPixels(const TPNGImage& png, const TColorKey& key, const uint8_t* s, int32_t y,
                     const TRowTarget& t, TPNGKeyMask& mask) {
  if (y >= mask.Height) return;
  const int32_t depth = png.BitDepth;
  for (int32_t i = 0, x = t.First; i < t.Count && x < mask.Width; ++i, x += t.Step) {
    bool keyed;
    if (png.ColorType == 0) {
      keyed = (depth == 16 ? Sample16(s + 2 * int64_t(i)) : PackedValue(s, i, depth)) == key.Samples[0];
    } else if (depth == 16) {
      const uint8_t* p = s + 6 * int64_t(i);
      keyed = Sample16(p) == key.Samples[0] && Sample16(p + 2) == key.Samples[1] &&
              Sample16(p + 4) == key.Samples[2];
    } else {
      const uint8_t* p = s + 3 * int64_t(i);
      keyed = p[0] == key.Samples[0] && p[1] == key.Samples[1] && p[2] == key.Samples[2];
    }
    if (keyed) mask.Set(x, y);
  }
}

// ---- The compressed stream over consecutive "IDAT" chunks ----

constexpr int32_t kInputBlock = 65535;
// The inflated rows taken at once, and the bytes past them that the
// unfiltering's whole-pixel loads and stores may touch.
constexpr int64_t kWindowBytes = 256 * 1024;
constexpr int64_t kWindowSlack = PNGUnfilterSlack;

class TImageDataInput {
 public:
  TImageDataInput(TStream& stream, int32_t firstLength) : FStream(stream), FLeft(firstLength) {
    FCRC = UpdatePNGCRC(0xFFFFFFFF, "IDAT", 4);
    FBuffer.resize(kInputBlock);
  }

  // Inflates up to Size bytes into Out and answers how many came. Fewer
  // means the data ended first (the compressed stream, or the file inside a
  // chunk); the rest of Out is zero.
  int64_t Inflate(uint8_t* out, int64_t size) {
    int64_t got = 0;
    while (got < size) {
      size_t n = 0;
      const TInflater::TResult result = FInflater.Inflate(out + got, size_t(size - got), n);
      got += int64_t(n);
      if (result == TInflater::irStreamEnd) {
        FEnded = true;
        break;
      }
      if (result == TInflater::irDataError) RaiseError(EPNGZLIBDataErrorText, PNGZLibMessage(Z_DATA_ERROR));
      if (result == TInflater::irNeedDictionary) RaiseError(EPNGZLIBDataErrorText, PNGZLibMessage(Z_NEED_DICT));
      if (result == TInflater::irNeedInput && !Refill()) break;
    }
    if (got < size) std::memset(out + got, 0, size_t(size - got));
    return got;
  }

  // The file ended inside or between the image data chunks.
  bool FileEnded() const { return FFileEnded; }

  // Reads what is left of the current chunk and checks its CRC.
  void Finish() {
    if (FFileEnded) return;
    while (FLeft > 0) {
      int32_t n = FStream.Read(FBuffer.data(), int32_t(std::min<int64_t>(FLeft, kInputBlock)));
      if (n <= 0) {
        FFileEnded = true;
        return;
      }
      FCRC = UpdatePNGCRC(FCRC, FBuffer.data(), size_t(n));
      FLeft -= n;
    }
    CheckCRC();
  }

 private:
  bool Refill() {
    if (FEnded || FFileEnded) return false;
    while (FLeft == 0)
      if (!NextChunk()) return false;
    const int32_t want = int32_t(std::min<int64_t>(FLeft, kInputBlock));
    uint8_t* to = FInflater.InputSpace(size_t(want));
    const int32_t n = FStream.Read(to, want);
    if (n <= 0) {
      FFileEnded = true;
      return false;
    }
    FCRC = UpdatePNGCRC(FCRC, to, size_t(n));
    FLeft -= n;
    FInflater.InputWritten(size_t(n));
    return true;
  }

  // False when the file ends before the CRC: the file is cut short. A CRC
  // that is there and wrong is the CRC error.
  bool CheckCRC() {
    uint8_t b[4];
    if (FStream.Read(b, 4) != 4) {
      FFileEnded = true;
      return false;
    }
    if (ReadPNGCardinal(b) != ~FCRC) Fail(EPngInvalidCRCText, "image data crc");
    return true;
  }

  // The current chunk is used up: check it and go on with the next, which
  // must be image data too. False when the file ends first.
  bool NextChunk() {
    if (!CheckCRC()) return false;
    uint8_t head[8];
    if (FStream.Read(head, 8) != 8) {
      FFileEnded = true;
      return false;
    }
    uint32_t length = ReadPNGCardinal(head);
    if (length > MaxPNGChunkLength || std::memcmp(head + 4, "IDAT", 4) != 0)
      Fail(EPNGUnexpectedEndText, "image data chunk expected");
    FLeft = length;
    FCRC = UpdatePNGCRC(0xFFFFFFFF, "IDAT", 4);
    return true;
  }

  TStream& FStream;
  int64_t FLeft;
  uint32_t FCRC;
  std::vector<uint8_t> FBuffer;
  TInflater FInflater;
  bool FEnded = false;      // the compressed stream is complete
  bool FFileEnded = false;  // the file ended inside a chunk
};

void BuildGreyTable(TPNGImage& png) {
  int32_t entries = 1 << png.GetStoredDepth();
  for (int32_t c = 0; c < entries; ++c) {
    uint8_t v = png.GammaTable[MulDivUnsigned(uint32_t(c), 255, uint32_t(entries - 1))];
    png.Colors[size_t(c)] = RGBQUAD{v, v, v, 0};
  }
}

}  // namespace

void TPNGChunkImageData::LoadFromStream(TStream& stream, int32_t size) {
  TPNGImage& png = *Owner;
  png.HeaderChunk();
  if (!png.HasStoredForm()) Fail(EPNGUnsupportedFormatText, "no stored form");
  if (png.ColorType == 0 && png.IsIndexed) BuildGreyTable(png);
  int64_t rowBytes;
  int32_t pixelBytes;
  png.GetRowLayout(rowBytes, pixelBytes);
  bool identity = IsIdentity(png.GammaTable);
  const TColorKey key = FindColorKey(png);
  if (key.Present)
    png.KeyedPixels.Reset(std::min(png.Width, MaxPixelsSize), std::min(png.Height, MaxPixelsSize));

  TImageDataInput input(stream, size);
  // Rows are inflated many at a time into a window (the inflater's fast loop
  // only runs with room for a whole match, so one-row calls would spend much
  // of their time in its slow tail) and unfiltered in place, each on the row before it.
  // The window's first row is the last one of the window before.
  const int64_t line = rowBytes + 1;
  const int64_t windowRows = std::max<int64_t>(1, kWindowBytes / line);
  std::vector<uint8_t> window(size_t(line * (windowRows + 1) + kWindowSlack));
  bool interlaced = png.InterlaceMethod == 1;
  bool more = true;
  for (int pass = 0; pass < (interlaced ? 7 : 1) && more; ++pass) {
    const TPNGPass& p = interlaced ? PNGAdam7Passes[pass] : PNGWholePass;
    int32_t width = PNGPassCount(png.Width, p.FirstColumn, p.ColumnStep);
    int32_t height = PNGPassCount(png.Height, p.FirstRow, p.RowStep);
    int64_t bytes = PNGRowBytes(width, png.ColorType, png.BitDepth);
    if (interlaced && bytes == 0) continue;
    const int64_t passLine = bytes + 1;
    std::memset(window.data(), 0, size_t(passLine));
    for (int32_t r = 0; r < height && more;) {
      bool pairedAhead = false;  // the next row was unfiltered with this one
      const int32_t rows = int32_t(std::min<int64_t>(windowRows, height - r));
      uint8_t* first = window.data() + passLine;
      const int64_t got = input.Inflate(first, passLine * rows);
      // A row the data ends in is still taken, its missing bytes zero, and
      // none after it.
      int32_t usable = rows;
      if (got < passLine * rows) {
        usable = int32_t(got / passLine) + 1;
        more = false;
      }
      for (int32_t i = 0; i < usable; ++i, ++r) {
        uint8_t* current = first + passLine * i;
        // Rows whose filters are chains through each byte go two at a time where they can.
        if (pairedAhead) {
          pairedAhead = false;
        } else if (i + 1 < usable &&
                   PNGUnfilterRowPair(current[0], current + 1, current[passLine], current + passLine + 1,
                                      current + 1 - passLine, bytes, pixelBytes)) {
          pairedAhead = true;
        } else {
          PNGUnfilterRow(current[0], current + 1, current + 1 - passLine, bytes, pixelBytes);
        }
        int32_t y = p.FirstRow + r * p.RowStep;
        if (width > 0) {
          const TRowTarget target{png.RowAddress(y), width, p.FirstColumn, p.ColumnStep};
          ConvertRow(png, identity, current + 1, target);
          if (key.Present) MarkKeyedPixels(png, key, current + 1, y, target, png.KeyedPixels);
        }
      }
      std::memcpy(window.data(), first + passLine * (usable - 1), size_t(passLine));
    }
  }
  input.Finish();
  if (input.FileEnded()) png.IsCutShort = true;
}
