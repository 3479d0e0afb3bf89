#include "document/formats/jpeg_idct.h"

#include <cmath>

#include "document/formats/jpeg_common.h"
#include "document/formats/jpeg_input.h"

void TJPegDecoderQuantizationTable::Read(TJPegSegment& segment, int32_t precision) {
  uint8_t q[64];
  if (precision == 0) {
    for (int i = 0; i < 64; ++i) {
      q[i] = segment.Byte();
      if (q[i] == 0) throw EJPegError("Quantization table is containing a zero value");
    }
  } else if (precision == 1) {
    for (int i = 0; i < 64; ++i) {
      uint32_t v = segment.Word();
      if (v == 0 || v > 65280) throw EJPegError("Quantization table is containing a zero value");
      q[i] = uint8_t((v + 255) / 256);
    }
  } else {
    throw EJPegError("Invalid table precision");
  }
  SetQuantizers(q);
}

void TJPegDecoderQuantizationTable::SetQuantizers(const uint8_t* zigzag) {
  const TJPegTables& t = JPegTables();
  for (int k = 0; k < 64; ++k) Quantizers[k] = zigzag[k];
  for (int k = 0; k < 64; ++k) {
    int n = JPegZigZag[k];
    Multipliers[n] = int32_t(std::lround(zigzag[k] * t.Scale[n] * 1024.0));
  }
}

namespace {

// (z + 512) / 1024, truncated toward zero. The arithmetic is 64-bit so that
// coefficients of a damaged file cannot overflow it.
inline int64_t R10(int64_t z) { return (z + 512) / 1024; }

inline uint8_t ClampSample(int64_t y) {
  int64_t v = (y + 131584) >> 10;  // floor((y + 131584) / 1024)
  return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The eight-point transform on x[0], x[s], ... x[7s] into y[0..7].
inline void Transform8(const int64_t* x, int s, int64_t* y) {
  int64_t x0 = x[0], x1 = x[s], x2 = x[2 * s], x3 = x[3 * s], x4 = x[4 * s], x5 = x[5 * s], x6 = x[6 * s],
          x7 = x[7 * s];
  int64_t o = R10((x1 - x7) * 554);
  int64_t u = R10((x5 - x3) * 1338);
  int64_t w = R10((o + u) * 724);
  int64_t o2 = o + w - u;
  int64_t t2 = R10(((x1 + x7) - (x5 + x3)) * 724);
  int64_t m = x1 + x7 + x5 + x3;
  int64_t a = R10((x2 - x6) * 724);
  int64_t e2 = x2 + x6 + a;
  int64_t p = x0 + x4, q = x0 - x4;
  y[0] = p + e2 + o2 + m;
  y[7] = p + e2 - (o2 + m);
  y[1] = (q + a) + (t2 + o2);
  y[6] = (q + a) - (t2 + o2);
  y[2] = (q - a) + (w + t2);
  y[5] = (q - a) - (w + t2);
  y[3] = (p - e2) + w;
  y[4] = (p - e2) - w;
}

}  // namespace

void JPegTransformBlock(const int16_t* coefficients, const int32_t* multipliers, uint8_t* out,
                        int32_t stride) {
  int64_t rows[64];
  for (int r = 0; r < 8; ++r) {
    const int16_t* c = coefficients + r * 8;
    const int32_t* m = multipliers + r * 8;
    int64_t* y = rows + r * 8;
    int64_t x[8];
    bool acZero = true;
    for (int i = 0; i < 8; ++i) {
      x[i] = int64_t(c[i]) * m[i];
      if (i && c[i]) acZero = false;
    }
    if (acZero) {
      for (int i = 0; i < 8; ++i) y[i] = x[0];
    } else {
      Transform8(x, 1, y);
    }
  }
  for (int col = 0; col < 8; ++col) {
    const int64_t* x = rows + col;
    int64_t y[8];
    if (!(x[8] | x[16] | x[24] | x[32] | x[40] | x[48] | x[56])) {
      uint8_t v = ClampSample(x[0]);
      for (int r = 0; r < 8; ++r) out[r * stride + col] = v;
      continue;
    }
    Transform8(x, 8, y);
    for (int r = 0; r < 8; ++r) out[r * stride + col] = ClampSample(y[r]);
  }
}
