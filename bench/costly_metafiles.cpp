// Writes the metafiles of bench/metafile_cost.sh: small files whose records
// ask for a great deal of drawing (full-picture shapes many times over, one
// long zigzag polygon, huge text, a wide dashed pen round many ellipses).
//
//   costly_metafiles <folder>          the costly files
//   costly_metafiles <folder> paper    paper_8000.emf alone: 160 bytes
//                                      declaring 8000 x 8000 pixels
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct TBytes {
  std::string B;
  void U16(uint32_t v) { B += char(v & 255), B += char((v >> 8) & 255); }
  void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
};

// An enhanced metafile of Side x Side pixels at 96 per inch around Records.
std::string Emf(int32_t side, const std::string& records, uint32_t count) {
  TBytes b;
  const uint32_t mm = uint32_t((int64_t(side) * 2540 + 48) / 96);
  const uint32_t total = 88 + uint32_t(records.size()) + 20;
  b.U32(1), b.U32(88);
  b.U32(0), b.U32(0), b.U32(uint32_t(side - 1)), b.U32(uint32_t(side - 1));
  b.U32(0), b.U32(0), b.U32(mm), b.U32(mm);
  b.U32(0x464D4520), b.U32(0x10000), b.U32(total), b.U32(count + 2);
  b.U32(16), b.U32(0), b.U32(0), b.U32(0);
  b.U32(96 * 100), b.U32(96 * 100), b.U32(2540), b.U32(2540);
  b.B += records;
  b.U32(14), b.U32(20), b.U32(0), b.U32(16), b.U32(20);
  return b.B;
}

void Record(TBytes& b, uint32_t type, const std::vector<uint32_t>& words) {
  b.U32(type), b.U32(uint32_t(8 + 4 * words.size()));
  for (uint32_t w : words) b.U32(w);
}

// A Polygon16 record of Points (x, y pairs).
void Polygon16(TBytes& b, const std::vector<int32_t>& points) {
  const uint32_t n = uint32_t(points.size() / 2);
  b.U32(86), b.U32(28 + 4 * n);
  b.U32(0), b.U32(0), b.U32(0), b.U32(0), b.U32(n);
  for (int32_t v : points) b.U16(uint32_t(uint16_t(int16_t(v))));
}

std::string Triangles(int32_t side, int32_t count) {
  TBytes b;
  for (int32_t i = 0; i < count; ++i)
    Polygon16(b, i % 2 ? std::vector<int32_t>{0, 0, side, 0, 0, side}
                       : std::vector<int32_t>{side, side, 0, side, side, 0});
  return Emf(side, b.B, uint32_t(count));
}

std::string Zigzag(int32_t side, int32_t points) {
  TBytes b;
  std::vector<int32_t> p;
  for (int32_t i = 0; i < points; ++i) p.push_back(int32_t(int64_t(i) * side / points)), p.push_back(i % 2 ? side : 0);
  Polygon16(b, p);
  return Emf(side, b.B, 1);
}

std::string Rectangles(int32_t side, int32_t count) {
  TBytes b;
  for (int32_t i = 0; i < count; ++i) Record(b, 43, {0, 0, uint32_t(side), uint32_t(side)});
  return Emf(side, b.B, uint32_t(count));
}

std::string HugeText(int32_t side, int32_t lines, int32_t chars) {
  TBytes b;
  // CreateFontIndirectW, 3000 pixels high, Arial; then select it.
  b.U32(82), b.U32(104), b.U32(1);
  b.U32(uint32_t(-3000)), b.U32(0), b.U32(0), b.U32(0), b.U32(400), b.U32(0), b.U32(0);
  const std::u16string face = u"Arial";
  for (int i = 0; i < 32; ++i) b.U16(i < int(face.size()) ? face[size_t(i)] : 0);
  Record(b, 37, {1});
  for (int32_t line = 0; line < lines; ++line) {
    const uint32_t bytes = 76 + uint32_t(chars) * 2;
    b.U32(84), b.U32(bytes);
    b.U32(0), b.U32(0), b.U32(uint32_t(side)), b.U32(uint32_t(side));  // bounds
    b.U32(1), b.U32(0), b.U32(0);                                     // graphics mode, scales
    b.U32(uint32_t(-(line % 4) * 1000)), b.U32(uint32_t(line % 4) * 1000);  // reference
    b.U32(uint32_t(chars)), b.U32(76), b.U32(0);                      // count, string, options
    b.U32(0), b.U32(0), b.U32(0), b.U32(0), b.U32(0);                 // rectangle, no spacing
    for (int32_t c = 0; c < chars; ++c) b.U16(uint32_t('A' + (c + line) % 26));
  }
  return Emf(side, b.B, uint32_t(lines + 2));
}

