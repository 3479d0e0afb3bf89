#include "document/formats/jpeg_encoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/formats/jpeg_common.h"
#include "platform/exceptions.h"
#include "raster/pixels.h"

namespace {

using TBytes = std::vector<uint8_t>;

#if defined(__SANITIZE_THREAD__)
// The clones' resolver runs while the program is loaded, before the thread
// sanitizer it would report to has started: the checked build has one form.
#define PICTAVO_JPEG_CLONES
#elif defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__SANITIZE_ADDRESS__)
// Flattened with the sanitizers' checks inlined everywhere, the writer takes
// the compiler ten minutes; the checked build keeps the calls.
#define PICTAVO_JPEG_CLONES __attribute__((target_clones("avx2", "default")))
#elif defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PICTAVO_JPEG_CLONES __attribute__((target_clones("avx2", "default"), flatten))
#else
#define PICTAVO_JPEG_CLONES
#endif

// The example tables of T.81 Annex K, row-major.
constexpr uint8_t kLuminanceQuantizers[64] = {
    16, 11,  10,  16, 24, 40, 51, 61, 12,  12,  14,  19,  26, 58, 60, 55,  14,  13,  16,  24, 40, 57,
    69, 56,  14,  17, 22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103, 77,  24,  35, 55, 64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99};
constexpr uint8_t kChrominanceQuantizers[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

struct THuffmanTableDef {
  uint8_t Counts[16];  // codes of each length 1..16
  const uint8_t* Values;
  int32_t ValueCount;
};

constexpr uint8_t kDCValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr uint8_t kLuminanceACValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22,
    0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33,
    0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34,
    0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55,
    0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76,
    0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5,
    0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4,
    0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr uint8_t kChrominanceACValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13,
    0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62,
    0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29,
    0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54,
    0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94,
    0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3,
    0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2,
    0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

constexpr THuffmanTableDef kLuminanceDC{{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, kDCValues, 12};
constexpr THuffmanTableDef kChrominanceDC{{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, kDCValues, 12};
constexpr THuffmanTableDef kLuminanceAC{
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d}, kLuminanceACValues, 162};
constexpr THuffmanTableDef kChrominanceAC{
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77}, kChrominanceACValues, 162};

// The code and its length of every symbol (canonical codes, T.81 Annex C).
struct THuffmanCodes {
  uint16_t Code[256] = {};
  uint8_t Size[256] = {};
  explicit THuffmanCodes(const THuffmanTableDef& def) {
    uint32_t code = 0;
    int32_t k = 0;
    for (int32_t length = 1; length <= 16; ++length) {
      for (int32_t i = 0; i < def.Counts[length - 1]; ++i, ++k) {
        Code[def.Values[k]] = uint16_t(code++);
        Size[def.Values[k]] = uint8_t(length);
      }
      code <<= 1;
    }
  }
};

// The forward DCT of Arai, Agui and Nakajima leaves each coefficient (u, v)
// scaled by 8 * a(u) * a(v); the quantiser divisors take that out.
constexpr float kAANScale[8] = {1.0f, 1.387039845f, 1.306562965f, 1.175875602f,
                                1.0f, 0.785694958f, 0.541196100f, 0.275899379f};

// Eight lanes at a time: the compiler's vector extension maps these to SIMD
// registers where there are any.
typedef float TFloat8 __attribute__((vector_size(32)));
typedef int32_t TInt8 __attribute__((vector_size(32)));

// One pass of the transform over eight vectors: element k of the result is
// coefficient k of each lane's eight inputs p[0..7].
inline void DCTPass(TFloat8* p) {
  const TFloat8 tmp0 = p[0] + p[7], tmp7 = p[0] - p[7];
  const TFloat8 tmp1 = p[1] + p[6], tmp6 = p[1] - p[6];
  const TFloat8 tmp2 = p[2] + p[5], tmp5 = p[2] - p[5];
  const TFloat8 tmp3 = p[3] + p[4], tmp4 = p[3] - p[4];
  // Even part.
  TFloat8 tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
  TFloat8 tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
  p[0] = tmp10 + tmp11;
  p[4] = tmp10 - tmp11;
  const TFloat8 z1 = (tmp12 + tmp13) * 0.707106781f;
  p[2] = tmp13 + z1;
  p[6] = tmp13 - z1;
  // Odd part.
  tmp10 = tmp4 + tmp5;
  tmp11 = tmp5 + tmp6;
  tmp12 = tmp6 + tmp7;
  const TFloat8 z5 = (tmp10 - tmp12) * 0.382683433f;
  const TFloat8 z2 = 0.541196100f * tmp10 + z5;
  const TFloat8 z4 = 1.306562965f * tmp12 + z5;
  const TFloat8 z3 = tmp11 * 0.707106781f;
  const TFloat8 z11 = tmp7 + z3, z13 = tmp7 - z3;
  p[5] = z13 + z2;
  p[3] = z13 - z2;
  p[1] = z11 + z4;
  p[7] = z11 - z4;
}

inline void Transpose(TFloat8* m) {
  float t[64];
  std::memcpy(t, m, sizeof(t));
  float* out = reinterpret_cast<float*>(m);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) out[c * 8 + r] = t[r * 8 + c];
}

// The unscaled transform of a block of rows: the columns first (the rows as
// vectors), then, transposed, the rows. The result is transposed: element
// (u, v) of the coefficients, u down and v across, is at v * 8 + u.
inline void ForwardDCT(TFloat8* rows) {
  DCTPass(rows);
  Transpose(rows);
  DCTPass(rows);
}

class TJPegWriter {
 public:
  TJPegWriter(TStream& stream, int32_t quality) : Stream(stream) {
    quality = std::clamp(quality, 1, 100);
    const int32_t scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    for (int32_t k = 0; k < 64; ++k)
      ZigZagTransposed[k] = uint8_t((JPegZigZag[k] % 8) * 8 + JPegZigZag[k] / 8);
    for (int32_t i = 0; i < 64; ++i) {
      Quantizers[0][i] = uint8_t(std::clamp((kLuminanceQuantizers[i] * scale + 50) / 100, 1, 255));
      Quantizers[1][i] = uint8_t(std::clamp((kChrominanceQuantizers[i] * scale + 50) / 100, 1, 255));
      // Transposed, as the transform leaves the coefficients.
      for (int t = 0; t < 2; ++t)
        Divisors[t][(i % 8) * 8 + i / 8] =
            1.0f / (float(Quantizers[t][i]) * kAANScale[i / 8] * kAANScale[i % 8] * 8.0f);
    }
  }

