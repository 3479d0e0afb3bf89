#pragma once
// Shared helpers of the picture tests: random pictures, checksums, clones, and
// the blend arithmetic written out as plain formulas (the slow, obviously
// correct side of the comparisons).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/system.h"
#include "raster/pixels.h"

namespace picture_test {

// The arithmetic the byte tables stand for.
constexpr int Mf(int a, int b) { return (a * b + 127) / 255; }
constexpr int Cf(int a, int b) { return b - Mf(a, b); }
constexpr int Uf(int a, int b) { return a + b - Mf(a, b); }
constexpr int Rf(int a, int b) { return a == 0 ? 0 : (b < a ? 255 : (a * 255 + b / 127) / b); }
constexpr int Lf(int w, int v, int t) {
  int d = t - v;
  return d < 0 ? v - Mf(w, -d) : v + Mf(w, d);
}

// A byte: 0 and 255 often, so the exact shortcuts are exercised too.
inline uint8_t RandomAlpha() {
  int k = Random(8);
  if (k == 0) return 0;
  if (k == 1) return 255;
  return uint8_t(Random(256));
}

inline void RandomFill(TPixels& p) {
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x)
      *p.PixelAt(x, y) =
          TBGRA{uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256)), RandomAlpha()};
}

inline std::unique_ptr<TPixels> RandomPicture(int32_t w, int32_t h) {
  auto p = std::make_unique<TPixels>(w, h);
  RandomFill(*p);
  return p;
}

// A copy of the pixels with the same clip and origin.
inline std::unique_ptr<TPixels> Clone(const TPixels& p) {
  auto c = std::make_unique<TPixels>(p.Width, p.Height);
  if (p.Bits.Size) std::memcpy(c->Bits.Memory, p.Bits.Memory, size_t(p.Bits.Size));
  c->ClipRect = p.ClipRect;
  c->Origin = p.Origin;
  return c;
}

inline bool SamePixels(const TPixels& a, const TPixels& b) {
  return a.Width == b.Width && a.Height == b.Height &&
         (a.Bits.Size == 0 || std::memcmp(a.Bits.Memory, b.Bits.Memory, size_t(a.Bits.Size)) == 0);
}

// FNV-1a over the pixel bytes, chained from Seed.
inline uint64_t Checksum(const TPixels& p, uint64_t seed = 1469598103934665603ull) {
  uint64_t h = seed;
  for (int32_t i = 0; i < p.Bits.Size; ++i) h = (h ^ p.Bits.Memory[i]) * 1099511628211ull;
  return h;
}

// The first differing pixel, for failure messages.
inline std::string FirstDifference(const TPixels& a, const TPixels& b) {
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x) {
      TBGRA p = *a.PixelAt(x, y), q = *b.PixelAt(x, y);
      if (!(p == q))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(p.Value()) +
               " vs " + std::to_string(q.Value());
    }
  return "none";
}

// A random clip: the whole picture half of the time.
inline void RandomClip(TPixels& p) {
  if (Random(2) == 0) return;
  int32_t l = Random(p.Width + 1), t = Random(p.Height + 1);
  p.SetClipRect(TRect{l, t, l + Random(p.Width + 1), t + Random(p.Height + 1)});
}

}  // namespace picture_test
