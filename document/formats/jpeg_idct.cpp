#include "document/formats/jpeg_idct.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// (z + 512) / 1024, truncated toward zero.
template <typename T>
inline T R10(T z) {
  return (z + 512) / 1024;
}

template <typename T>
inline uint8_t ClampSample(T y) {
  T v = (y + 131584) >> 10;  // floor((y + 131584) / 1024)
  return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The eight-point transform on x[0], x[s], ... x[7s] into y[0], y[t], ...
template <typename T>
inline void Transform8(const T* x, int s, T* y, int t) {
  T x0 = x[0], x1 = x[s], x2 = x[2 * s], x3 = x[3 * s], x4 = x[4 * s], x5 = x[5 * s], x6 = x[6 * s],
    x7 = x[7 * s];
  T o = R10<T>((x1 - x7) * 554);
  T u = R10<T>((x5 - x3) * 1338);
  T w = R10<T>((o + u) * 724);
  T o2 = o + w - u;
  T t2 = R10<T>(((x1 + x7) - (x5 + x3)) * 724);
  T m = x1 + x7 + x5 + x3;
  T a = R10<T>((x2 - x6) * 724);
  T e2 = x2 + x6 + a;
  T p = x0 + x4, q = x0 - x4;
  y[0] = p + e2 + o2 + m;
  y[7 * t] = p + e2 - (o2 + m);
  y[t] = (q + a) + (t2 + o2);
  y[6 * t] = (q + a) - (t2 + o2);
  y[2 * t] = (q - a) + (w + t2);
  y[5 * t] = (q - a) - (w + t2);
  y[3 * t] = (p - e2) + w;
  y[4 * t] = (p - e2) - w;
}

// Below this magnitude every step of a pass fits in 32 bits; larger values
// (only damaged files have them) take the 64-bit pass.
constexpr int64_t Limit32 = int64_t(1) << 19;

// Row pass of inputs X into Rows (row-major); returns a bound of the
// magnitudes written (their bitwise or).
template <typename T, typename X>
int64_t RowPass(const X* x, T* rows) {
  int64_t largest = 0;
  for (int r = 0; r < 8; ++r) {
    const X* in = x + r * 8;
    T* y = rows + r * 8;
    if (!(in[1] | in[2] | in[3] | in[4] | in[5] | in[6] | in[7])) {
      for (int i = 0; i < 8; ++i) y[i] = T(in[0]);
    } else {
      T v[8];
      for (int i = 0; i < 8; ++i) v[i] = T(in[i]);
      Transform8<T>(v, 1, y, 1);
    }
    for (int i = 0; i < 8; ++i) largest |= y[i] < 0 ? -int64_t(y[i]) : int64_t(y[i]);
  }
  return largest;
}

template <typename T>
void ColumnPass(const T* rows, uint8_t* out, int32_t stride) {
  for (int col = 0; col < 8; ++col) {
    const T* x = rows + col;
    if (!(x[8] | x[16] | x[24] | x[32] | x[40] | x[48] | x[56])) {
      uint8_t v = ClampSample<T>(x[0]);
      for (int r = 0; r < 8; ++r) out[r * stride + col] = v;
      continue;
    }
    T y[8];
    Transform8<T>(x, 8, y, 1);
    for (int r = 0; r < 8; ++r) out[r * stride + col] = ClampSample<T>(y[r]);
  }
}

}  // namespace

void JPegTransformBlock(const int16_t* coefficients, const int32_t* multipliers, uint8_t* out,
                        int32_t stride) {
  int32_t ac = 0;
  for (int i = 1; i < 64; ++i) ac |= coefficients[i];
  if (ac == 0) {  // only a DC term: one flat block
    uint8_t v = ClampSample<int64_t>(int64_t(coefficients[0]) * multipliers[0]);
    for (int r = 0; r < 8; ++r) std::memset(out + r * stride, v, 8);
    return;
  }
  // Small coefficients (every valid file's) dequantise within 32 bits.
  int32_t small = 0;
  for (int i = 0; i < 64; ++i) small |= coefficients[i] < 0 ? -coefficients[i] : coefficients[i];
  if (small < 2048) {
    int32_t x32[64];
    int32_t largest32 = 0;
    for (int i = 0; i < 64; ++i) {
      x32[i] = coefficients[i] * multipliers[i];  // below 2^11 * 2^19
      largest32 |= x32[i] < 0 ? -x32[i] : x32[i];
    }
    if (largest32 < Limit32) {
      int32_t rows[64];
      if (RowPass<int32_t>(x32, rows) < Limit32) return ColumnPass<int32_t>(rows, out, stride);
    }
  }
  int64_t x[64];
  int64_t largest = 0;
  for (int i = 0; i < 64; ++i) {
    x[i] = int64_t(coefficients[i]) * multipliers[i];
    largest |= x[i] < 0 ? -x[i] : x[i];
  }
  if (largest < Limit32) {
    int32_t rows[64];
    if (RowPass<int32_t>(x, rows) < Limit32) return ColumnPass<int32_t>(rows, out, stride);
  }
  int64_t rows[64];
  RowPass<int64_t>(x, rows);
  ColumnPass<int64_t>(rows, out, stride);
}