  // With the transform and the coding inlined, once more for AVX2, chosen
  // at load time: the eight-lane vectors then fill one register each.
  PICTAVO_JPEG_CLONES void Write(const TPixels& pixels) {
    const int32_t width = pixels.GetWidth(), height = pixels.GetHeight();
    Out.reserve(65536 + 16384);
    WriteHeaders(width, height);

    // Eight rows at a time as level-shifted Y, Cb and Cr planes, padded to
    // whole blocks by repeating the last column and row.
    const int32_t blocksAcross = (width + 7) / 8;
    const size_t planeWidth = size_t(blocksAcross) * 8;
    std::vector<float> planes(planeWidth * 8 * 3);
    int32_t predictions[3] = {0, 0, 0};
    for (int32_t top = 0; top < height; top += 8) {
      for (int32_t r = 0; r < 8; ++r) {
        const uint8_t* s = pixels.ScanLine(std::min(top + r, height - 1));
        float* y = planes.data() + size_t(r) * planeWidth;
        float* cb = y + planeWidth * 8;
        float* cr = cb + planeWidth * 8;
        for (int32_t x = 0; x < width; ++x, s += 4) {
          const int32_t b = s[0], g = s[1], red = s[2];
          y[x] = float((19595 * red + 38470 * g + 7471 * b + 32768) >> 16) - 128.0f;
          cb[x] = float((-11059 * red - 21709 * g + 32768 * b + (128 << 16) + 32767) >> 16) - 128.0f;
          cr[x] = float((32768 * red - 27439 * g - 5329 * b + (128 << 16) + 32767) >> 16) - 128.0f;
        }
        for (size_t x = size_t(width); x < planeWidth; ++x) {
          y[x] = y[width - 1];
          cb[x] = cb[width - 1];
          cr[x] = cr[width - 1];
        }
      }
      for (int32_t bx = 0; bx < blocksAcross; ++bx)
        for (int c = 0; c < 3; ++c)
          EncodeBlock(planes.data() + planeWidth * 8 * size_t(c) + size_t(bx) * 8, planeWidth, c == 0 ? 0 : 1,
                      predictions[c]);
      if (Out.size() >= 65536) Flush();
    }
    // Pad the last byte with ones, then the end of image.
    FlushBits();
    Out.push_back(0xFF);
    Out.push_back(0xD9);
    Flush();
  }

