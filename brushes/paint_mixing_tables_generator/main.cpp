// Writes the paint-mixing tables of brushes/paint_mixing.h (the directions of
// running watercolour, the brighten and density curves) as C++ source, so
// that the program has them as constant data, built with it, rather than
// computing them and writing 32 pages before main at every start.
//
// Usage: paint_mixing_tables_generator <output.cpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "foundation/generated_tables.h"
#include "foundation/lookup_tables.h"
#include "raster/picture_tables.h"

namespace {

int32_t Directions[256][2];
uint8_t Brighten[256][256];
uint8_t Density[256][256];

void Build() {
  for (int h = 0; h < 256; ++h) {
    long double angle = 2.0L * std::numbers::pi_v<long double> * h / 256.0L;
    Directions[h][0] = int32_t(std::nearbyint(std::cos(angle) * 65536.0L));
    Directions[h][1] = int32_t(std::nearbyint(std::sin(angle) * 65536.0L));
  }

  for (int m = 0; m < 256; ++m)
    for (int c = 0; c < 256; ++c)
      Brighten[m][c] = uint8_t(RatioTable[c][uint8_t(ComplementTable[16][m] + 16)] - c);

  for (int64_t n = 0; n < 256; ++n)
    for (int64_t i = 0; i < 256; ++i) {
      int64_t d = 240 * n, b = 239 * (255 - n) + 4080 - 240 * i, e = 16 * i, v;
      if (n == 0) {
        v = (255 * e + b / 2) / b;
      } else {
        int64_t s = SqrtTable[(b * b + 4 * d * e) / 65536];  // at most 65025
        v = (255 * (s - b) + d) / (2 * d);
      }
      Density[n][i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

}  // namespace

int main(int argc, char** argv) {
  FILE* out = OpenGeneratedSource(argc, argv);
  if (!out) return 1;
  Build();
  std::fprintf(out,
               "// Made by brushes/paint_mixing_tables_generator at build time.\n#include <cstdint>\n\n"
               "#include \"platform/types.h\"\n\n");
  std::fprintf(out, "extern const TPoint PaintDirections[256];\nconst TPoint PaintDirections[256] = {");
  for (int h = 0; h < 256; ++h)
    std::fprintf(out, "%s{%d, %d}",
                 h == 0       ? ""
                 : h % 8 == 0 ? ",\n"
                              : ", ",
                 Directions[h][0], Directions[h][1]);
  std::fprintf(out, "};\n");
  WriteConstantTable(out, "uint8_t PaintBrighten[256][256]", &Brighten[0][0], 65536);
  WriteConstantTable(out, "uint8_t PaintDensity[256][256]", &Density[0][0], 65536);
  return std::fclose(out) == 0 ? 0 : 1;
}
