// render_art: renders the program's artwork from its SVG designs at build
// time. One run reads the picture list and writes every picture it names:
//
//   render_art <list> <design folder> <output folder> [<contact sheet.png>]
//
// Each line of the list is "kind output design width height [x y]":
//   plain   one picture at width x height
//   strip4  four states side by side (normal, hot, down, disabled), each
//           width x height, all made from the one design
//   halves  a picture twice as high: the upper half is the design without
//           its "tint" group, the lower half that group alone in greys, the
//           form a control tints with its colour
//   cursor  a cursor file with hot spot (x, y); "cursorshadow" adds a soft
//           shadow under the pointer
//   grain   a grey paper texture that tiles without seams, made by the
//           generator the design field names (paper, rough, canvas, laid);
//           no SVG is read
// An output ending in ".dib" or ".bmp" is written in the program's own
// stored form (32-bit bottom-up, straight alpha stored inverted), ".png" as
// PNG and ".cur" as a cursor file. Greys in a design take the colours of the
// scheme when the program loads the picture; other colours stay as drawn.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TEntry {
  std::string Kind, Output, Design;
  int Width = 0, Height = 0, X = 0, Y = 0;
  int Line = 0;
};

bool Fail(const std::string& message) {
  std::fprintf(stderr, "render_art: %s\n", message.c_str());
  return false;
}

// The design's text with one group's display switched off.
QByteArray HideGroup(QByteArray svg, const char* id) {
  const QByteArray from = QByteArray("id=\"") + id + "\"";
  return svg.replace(from, from + " display=\"none\"");
}

bool Render(const QByteArray& svg, int width, int height, QImage& out, const std::string& what) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return Fail(what + ": not a valid SVG design");
  out = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  renderer.render(&painter, QRectF(0, 0, width, height));
  return true;
}

QImage Straight(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// Per-pixel mapping of a straight-alpha picture.
template <class F>
QImage Mapped(const QImage& source, F f) {
  QImage image = Straight(source);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) row[x] = f(row[x]);
  }
  return image;
}

int Clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

QRgb Toward(QRgb c, int target, int weight) {
  auto mix = [&](int v) { return Clamp(v + (target - v) * weight / 256); };
  return qRgba(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)), qAlpha(c));
}

QImage Grey(const QImage& source, int alphaPercent) {
  return Mapped(source, [&](QRgb c) {
    int g = (qRed(c) * 77 + qGreen(c) * 151 + qBlue(c) * 28) >> 8;
    return qRgba(g, g, g, qAlpha(c) * alphaPercent / 100);
  });
}

// The four button states from one design.
QImage Strip4(const QImage& normal) {
  const int w = normal.width(), h = normal.height();
  QImage strip(w * 4, h, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  p.drawImage(0, 0, normal);
  // Hot: a little lighter.
  p.drawImage(w, 0, Mapped(normal, [](QRgb c) { return Toward(c, 255, 40); }));
  // Down: pressed in, one twenty-fourth of the size, a little darker.
  const int shift = w / 24 > 0 ? w / 24 : 1;
  p.drawImage(2 * w + shift, shift, Mapped(normal, [](QRgb c) { return Toward(c, 0, 30); }));
  // Disabled: grey and faint.
  p.drawImage(3 * w, 0, Grey(normal, 45));
  p.end();
  return strip;
}

// A soft shadow of the picture's shape, offset down and right, under it.
QImage WithShadow(const QImage& image) {
  const int w = image.width(), h = image.height();
  QImage alpha = Straight(image);
  QImage shadow(w, h, QImage::Format_ARGB32);
  shadow.fill(Qt::transparent);
  const int offset = w / 16 > 0 ? w / 16 : 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sum = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int sx = x - offset + dx, sy = y - offset + dy;
          if (sx >= 0 && sy >= 0 && sx < w && sy < h) sum += qAlpha(alpha.pixel(sx, sy));
          ++n;
        }
      shadow.setPixel(x, y, qRgba(0, 0, 0, sum / n * 45 / 100));
    }
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.drawImage(0, 0, shadow);
  p.drawImage(0, 0, image);
  p.end();
  return out;
}

// A value on a wrapping grid of Cells x Cells random values, smoothly
// interpolated: the picture tiles without a seam.
double TileNoise(double x, double y, int cells, uint32_t seed) {
  auto value = [&](int i, int j) {
    uint32_t h = uint32_t((i % cells + cells) % cells) * 374761393u +
                 uint32_t((j % cells + cells) % cells) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
  };
  const int i = int(std::floor(x)), j = int(std::floor(y));
  double fx = x - i, fy = y - j;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const double top = value(i, j) + (value(i + 1, j) - value(i, j)) * fx;
  const double bottom = value(i, j + 1) + (value(i + 1, j + 1) - value(i, j + 1)) * fx;
  return top + (bottom - top) * fy;
}