std::string DashedEllipses(int32_t side, int32_t count) {
  TBytes b;
  // ExtCreatePen: geometric dashed, 2000 wide, solid black brush.
  b.U32(95), b.U32(52), b.U32(1), b.U32(0), b.U32(0), b.U32(0), b.U32(0);
  b.U32(0x00010001), b.U32(2000), b.U32(0), b.U32(0), b.U32(0), b.U32(0);
  Record(b, 37, {1});
  Record(b, 59, {});
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t inset = uint32_t(i * side / (2 * count));
    Record(b, 27, {inset, inset});
    Record(b, 42, {inset, inset, uint32_t(side) - inset, uint32_t(side) - inset});
  }
  Record(b, 60, {});
  Record(b, 64, {0, 0, 0, 0});
  return Emf(side, b.B, uint32_t(2 * count + 5));
}

// A placeable WMF of Side x Side units at 96 per inch with Count triangles.
std::string WmfTriangles(int32_t side, int32_t count) {
  TBytes b;
  const uint16_t s = uint16_t(side);
  uint16_t sum = 0;
  for (uint16_t w : {uint16_t(0xCDD7), uint16_t(0x9AC6), uint16_t(0), uint16_t(0), uint16_t(0), s, s,
                     uint16_t(96), uint16_t(0), uint16_t(0)})
    sum ^= w;
  b.U32(0x9AC6CDD7), b.U16(0), b.U16(0), b.U16(0), b.U16(s), b.U16(s), b.U16(96), b.U32(0), b.U16(sum);
  const uint32_t words = 9 + uint32_t(count) * 10 + 3;
  b.U16(1), b.U16(9), b.U16(0x300), b.U32(words), b.U16(0), b.U32(10), b.U16(0);
  for (int32_t i = 0; i < count; ++i) {
    b.U32(10), b.U16(0x0324), b.U16(3);
    const std::vector<uint32_t> p = i % 2 ? std::vector<uint32_t>{0, 0, s, 0, 0, s}
                                          : std::vector<uint32_t>{s, s, 0, s, s, 0};
    for (uint32_t v : p) b.U16(v);
  }
  b.U32(3), b.U16(0);
  return b.B;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: costly_metafiles <folder> [paper]\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (argc == 3) {
    // A light blue brush, so that the paper shows beside the paper colour.
    TBytes b;
    Record(b, 39, {1, 0, 0xF0C080, 0});
    Record(b, 37, {1});
    Record(b, 43, {0, 0, 8000, 8000});
    std::ofstream(folder + "/paper_8000.emf", std::ios::binary) << Emf(8000, b.B, 3);
    return 0;
  }
  const std::pair<const char*, std::string> files[] = {
      {"triangles_71_4000.emf", Triangles(4000, 71)},
      {"triangles_1634_300.emf", Triangles(300, 1634)},
      {"triangles_1634_4000.emf", Triangles(4000, 1634)},
      {"polygon_16309_4000.emf", Zigzag(4000, 16309)},
      {"rectangles_2722_2000.emf", Rectangles(2000, 2722)},
      {"text_3000px_4000.emf", HugeText(4000, 36, 200)},
      {"triangles_3272_4096.wmf", WmfTriangles(4096, 3272)},
      {"dashed_ellipses_400_4096.emf", DashedEllipses(4096, 400)},
      // Just inside what their size may draw: these open.
      {"rectangles_30_1000.emf", Rectangles(1000, 30)},
      {"rectangles_8_2000.emf", Rectangles(2000, 8)},
      {"rectangles_3_3000.emf", Rectangles(3000, 3)},
      {"rectangles_2_4000.emf", Rectangles(4000, 2)},
      // One rectangle, but a picture whose own drawing is past the allowance.
      {"rectangles_1_7000.emf", Rectangles(7000, 1)},
  };
  for (const auto& [name, bytes] : files) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    std::printf("%s %zu\n", name, bytes.size());
  }
  return 0;
}
