// The inverse transform at 1/2 and 1/4 size: each output sample is the mean
// of the (8 / N)-square of samples the full transform would give, computed
// straight from the coefficients; at 1/8 the block's mean. A thumbnail
// wants no more than this.
#include <array>
#include <cmath>

#include "document/formats/jpeg_idct.h"

namespace {

// Basis[x * 8 + u]: the mean over the samples p of group x of the
// eight-point basis c(u) / 2 * cos((2p + 1) u pi / 16), c(0) = 1 / sqrt 2.
template <int N>
struct TReducedBasis {
  std::array<float, N * 8> Values{};
  TReducedBasis() {
    const double pi = std::acos(-1.0);
    constexpr int group = 8 / N;
    for (int x = 0; x < N; ++x)
      for (int u = 0; u < 8; ++u) {
        double sum = 0;
        for (int p = x * group; p < (x + 1) * group; ++p) sum += std::cos((2 * p + 1) * u * pi / 16);
        Values[size_t(x * 8 + u)] = float((u == 0 ? std::sqrt(0.5) : 1.0) / 2 * sum / group);
      }
  }
};

template <int N>
const float* Basis() {
  static const TReducedBasis<N> basis;
  return basis.Values.data();
}

inline uint8_t ClampLevel(float v) {
  const int i = int(std::lround(v + 128.0f));
  return uint8_t(i < 0 ? 0 : i > 255 ? 255 : i);
}

template <int N>
void Transform(const int16_t* coefficients, const uint16_t* q, uint8_t* out, int32_t stride) {
  const float* basis = Basis<N>();
  // Each row of coefficients (vertical frequency v) at the N column centres.
  float rows[8][N];
  for (int v = 0; v < 8; ++v) {
    const int16_t* c = coefficients + v * 8;
    if (!(c[0] | c[1] | c[2] | c[3] | c[4] | c[5] | c[6] | c[7])) {
      for (int x = 0; x < N; ++x) rows[v][x] = 0;
      continue;
    }
    float dequantized[8];
    for (int u = 0; u < 8; ++u) dequantized[u] = float(c[u]) * float(q[v * 8 + u]);
    for (int x = 0; x < N; ++x) {
      float sum = 0;
      for (int u = 0; u < 8; ++u) sum += basis[x * 8 + u] * dequantized[u];
      rows[v][x] = sum;
    }
  }
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      float sum = 0;
      for (int v = 0; v < 8; ++v) sum += basis[y * 8 + v] * rows[v][x];
      out[y * stride + x] = ClampLevel(sum);
    }
}

}  // namespace

void JPegTransformBlockReduced(const int16_t* coefficients, const uint16_t* dequantizers, int32_t side,
                               uint8_t* out, int32_t stride) {
  switch (side) {
    case 4:
      return Transform<4>(coefficients, dequantizers, out, stride);
    case 2:
      return Transform<2>(coefficients, dequantizers, out, stride);
    default:
      out[0] = ClampLevel(float(coefficients[0]) * float(dequantizers[0]) / 8.0f);
  }
}