// Octaves of tiling noise over a Size-pixel square, from Coarsest cells up.
double Grain(int x, int y, int size, int coarsest, int octaves, uint32_t seed) {
  double sum = 0, weight = 1, total = 0;
  for (int o = 0, cells = coarsest; o < octaves; ++o, cells *= 2, weight *= 0.55) {
    sum += weight * TileNoise(double(x) * cells / size, double(y) * cells / size, cells, seed + uint32_t(o));
    total += weight;
  }
  return sum / total;
}

bool MakeGrain(const std::string& kind, int width, int height, QImage& out) {
  if (width != height) return Fail("a texture must be square");
  const int n = width;
  const double pi = 3.14159265358979;
  out = QImage(n, n, QImage::Format_ARGB32);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double v;
      if (kind == "paper")
        v = 0.3 + 0.7 * Grain(x, y, n, 32, 3, 11);
      else if (kind == "rough")
        v = 0.15 + 0.85 * Grain(x, y, n, 4, 4, 23);
      else if (kind == "canvas") {
        // Threads over and under each other, every eight pixels.
        const double a = std::sin(2 * pi * x * (n / 8) / n), b = std::sin(2 * pi * y * (n / 8) / n);
        v = 0.5 + 0.3 * a * b + 0.25 * (Grain(x, y, n, 16, 3, 37) - 0.5);
      } else if (kind == "laid") {
        const double line = std::pow(std::abs(std::sin(pi * y * (n / 6) / n)), 6);
        v = 0.75 - 0.35 * line + 0.3 * (Grain(x, y, n, 8, 4, 41) - 0.5);
      } else {
        return Fail("no texture generator " + kind);
      }
      const int g = Clamp(int(v * 255));
      out.setPixel(x, y, qRgb(g, g, g));
    }
  return true;
}

void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// BITMAPINFOHEADER and 32-bit rows, bottom-up; the alpha byte inverted when
// asked (the program's stored form), the header height doubled for a cursor.
std::string DIBData(const QImage& source, bool invertAlpha, bool cursor) {
  QImage image = Straight(source);
  const int w = image.width(), h = image.height();
  std::string s;
  Put32(s, 40);
  Put32(s, uint32_t(w));
  Put32(s, uint32_t(cursor ? 2 * h : h));
  Put16(s, 1);
  Put16(s, 32);
  Put32(s, 0);
  Put32(s, uint32_t(w * h * 4));
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      QRgb c = row[x];
      s += char(qBlue(c));
      s += char(qGreen(c));
      s += char(qRed(c));
      s += char(invertAlpha ? 255 - qAlpha(c) : qAlpha(c));
    }
  }
  if (cursor) {
    // The AND mask: set where the pointer is clear, rows padded to 32 bits.
    const int rowBytes = (w + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
      std::string row(size_t(rowBytes), '\0');
      for (int x = 0; x < w; ++x)
        if (qAlpha(image.pixel(x, y)) == 0) row[size_t(x / 8)] = char(row[size_t(x / 8)] | (0x80 >> (x % 8)));
      s += row;
    }
  }
  return s;
}

std::string StoredForm(const QImage& image) {
  std::string info = DIBData(image, true, false);
  std::string s = "BM";
  Put32(s, uint32_t(14 + info.size()));
  Put32(s, 0);
  Put32(s, 14 + 40);
  return s + info;
}

std::string CursorFile(const QImage& image, int x, int y) {
  std::string data = DIBData(image, false, true);
  std::string s;
  Put16(s, 0);
  Put16(s, 2);
  Put16(s, 1);
  s += char(image.width() >= 256 ? 0 : image.width());
  s += char(image.height() >= 256 ? 0 : image.height());
  s += char(0);
  s += char(0);
  Put16(s, uint32_t(x));
  Put16(s, uint32_t(y));
  Put32(s, uint32_t(data.size()));
  Put32(s, 6 + 16);
  return s + data;
}

bool WriteBytes(const fs::path& path, const std::string& bytes) {
  // Unchanged files keep their time, so nothing rebuilds needlessly.
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::ostringstream old;
    old << in.rdbuf();
    if (old.str() == bytes) return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out) || Fail("cannot write " + path.string());
}

bool Save(const QImage& image, const fs::path& path, const TEntry& e) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  const std::string ext = path.extension().string();
  if (ext == ".dib" || ext == ".bmp") return WriteBytes(path, StoredForm(image));
  if (ext == ".cur") return WriteBytes(path, CursorFile(image, e.X, e.Y));
  if (ext == ".png") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!Straight(image).save(&buffer, "PNG")) return Fail("cannot encode " + path.string());
    return WriteBytes(path, bytes.toStdString());
  }
  return Fail("line " + std::to_string(e.Line) + ": unknown picture kind of " + e.Output);
}

