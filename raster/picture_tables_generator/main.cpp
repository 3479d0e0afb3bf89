// Writes the picture tables of raster/picture_tables.h as C++ source, so
// that the program has them as constant data, built with it, rather than
// computing them at every start (some 4 ms before main).
//
// Usage: picture_tables_generator <output.cpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "foundation/generated_tables.h"
#include "foundation/lookup_tables.h"

namespace {

int8_t Lerp[256][512];
int32_t Sqrt[65537];
int32_t Square9[511];
int32_t Square16[511];
int32_t Square4[511];
uint8_t DarkenRamp[256][256];
uint8_t LightenRamp[256][256];
uint8_t HalfSum[256][256];
uint8_t BumpRamp[256][256];
uint8_t Coverage[65];

// round(sqrt(n)) exactly: never a tie, since (2r + 1)^2 is odd and 4n even.
int32_t RoundedSqrt(uint64_t n) {
  uint64_t r = uint64_t(std::sqrt(double(n)));
  while (r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;
  if ((2 * r + 1) * (2 * r + 1) <= 4 * n) ++r;
  return int32_t(r);
}

uint8_t RoundByte(long double x) { return uint8_t(std::nearbyint(x)); }

// 255 * e^x (x <= 0, a long double) rounded to a byte, from Y, a double
// within 1e-11 of it: only a value that close to a half could round
// differently, and only such a value (none in the ramps) takes the long
// double exponential.
uint8_t NearByte(double y, long double x) {
  const double whole = std::floor(y);
  if (std::abs(y - whole - 0.5) > 1e-9) return uint8_t(y - whole < 0.5 ? whole : whole + 1);
  return RoundByte(255.0L * std::exp(x));
}

// The double exponential is within 1e-12 of the long double one and ten
// times faster.
uint8_t ExpByte(long double x) { return NearByte(255.0 * std::exp(double(x)), x); }

void Build() {
  long double logs[256] = {};  // ln(v/255), v = 1..255
  for (int v = 1; v < 256; ++v) logs[v] = std::log((long double)v / 255.0L);

  for (int w = 0; w < 256; ++w) {
    Lerp[w][0] = 0;
    for (int d = -255; d <= 255; ++d) {
      int m = MultiplyTable[w][std::abs(d)];
      Lerp[w][256 + d] = int8_t(d < 0 ? -m : m);
    }
  }

  for (uint64_t i = 0; i <= 65536; ++i) Sqrt[i] = RoundedSqrt(i * 65536);

  for (int j = -255; j <= 255; ++j) {
    Square9[255 + j] = 9 * j * j;
    Square16[255 + j] = 16 * j * j;
    Square4[255 + j] = 4 * j * j;
  }

  for (int m = 0; m < 256; ++m) {
    DarkenRamp[m][0] = 0;
    DarkenRamp[0][m] = 0;
  }
  for (int m = 1; m < 256; ++m)
    for (int v = 1; v < 256; ++v) DarkenRamp[m][v] = ExpByte(255.0L * logs[v] / m);

  for (int m = 0; m < 256; ++m) LightenRamp[m][0] = 0;
  for (int v = 1; v < 256; ++v) LightenRamp[0][v] = 255;
  // Row m is 255 * q^m with q = (v/255)^(1/255): each row the last one times
  // q, which halves the exponentials of the tables (255 products stay within
  // 1e-11 of the exponential).
  for (int v = 1; v < 256; ++v) {
    const double q = std::exp(double(logs[v] / 255.0L));
    double y = 255.0;
    for (int m = 1; m < 256; ++m) {
      y *= q;
      LightenRamp[m][v] = NearByte(y, m * logs[v] / 255.0L);
    }
  }

  for (int b = 0; b < 128; ++b)
    for (int v = 0; v < 256; ++v) {
      int s = (DarkenRamp[2 * b][v] + b + v - 128) / 2;
      HalfSum[b][v] = uint8_t(s < 0 ? 0 : s);
    }
  for (int v = 0; v < 256; ++v) HalfSum[128][v] = uint8_t(v);
  for (int b = 129; b < 256; ++b)
    for (int v = 0; v < 256; ++v) {
      int s = (LightenRamp[510 - 2 * b][v] + b + v - 128) / 2;
      HalfSum[b][v] = uint8_t(s > 255 ? 255 : s);
    }

  for (int s = 0; s < 256; ++s) {
    int f = s < 128 ? 128 - s : 0;
    int e = MultiplyTable[128][s];
    for (int a = 0; a < 256; ++a) {
      int value;
      if (a < f)
        value = 0;
      else if (a <= 255 - e)
        value = int(int64_t(255) * (a - f) / (256 - e - f));
      else
        value = 255;
      BumpRamp[s][a] = uint8_t(value);
    }
  }

  for (int n = 0; n <= 64; ++n) Coverage[n] = uint8_t(n * 255 / 64);
}

}  // namespace

int main(int argc, char** argv) {
  FILE* out = OpenGeneratedSource(argc, argv);
  if (!out) return 1;
  Build();
  std::fprintf(out, "// Made by raster/picture_tables_generator at build time.\n#include <cstdint>\n");
  WriteConstantTable(out, "int8_t PictureLerp[256][512]", &Lerp[0][0], 256 * 512);
  WriteConstantTable(out, "int32_t PictureSqrt[65537]", Sqrt, 65537);
  WriteConstantTable(out, "int32_t PictureSquare9[511]", Square9, 511);
  WriteConstantTable(out, "int32_t PictureSquare16[511]", Square16, 511);
  WriteConstantTable(out, "int32_t PictureSquare4[511]", Square4, 511);
  WriteConstantTable(out, "uint8_t PictureDarkenRamp[256][256]", &DarkenRamp[0][0], 65536);
  WriteConstantTable(out, "uint8_t PictureLightenRamp[256][256]", &LightenRamp[0][0], 65536);
  WriteConstantTable(out, "uint8_t PictureHalfSum[256][256]", &HalfSum[0][0], 65536);
  WriteConstantTable(out, "uint8_t PictureBumpRamp[256][256]", &BumpRamp[0][0], 65536);
  WriteConstantTable(out, "uint8_t PictureCoverage[65]", Coverage, 65);
  return std::fclose(out) == 0 ? 0 : 1;
}