 private:
  void Flush() {
    if (!Out.empty()) Stream.WriteBuffer(Out.data(), int32_t(Out.size()));
    Out.clear();
  }

  void PutWord(int32_t v) {
    Out.push_back(uint8_t(v >> 8));
    Out.push_back(uint8_t(v));
  }

  void PutHuffmanTable(uint8_t id, const THuffmanTableDef& def) {
    Out.push_back(id);
    Out.insert(Out.end(), def.Counts, def.Counts + 16);
    Out.insert(Out.end(), def.Values, def.Values + def.ValueCount);
  }

  void WriteHeaders(int32_t width, int32_t height) {
    // Start of image and the JFIF marker (version 1.1, no density, no thumbnail).
    Out.insert(Out.end(), {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    // Quantisation tables in zig-zag order.
    Out.insert(Out.end(), {0xFF, 0xDB});
    PutWord(2 + 2 * 65);
    for (uint8_t t = 0; t < 2; ++t) {
      Out.push_back(t);
      for (int32_t k = 0; k < 64; ++k) Out.push_back(Quantizers[t][JPegZigZag[k]]);
    }
    // Baseline frame: 8 bits, three components without subsampling.
    Out.insert(Out.end(), {0xFF, 0xC0});
    PutWord(17);
    Out.push_back(8);
    PutWord(height);
    PutWord(width);
    Out.insert(Out.end(), {3, 1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1});
    // Huffman tables.
    Out.insert(Out.end(), {0xFF, 0xC4});
    PutWord(2 + 4 * 17 + 2 * 12 + 2 * 162);
    PutHuffmanTable(0x00, kLuminanceDC);
    PutHuffmanTable(0x10, kLuminanceAC);
    PutHuffmanTable(0x01, kChrominanceDC);
    PutHuffmanTable(0x11, kChrominanceAC);
    // One interleaved scan of all coefficients.
    Out.insert(Out.end(), {0xFF, 0xDA});
    PutWord(12);
    Out.insert(Out.end(), {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
  }

  // Most significant bit first, with a 0 stuffed after every $FF; Count is at
  // most 27 (a 16-bit code with its up to 11 value bits).
  void PutBits(uint32_t bits, int32_t count) {
    Bits = (Bits << count) | (bits & ((1u << count) - 1));
    BitCount += count;
    if (BitCount < 32) return;
    // Four bytes at once, unless one of them is $FF.
    BitCount -= 32;
    const uint32_t word = uint32_t(Bits >> BitCount);
    if (((word & 0x80808080u) & ((word & 0x7F7F7F7Fu) + 0x01010101u)) == 0) {
      const uint8_t bytes[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
      Out.insert(Out.end(), bytes, bytes + 4);
      return;
    }
    for (int32_t shift = 24; shift >= 0; shift -= 8) {
      const uint8_t byte = uint8_t(word >> shift);
      Out.push_back(byte);
      if (byte == 0xFF) Out.push_back(0);
    }
  }

  // The bits still held, padded with ones to a whole byte.
  void FlushBits() {
    if (BitCount % 8) PutBitsUnchecked(0x7F, 8 - BitCount % 8);
    while (BitCount > 0) {
      BitCount -= 8;
      const uint8_t byte = uint8_t(Bits >> BitCount);
      Out.push_back(byte);
      if (byte == 0xFF) Out.push_back(0);
    }
  }
  void PutBitsUnchecked(uint32_t bits, int32_t count) {
    Bits = (Bits << count) | (bits & ((1u << count) - 1));
    BitCount += count;
  }

  // The category of V (its bit length) and its bits as the entropy coder sends them.
  static int32_t Category(int32_t v, uint32_t& bits) {
    const uint32_t magnitude = uint32_t(v < 0 ? -v : v);
    const int32_t size = magnitude == 0 ? 0 : 32 - __builtin_clz(magnitude);
    bits = uint32_t(v < 0 ? v - 1 : v);
    return size;
  }

  void EncodeBlock(const float* plane, size_t stride, int32_t table, int32_t& prediction) {
    TFloat8 block[8];
    for (int32_t r = 0; r < 8; ++r) std::memcpy(&block[r], plane + size_t(r) * stride, sizeof(TFloat8));
    ForwardDCT(block);
    // Quantised with rounding to nearest (the bias keeps the truncation a floor).
    alignas(32) int32_t quantised[64];
    const TFloat8* divisors = reinterpret_cast<const TFloat8*>(Divisors[table]);
    for (int32_t r = 0; r < 8; ++r) {
      const TInt8 q = __builtin_convertvector(block[r] * divisors[r] + 16384.5f, TInt8) - 16384;
      std::memcpy(quantised + r * 8, &q, sizeof(q));
    }
    alignas(32) int32_t coefficients[64];
    for (int32_t k = 0; k < 64; ++k) coefficients[k] = quantised[ZigZagTransposed[k]];
    uint64_t nonZero = 0;  // the non-zero AC coefficients, by zig-zag position
    for (int32_t k = 0; k < 64; k += 8) {
      TInt8 v;
      std::memcpy(&v, coefficients + k, sizeof(v));
      const TInt8 zero = v == 0;  // -1 where zero
      uint32_t bits = 0;
      for (int32_t i = 0; i < 8; ++i) bits |= uint32_t(zero[i] & 1) << i;
      nonZero |= uint64_t(~bits & 0xFF) << k;
    }
    nonZero &= ~uint64_t(1);
    const THuffmanCodes& dc = table == 0 ? LuminanceDC : ChrominanceDC;
    const THuffmanCodes& ac = table == 0 ? LuminanceAC : ChrominanceAC;
    uint32_t bits;
    const int32_t diff = coefficients[0] - prediction;
    prediction = coefficients[0];
    int32_t size = Category(diff, bits);
    PutBits(uint32_t(dc.Code[size]) << size | (bits & ((1u << size) - 1)), dc.Size[size] + size);
    int32_t last = 0;  // the previous non-zero position
    while (nonZero) {
      const int32_t k = __builtin_ctzll(nonZero);
      nonZero &= nonZero - 1;
      int32_t run = k - last - 1;
      last = k;
      for (; run > 15; run -= 16) PutBits(ac.Code[0xF0], ac.Size[0xF0]);
      size = Category(coefficients[k], bits);
      const int32_t symbol = run << 4 | size;
      PutBits(uint32_t(ac.Code[symbol]) << size | (bits & ((1u << size) - 1)), ac.Size[symbol] + size);
    }
    if (last < 63) PutBits(ac.Code[0], ac.Size[0]);
  }

  TStream& Stream;
  TBytes Out;
  uint64_t Bits = 0;
  int32_t BitCount = 0;
  uint8_t Quantizers[2][64];          // row-major
  alignas(32) float Divisors[2][64];  // transposed
  uint8_t ZigZagTransposed[64];       // zig-zag position -> index of the transposed block
  const THuffmanCodes LuminanceDC{kLuminanceDC};
  const THuffmanCodes LuminanceAC{kLuminanceAC};
  const THuffmanCodes ChrominanceDC{kChrominanceDC};
  const THuffmanCodes ChrominanceAC{kChrominanceAC};
};

}  // namespace

void WriteJPEG(const TPixels& pixels, int quality, TStream& stream) {
  if (pixels.GetEmpty()) throw EInvalidGraphic("An empty picture cannot be saved as JPEG.");
  TJPegWriter writer(stream, quality);
  writer.Write(pixels);
}