bool ReadList(const std::string& file, std::vector<TEntry>& entries) {
  std::ifstream in(file);
  if (!in) return Fail("cannot read " + file);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    TEntry e;
    e.Line = number;
    if (!(words >> e.Kind)) continue;
    if (!(words >> e.Output >> e.Design >> e.Width >> e.Height) || e.Width <= 0 || e.Height <= 0 ||
        e.Width > 4096 || e.Height > 4096)
      return Fail(file + ":" + std::to_string(number) + ": expected kind output design width height");
    words >> e.X >> e.Y;
    entries.push_back(e);
  }
  return true;
}

bool RenderEntry(const TEntry& e, const fs::path& designs, const fs::path& out, QImage& shown) {
  if (e.Kind == "grain") {
    if (!MakeGrain(e.Design, e.Width, e.Height, shown)) return false;
    return Save(shown, out / e.Output, e);
  }
  QFile file(QString::fromStdString((designs / (e.Design + ".svg")).string()));
  if (!file.open(QIODevice::ReadOnly))
    return Fail("line " + std::to_string(e.Line) + ": no design " + e.Design);
  const QByteArray svg = file.readAll();
  QImage image;
  if (e.Kind == "plain") {
    if (!Render(svg, e.Width, e.Height, image, e.Design)) return false;
  } else if (e.Kind == "strip4") {
    QImage normal;
    if (!Render(svg, e.Width, e.Height, normal, e.Design)) return false;
    image = Strip4(normal);
  } else if (e.Kind == "halves") {
    QImage plain, tint;
    if (!Render(HideGroup(svg, "tint"), e.Width, e.Height, plain, e.Design) ||
        !Render(HideGroup(svg, "plain"), e.Width, e.Height, tint, e.Design))
      return false;
    image = QImage(e.Width, e.Height * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawImage(0, 0, plain);
    p.drawImage(0, e.Height, Grey(tint, 100));
  } else if (e.Kind == "cursor" || e.Kind == "cursorshadow") {
    if (!Render(svg, e.Width, e.Height, image, e.Design)) return false;
    if (e.Kind == "cursorshadow") image = WithShadow(image);
  } else {
    return Fail("line " + std::to_string(e.Line) + ": unknown kind " + e.Kind);
  }
  shown = image;
  return Save(image, out / e.Output, e);
}

// Files left in the rendered folders by designs since removed or renamed go,
// so that the folders hold exactly what the list makes.
void RemoveStale(const std::vector<TEntry>& entries, const fs::path& out) {
  std::set<fs::path> made, folders;
  for (const TEntry& e : entries) {
    made.insert((out / e.Output).lexically_normal());
    folders.insert((out / fs::path(e.Output).begin()->string()).lexically_normal());
  }
  std::error_code error;
  for (const fs::path& folder : folders) {
    if (!fs::is_directory(folder, error) || fs::is_symlink(folder, error)) continue;
    std::vector<fs::path> stale;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
      if (entry.is_regular_file() && !made.count(entry.path().lexically_normal()))
        stale.push_back(entry.path());
    for (const fs::path& file : stale) {
      std::fprintf(stderr, "render_art: removing %s\n", file.string().c_str());
      fs::remove(file, error);
    }
  }
}

// All pictures on one white page, in list order, for looking at them.
void WriteSheet(const std::vector<QImage>& images, const std::string& file) {
  const int width = 1400, gap = 8;
  int x = gap, y = gap, rowHeight = 0;
  std::vector<QPoint> places;
  for (const QImage& image : images) {
    if (x + image.width() + gap > width) {
      x = gap;
      y += rowHeight + gap;
      rowHeight = 0;
    }
    places.emplace_back(x, y);
    x += image.width() + gap;
    rowHeight = std::max(rowHeight, image.height());
  }
  QImage sheet(width, y + rowHeight + gap, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(236, 236, 236));
  QPainter p(&sheet);
  for (size_t i = 0; i < images.size(); ++i) p.drawImage(places[i], images[i]);
  p.end();
  sheet.save(QString::fromStdString(file), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: render_art <list> <design folder> <output folder> [<sheet.png>]\n");
    return 2;
  }
  QGuiApplication application(argc, argv);
  std::vector<TEntry> entries;
  if (!ReadList(argv[1], entries)) return 1;
  std::vector<QImage> shown;
  bool ok = true;
  for (const TEntry& e : entries) {
    QImage image;
    if (!RenderEntry(e, argv[2], argv[3], image))
      ok = false;
    else
      shown.push_back(image);
  }
  if (ok) RemoveStale(entries, argv[3]);
  if (argc > 4) WriteSheet(shown, argv[4]);
  return ok ? 0 : 1;
}
