// Plays WMF and EMF records onto a canvas through its painter. Coordinates
// go: logical -> (world transform, EMF) -> page (window and viewport, map
// mode) -> the picture's frame -> the target rectangle -> the canvas.
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "platform/metafile.h"
#include "platform/metafile_records.h"
#include "platform/qt/qt_surface.h"

namespace {

// The longest bitmap side DibToImage accepts. Checked before any size is multiplied, it keeps
// 32-bit pixels at 2^30 bytes at most.
constexpr int32_t kMaxPictureSide = 16384;
constexpr uint32_t kMaxObjects = 65535;
// Keeps a claimed count, multiplied by 8 bytes a point, at 2^25 bytes, far from overflowing the
// size checks.
constexpr uint32_t kMaxPoints = 1u << 22;

// The part of Polygon inside Box, clipped edge by edge against the box's four
// sides. Every point inside Box keeps its winding number, so a fill or region
// made from the result is the same inside Box, whatever the far points.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& box) {
  // One infinite or undefined coordinate would spread through the crossing points worked out
  // below, so the whole polygon is dropped instead.
  for (const QPointF& p : polygon)
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return QPolygonF();
  QPolygonF out = polygon;
  // Each pass clips the result of the one before against one more side, and an empty result ends
  // the work early. With a box from 0 to 10, the edge from (5,5) to (15,5) keeps its first point
  // and gains the crossing (10,5).
  for (int side = 0; side < 4 && !out.isEmpty(); ++side) {
    auto inside = [&](const QPointF& p) {
      switch (side) {
        case 0:
          return p.x() >= box.left();
        case 1:
          return p.x() <= box.right();
        case 2:
          return p.y() >= box.top();
        default:
          return p.y() <= box.bottom();
      }
    };
    auto cross = [&](const QPointF& a, const QPointF& b) {
      const bool vertical = side < 2;
      const double edge = side == 0   ? box.left()
                          : side == 1 ? box.right()
                          : side == 2 ? box.top()
                                      : box.bottom();
      // The divisor is not zero: cross is called only for two points on different sides of the
      // edge, whose coordinates across it therefore differ.
      const double t = vertical ? (edge - a.x()) / (b.x() - a.x()) : (edge - a.y()) / (b.y() - a.y());
      return vertical ? QPointF(edge, a.y() + t * (b.y() - a.y()))
                      : QPointF(a.x() + t * (b.x() - a.x()), edge);
    };
    QPolygonF in = out;
    out.clear();
    for (qsizetype i = 0; i < in.size(); ++i) {
      const QPointF& a = in[i];
      // The modulo pairs the last point with the first, so the polygon is treated as closed
      // whether or not it repeats its first point.
      const QPointF& b = in[(i + 1) % in.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out << a;
      if (ia != ib) out << cross(a, b);
    }
  }
  return out;
}

// The parts of the open polyline Line inside Box, added to Out as subpaths
// (each segment cut at the box, Liang-Barsky).
void AddClippedPolyline(const QPolygonF& line, const QRectF& box, QPainterPath& out) {
  // True while the previous segment ended inside the box uncut. The next one then carries on the
  // same subpath, which keeps the line joins and the run of a dash pattern.
  bool open = false;
  for (qsizetype i = 0; i + 1 < line.size(); ++i) {
    const QPointF a = line[i], b = line[i + 1];
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) {
      open = false;
      continue;
    }
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    // Narrows the kept part t0..t1 of the segment by one side of the box and returns false when
    // nothing is left. A negative p enters through that side and a positive one leaves; p of 0
    // runs parallel and passes only if it lies inside. With a box from 0 to 10, a line from x = -5
    // to 15 enters at 5/20 = 0.25 and leaves at 15/20 = 0.75, so x 0 to 10 stays.
    auto edge = [&](double p, double q) {
      if (p == 0) return q >= 0;
      const double t = q / p;
      if (p < 0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
      return true;
    };
    if (!(edge(-dx, a.x() - box.left()) && edge(dx, box.right() - a.x()) && edge(-dy, a.y() - box.top()) &&
          edge(dy, box.bottom() - a.y()))) {
      open = false;
      continue;
    }
    const QPointF from(a.x() + t0 * dx, a.y() + t0 * dy), to(a.x() + t1 * dx, a.y() + t1 * dy);
    if (!open || t0 > 0) out.moveTo(from);
    out.lineTo(to);
    open = t1 >= 1;
  }
}

// Rect bounded by Box, in whole pixels; empty when nothing of it is inside.
QRect BoundedRect(const QRectF& rect, const QRectF& box) {
  const QRectF r = rect.normalized();
  if (!std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.right()) ||
      !std::isfinite(r.bottom()))
    return QRect();
  const QRectF c = r.intersected(box);
  // Rounded outwards, so a partly covered pixel counts: 1.2 to 3.5 becomes 1 to 4.
  return c.isEmpty() ? QRect() : c.toAlignedRect();
}

// Red is the low byte: 0x0000FF is pure red. The top byte is ignored.
QColor ColorRef(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// A device-independent bitmap of a record as a top-down image; null when its
// header or sizes do not fit what the record holds.
QImage DibToImage(const TRecordReader& r, size_t bmiAt, size_t bmiSize, size_t bitsAt, size_t bitsSize) {
  if (!r.Has(bmiAt, bmiSize) || !r.Has(bitsAt, bitsSize) || bmiSize < 12) return QImage();
  // A second reader over the header and colour table alone, so that the offsets below count from
  // the header's start.
  TRecordReader h(r.At(bmiAt, bmiSize), bmiSize);
  uint32_t headerSize = h.U32(0);
  int32_t width, height;
  uint32_t bitCount, compression = 0, used = 0;
  // The short header has 16-bit sizes, no compression field and three-byte colour entries; the
  // longer ones share the layout of their first 40 bytes.
  if (headerSize == 12) {
    width = h.U16(4), height = h.S16(6), bitCount = h.U16(10);
  } else if (headerSize >= 40 && headerSize <= bmiSize) {
    width = h.S32(4), height = h.S32(8), bitCount = h.U16(14), compression = h.U32(16), used = h.U32(32);
  } else {
    return QImage();
  }
  if (width <= 0 || width > kMaxPictureSide || height == 0 || height > kMaxPictureSide ||
      height < -kMaxPictureSide)
    return QImage();
  const bool topDown = height < 0;
  // The range check above has already ruled out the one 32-bit value whose negation would
  // overflow.
  const int32_t rows = topDown ? -height : height;
  // The defaults for bitmaps that bring no masks: five bits for each colour in 16-bit pixels, and
  // eight in 32-bit ones.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  size_t tableAt = headerSize;
  if (compression == 3 && (bitCount == 16 || bitCount == 32)) {
    // The masks follow a plain header, or are part of a longer one.
    masks[0] = h.U32(40), masks[1] = h.U32(44), masks[2] = h.U32(48);
    if (headerSize < 52) tableAt += 12;
  } else if (compression != 0) {
    return QImage();  // compressed bitmaps are skipped
  }
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return QImage();
  QList<QRgb> colors;
  if (bitCount <= 8) {
    // A count of 0 stands for the full table, and a larger count than the pixels can address is
    // cut: 300 entries at 8 bits become 256.
    uint32_t count = used ? std::min<uint32_t>(used, 1u << bitCount) : (1u << bitCount);
    size_t entry = headerSize == 12 ? 3 : 4;
    for (uint32_t i = 0; i < count; ++i) {
      size_t at = tableAt + i * entry;
      // A table shorter than announced ends here. The loop below fills it up with black to
      // 2^bitCount entries, so that whatever index a pixel holds is inside the list.
      if (!h.Has(at, 3)) break;
      colors.append(qRgb(h.U8(at + 2), h.U8(at + 1), h.U8(at)));
    }
    while (colors.size() < int(1u << bitCount)) colors.append(qRgb(0, 0, 0));
  }
  // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, and (240 + 31) / 32 * 4
  // gives 32 bytes for 30 used.
  const size_t stride = size_t((int64_t(width) * bitCount + 31) / 32 * 4);
  // Every read of the pixel loops stays within stride * rows, so this one comparison covers them
  // all.
  if (stride * size_t(rows) > bitsSize) return QImage();
  const uint8_t* bits = r.At(bitsAt, stride * size_t(rows));
  // shiftOf gives the position of a mask's lowest bit and scaleOf its largest value once shifted
  // down: 0x03E0 gives 5 and 31, so a full channel becomes 31 * 255 / 31 = 255. An empty mask
  // scales by 1, which avoids a division by zero and leaves the channel at 0.
  auto shiftOf = [](uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
  };
  auto scaleOf = [](uint32_t mask) {
    while (mask && !(mask & 1)) mask >>= 1;
    return mask ? mask : 1u;
  };
  QImage image(width, rows, QImage::Format_RGB32);
  for (int32_t y = 0; y < rows; ++y) {
    // A bottom-up bitmap stores its last row first: with 3 rows, image row 0 is read from stored
    // row 2.
    const uint8_t* src = bits + stride * size_t(topDown ? y : rows - 1 - y);
    QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
    switch (bitCount) {
      case 1:
        // The leftmost pixel is the highest bit of its byte; with 4 bits a pixel, below, it is the
        // high half.
        for (int32_t x = 0; x < width; ++x) dst[x] = colors[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (int32_t x = 0; x < width; ++x) dst[x] = colors[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        break;
      case 8:
        for (int32_t x = 0; x < width; ++x) dst[x] = colors[src[x]];
        break;
      case 24:
        for (int32_t x = 0; x < width; ++x, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
        break;
      default: {
        const int sr = shiftOf(masks[0]), sg = shiftOf(masks[1]), sb = shiftOf(masks[2]);
        const uint32_t mr = scaleOf(masks[0]), mg = scaleOf(masks[1]), mb = scaleOf(masks[2]);
        for (int32_t x = 0; x < width; ++x) {
          uint32_t v;
          if (bitCount == 16) {
            v = uint32_t(src[0] | (src[1] << 8));
            src += 2;
          } else {
            v = uint32_t(src[0]) | (uint32_t(src[1]) << 8) | (uint32_t(src[2]) << 16) |
                (uint32_t(src[3]) << 24);
            src += 4;
          }
          dst[x] = qRgb(int(((v & masks[0]) >> sr) * 255 / mr), int(((v & masks[1]) >> sg) * 255 / mg),
                        int(((v & masks[2]) >> sb) * 255 / mb));
        }
      }
    }
  }
  return image;
}

// One type for all kinds of objects, so that a single handle table can hold them; the fields of
// the other kinds keep their defaults. okNone marks a free slot, and okOther an object that takes
// up a handle but that SelectObject ignores.
struct TGdiObject {
  enum TKind { okNone, okPen, okBrush, okFont, okOther } Kind = okNone;
  // Pen
  int32_t PenStyle = 0;
  double PenWidth = 0;
  // One device pixel wide whatever the transform, as opposed to PenWidth in logical units.
  bool Cosmetic = true;
  QColor Color;
  // Brush
  int32_t BrushStyle = 0;
  int32_t Hatch = 0;
  // Null when the record's bitmap could not be read; Brush() then paints plain Color.
  QImage Pattern;
  // Font
  int32_t Height = 0;
  // In tenths of a degree, counter-clockwise.
  int32_t Escapement = 0;
  int32_t Weight = 400;
  bool Italic = false, Underline = false, StrikeOut = false;
  std::string Face;
};

// What SaveDC and RestoreDC copy as a whole. The open path, the arc direction and the object table
// are members of the player instead and are not brought back by a restore. The selected objects
// are copies, so they outlive their slots.
struct TDCState {
  TGdiObject Pen, Brush, Font;
  QColor TextColor = Qt::black;
  QColor BkColor = Qt::white;
  int32_t BkMode = 2;  // opaque
  uint32_t TextAlign = 0;
  Qt::FillRule FillRule = Qt::OddEvenFill;
  int32_t Rop2 = 13;  // copy pen
  int32_t MapMode = 1;
  QPointF WindowOrg, WindowExt{1, 1}, ViewportOrg, ViewportExt{1, 1};
  QTransform World;
  QPointF Position;
  bool Clipped = false;
  // Counts only while Clipped is true. An empty region with Clipped set is therefore a different
  // state from having no clip.
  QRegion Clip;  // canvas coordinates
};

TGdiObject StockObject(uint32_t index) {
  TGdiObject o;
  switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
      static const int grey[] = {255, 192, 128, 64, 0, 0};
      o.Kind = TGdiObject::okBrush;
      // Index 5 is the brush that paints nothing, as style 1 tells Brush(); for pens, index 8 gets
      // style 5 with the same effect in Pen().
      o.BrushStyle = index == 5 ? 1 : 0;
      o.Color = QColor(grey[index], grey[index], grey[index]);
      break;
    }
    case 6:
    case 7:
    case 8:
      o.Kind = TGdiObject::okPen;
      o.PenStyle = index == 8 ? 5 : 0;
      o.Color = index == 6 ? Qt::white : Qt::black;
      break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
      o.Kind = TGdiObject::okFont;
      o.Face = (index == 10 || index == 11 || index == 16) ? "Courier New" : "Arial";
      o.Height = -13;
      break;
    default:
      o.Kind = TGdiObject::okOther;
      break;
  }
  return o;
}

}  // namespace

// Runs the records of one picture against a painter, keeping the device state they build up. The
// constructor sets the painter's base state and saves it; ApplyClip goes back to that save, and
// the destructor pops it, so the painter must outlive the player and any save made while drawing
// must be undone before the next ApplyClip. With Cost set the same code runs, but Reaches adds up
// work and refuses each drawing.
struct TMetafilePlayer {
  // Reach is the part of the device the painter may change (a band of
  // rows); Cost, when given, makes the player count instead of draw.
  TMetafilePlayer(const TMetafile& picture, QPainter& painter, const QTransform& base, const TRect& rect,
                  const QRectF& reach, int64_t* cost = nullptr)
      : Picture(picture), P(painter), Base(base), Reach(reach), Cost(cost) {
    // Both are divisors, so they must be positive; Draw, DrawRows and DrawingCost check that
    // before they build a player.
    const double fw = picture.FFrameWidth, fh = picture.FFrameHeight;
    // The steps apply from left to right. With a frame starting at 100 and 200 wide, shown from 10
    // with a width of 50, x = 200 becomes (200 - 100) * 50 / 200 + 10 = 35.
    FrameToRect = QTransform::fromTranslate(-picture.FFrameLeft, -picture.FFrameTop) *
                  QTransform::fromScale(rect.Width() / fw, rect.Height() / fh) *
                  QTransform::fromTranslate(rect.Left, rect.Top);
    if (picture.FIsEmf) {
      TRecordReader header(picture.FData.data(), picture.FData.size());
      // The size of the reference device in pixels and millimetres: 1920 pixels over 480 mm give 4
      // pixels per mm. When either number is not positive, 96 pixels per inch are assumed.
      double devW = header.S32(72), devH = header.S32(76), mmW = header.S32(80), mmH = header.S32(84);
      PxPerMmX = (devW > 0 && mmW > 0) ? devW / mmW : 96 / 25.4;
      PxPerMmY = (devH > 0 && mmH > 0) ? devH / mmH : 96 / 25.4;
    } else {
      // A WMF's window is mapped onto its frame.
      S.WindowOrg = QPointF(picture.FFrameLeft, picture.FFrameTop);
      S.WindowExt = QPointF(fw, fh);
      S.ViewportOrg = S.WindowOrg;
      S.ViewportExt = S.WindowExt;
      S.MapMode = 8;
    }
    S.Pen = StockObject(7);
    S.Brush = StockObject(0);
    S.Font = StockObject(13);
    P.setTransform(Base);
    P.setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), Qt::IntersectClip);
    // Saved after the transform and the target's clip are set, so that each restore in ApplyClip
    // comes back to a painter that is still confined to the target.
    P.save();
    // Nothing outside the target rectangle is ever drawn: every region the
    // records make is cut to it (with a pixel to spare) before it is made.
    Bounds = QRectF(rect.Left - 1, rect.Top - 1, rect.Width() + 2.0, rect.Height() + 2.0).normalized();
    Target = Base.mapRect(QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
  }
  ~TMetafilePlayer() { P.restore(); }

  void Play() {
    const std::vector<uint8_t>& data = Picture.FData;
    TRecordReader all(data.data(), data.size());
    if (Picture.FIsEmf) {
      for (size_t at = 0; at + 8 <= data.size();) {
        uint32_t type = all.U32(at), size = all.U32(at + 4);
        // A size below 8 would not get past the record's own type and size, and 0 would loop for
        // ever. The subtraction cannot wrap, because the loop condition keeps at below the data's
        // size.
        if (size < 8 || size > data.size() - at) break;
        if (type == 14) break;
        TRecordReader r(data.data() + at, size);
        try {
          PlayEmf(type, r);
        } catch (const TRecordTooShort&) {
          // A record too short for what it claims is skipped.
        }
        at += size;
        Played(at, data.size());
      }
    } else {
      // The records start after the 18-byte file header. Their sizes count 16-bit words, so 5
      // stands for 10 bytes, and the smallest valid record is 3 words. Function 0 ends the
      // picture.
      for (size_t at = 18; at + 6 <= data.size();) {
        size_t size = size_t(all.U32(at)) * 2;
        uint16_t function = all.U16(at + 4);
        if (size < 6 || size > data.size() - at || function == 0) break;
        TRecordReader r(data.data() + at, size);
        try {
          PlayWmf(function, r);
        } catch (const TRecordTooShort&) {
        }
        at += size;
        Played(at, data.size());
      }
    }
  }

  // Tells OnPlayed how far the records are played, every few records.
  void Played(size_t at, size_t size) {
    // Records is counted only when someone listens. A picture of fewer than 64 records reports
    // nothing, and the last report may lie below 1, so the caller must not wait for it to learn
    // that playing has ended.
    if (OnPlayed && ++Records % 64 == 0) OnPlayed(double(at) / double(size));
  }

  // --- Coordinates ---

  QTransform Page() const {
    double sx = 1, sy = 1;
    // A WMF always takes the window-to-viewport branch, whatever mode it sets; its stored mode
    // matters there only when it is 7.
    switch (Picture.FIsEmf ? S.MapMode : 8) {
      case 1:
        break;
      case 2:
        // The metric modes count y upwards, hence the minus. Here a unit is a tenth of a
        // millimetre: at 4 pixels per mm, 250 units are 100 pixels.
        sx = 0.1 * PxPerMmX, sy = -0.1 * PxPerMmY;
        break;
      case 3:
        sx = 0.01 * PxPerMmX, sy = -0.01 * PxPerMmY;
        break;
      case 4:
        sx = 0.254 * PxPerMmX, sy = -0.254 * PxPerMmY;
        break;
      case 5:
        sx = 0.0254 * PxPerMmX, sy = -0.0254 * PxPerMmY;
        break;
      case 6:
        sx = 25.4 / 1440 * PxPerMmX, sy = -25.4 / 1440 * PxPerMmY;
        break;
      default: {
        // An extent of 0 would divide by zero, so it is taken as 1.
        double wx = S.WindowExt.x() ? S.WindowExt.x() : 1, wy = S.WindowExt.y() ? S.WindowExt.y() : 1;
        sx = S.ViewportExt.x() / wx, sy = S.ViewportExt.y() / wy;
        // Equal scales on both axes: the smaller one wins and each axis keeps its sign. Scales of
        // 2 and -0.5 become 0.5 and -0.5.
        if (S.MapMode == 7) {
          double m = std::min(std::abs(sx), std::abs(sy));
          sx = sx < 0 ? -m : m, sy = sy < 0 ? -m : m;
        }
      }
    }
    // Window origin off, scale, viewport origin on: with origins 10 and 5 and a scale of 2, 30
    // becomes 45.
    return QTransform::fromTranslate(-S.WindowOrg.x(), -S.WindowOrg.y()) * QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(S.ViewportOrg.x(), S.ViewportOrg.y());
  }
  // Logical coordinates to the canvas's.
  QTransform ToCanvas() const { return S.World * Page() * FrameToRect; }
  // Device (reference) coordinates to the canvas's.
  QTransform DeviceToCanvas() const { return FrameToRect; }

  // --- State ---

  QPainter::CompositionMode Composition() const {
    // Modes 1 and 16 (black and white) and 11 (leave the destination) are not here because Pen()
    // and Brush() handle them through the colour or by drawing nothing. Any other unlisted mode
    // paints normally.
    switch (S.Rop2) {
      case 6:
        return QPainter::RasterOp_NotDestination;
      case 7:
        return QPainter::RasterOp_SourceXorDestination;
      case 9:
        return QPainter::RasterOp_SourceAndDestination;
      case 10:
        return QPainter::RasterOp_NotSourceXorDestination;
      case 15:
        return QPainter::RasterOp_SourceOrDestination;
      default:
        return QPainter::CompositionMode_SourceOver;
    }
  }

  QPen Pen(const QTransform& toCanvas) const {
    const TGdiObject& o = S.Pen;
    if (o.PenStyle == 5 || S.Rop2 == 11) return QPen(Qt::NoPen);
    QColor color = S.Rop2 == 1 ? QColor(Qt::black) : S.Rop2 == 16 ? QColor(Qt::white) : o.Color;
    QPen pen(color);
    // The root of the determinant is one mean scale for both axes: stretched 4 times across and
    // once down, it gives 2.
    const double scale = std::sqrt(std::abs(toCanvas.determinant()));
    // A pen that would come out thinner than 1.5 pixels is drawn as a one-pixel line, so that it
    // does not fade or vanish: width 2 at scale 0.5 is one such.
    if (o.Cosmetic || o.PenWidth * scale < 1.5) {
      pen.setCosmetic(true);
      pen.setWidth(1);
      pen.setCapStyle(Qt::FlatCap);
      pen.setJoinStyle(Qt::MiterJoin);
    } else {
      pen.setWidthF(o.PenWidth);
      // The style word also carries the cap and join in higher bits; when these are zero both are
      // round.
      int cap = o.PenStyle & 0xF00, join = o.PenStyle & 0xF000;
      pen.setCapStyle(cap == 0x100 ? Qt::SquareCap : cap == 0x200 ? Qt::FlatCap : Qt::RoundCap);
      pen.setJoinStyle(join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin);
    }
    switch (o.PenStyle & 0xF) {
      case 1:
        pen.setStyle(Qt::DashLine);
        break;
      case 2:
        pen.setStyle(Qt::DotLine);
        break;
      case 3:
        pen.setStyle(Qt::DashDotLine);
        break;
      case 4:
        pen.setStyle(Qt::DashDotDotLine);
        break;
      default:
        break;
    }
    return pen;
  }

  QBrush Brush() const {
    const TGdiObject& o = S.Brush;
    if (o.BrushStyle == 1 || S.Rop2 == 11) return QBrush(Qt::NoBrush);
    QColor color = S.Rop2 == 1 ? QColor(Qt::black) : S.Rop2 == 16 ? QColor(Qt::white) : o.Color;
    if (o.BrushStyle == 2) {
      static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                               Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      return QBrush(color, o.Hatch >= 0 && o.Hatch < 6 ? hatches[o.Hatch] : Qt::SolidPattern);
    }
    // A pattern brush whose bitmap is null falls through to the plain colour below.
    if ((o.BrushStyle == 3 || o.BrushStyle == 5 || o.BrushStyle == 6) && !o.Pattern.isNull())
      return QBrush(o.Pattern);
    return QBrush(color);
  }

  // Aliased strokes put a one-pixel line through integer point y on pixel y
  // itself, so on the bottom-up image they go one row further than fills.
  void Prepare(const QTransform& toCanvas, bool stroke = false) {
    const bool shift = stroke && !P.testRenderHint(QPainter::Antialiasing);
    // The move by one row comes last in the product, so it is counted in device pixels and not in
    // the picture's units.
    P.setTransform(shift ? toCanvas * Base * QTransform::fromTranslate(0, -1) : toCanvas * Base);
    // Sets the raster operation on every call, so a drawing that needs another one, as Bitmap and
    // PatBlt do, must set it after Prepare.
    P.setCompositionMode(Composition());
  }

  void ApplyClip() {
    // Intersecting can only make a painter's clip smaller, so a wider one is reached by going back
    // to the state saved by the constructor and applying S.Clip afresh. This also drops the
    // transform and composition mode, which is why drawings call Prepare first.
    P.restore();
    P.save();
    if (S.Clipped) {
      // S.Clip is kept in canvas coordinates, so only Base may be in force while it is set.
      P.setTransform(Base);
      P.setClipRegion(S.Clip, Qt::IntersectClip);
    }
  }

  QRegion CanvasRegion(const QRectF& logical) const {
    // Under a rotation this is the box around the turned rectangle, not the turned shape itself.
    return QRegion(BoundedRect(ToCanvas().mapRect(logical.normalized()), Bounds));
  }

  // The region a path encloses, cut to the target first.
  QRegion PathRegion(const QPainterPath& path) const {
    // Curves are flattened and all subpaths become one polygon, so the path's fill rule has to go
    // along to the region to keep its holes.
    const QPolygonF polygon = ClipPolygon(ToCanvas().map(path).toFillPolygon(), Bounds);
    if (polygon.size() < 3) return QRegion();
    return QRegion(polygon.toPolygon(), path.fillRule());
  }

  void CombineClip(const QRegion& region, int mode) {
    // With no clip yet, the whole target is the starting point, so that cutting a rectangle out
    // leaves the rest of the target visible.
    QRegion current = S.Clipped ? S.Clip : QRegion(Bounds.toAlignedRect());
    switch (mode) {
      case 1:
        S.Clip = current.intersected(region);
        break;
      case 2:
        S.Clip = current.united(region);
        break;
      case 3:
        S.Clip = current.xored(region);
        break;
      case 4:
        S.Clip = current.subtracted(region);
        break;
      default:
        S.Clip = region;
        break;
    }
    S.Clipped = true;
    ApplyClip();
  }

  void SelectObject(const TGdiObject& o) {
    switch (o.Kind) {
      case TGdiObject::okPen:
        S.Pen = o;
        break;
      case TGdiObject::okBrush:
        S.Brush = o;
        break;
      case TGdiObject::okFont:
        S.Font = o;
        break;
      // A free slot or an object of another kind leaves the current selection as it is.
      default:
        break;
    }
  }

  // An enhanced metafile names the slot of each object it makes; only the
  // other kind takes the lowest free slot, so the slots skipped here are
  // not listed as free (a table of tens of thousands, listed again on
  // every play of every band, would cost more than the drawing).
  void Store(uint32_t index, TGdiObject o) {
    if (index >= kMaxObjects) return;
    // Slots skipped on the way are filled with empty objects: storing at index 5 in a table of 2
    // makes slots 2 to 5, of which 2 to 4 stay okNone.
    if (index >= Objects.size()) Objects.resize(index + 1);
    Objects[index] = std::move(o);
  }

  // WMF handles take the lowest free slot. The free slots are kept in order
  // (some may have been taken since, by Store), so that a full table of
  // tens of thousands is not walked for every new object.
  void StoreNext(TGdiObject o) {
    while (!FreeSlots.empty()) {
      // The set is ordered, so its first entry is the lowest. With objects 0 to 4 and slots 3 and
      // 1 deleted, new objects go to 1, then 3, and then to a new slot 5.
      const uint32_t i = *FreeSlots.begin();
      FreeSlots.erase(FreeSlots.begin());
      if (i < Objects.size() && Objects[i].Kind == TGdiObject::okNone) {
        Objects[i] = std::move(o);
        return;
      }
    }
    if (Objects.size() < kMaxObjects) Objects.push_back(std::move(o));
  }

  void Select(uint32_t index) {
    // In an EMF the top bit marks a stock object in place of a table slot: 0x80000007 selects
    // StockObject(7), the black pen. WMF handles are always table slots.
    if (Picture.FIsEmf && (index & 0x80000000u)) {
      SelectObject(StockObject(index & 0x7FFFFFFFu));
      return;
    }
    if (index < Objects.size()) SelectObject(Objects[index]);
  }

  void Delete(uint32_t index) {
    if (index >= Objects.size()) return;
    // A deleted object that is still selected keeps working, since S holds its own copy. Deleting
    // a slot twice is harmless to the list of free slots, because a set holds each index once.
    Objects[index] = TGdiObject{};
    FreeSlots.insert(index);
  }

  void SaveDC() {
    // Saves beyond 1024 levels are dropped, which bounds the memory that nested states can take.
    if (Saved.size() < 1024) Saved.push_back(S);
  }

  void RestoreDC(int32_t which) {
    if (Saved.empty()) return;
    size_t keep;
    // A negative number counts back from the newest save, a positive one is the level itself,
    // starting at 1. With five saves, -1 restores the fifth and keeps four, while 2 restores the
    // second and keeps one. The 64-bit negation is there for the smallest 32-bit value, which has
    // no positive twin.
    if (which < 0) {
      if (size_t(-int64_t(which)) > Saved.size()) return;
      keep = Saved.size() - size_t(-int64_t(which));
    } else {
      if (which == 0 || size_t(which) > Saved.size()) return;
      keep = size_t(which) - 1;
    }
    S = Saved[keep];
    Saved.resize(keep);
    // The painter still carries the clip of the state just left.
    ApplyClip();
  }

  // --- Drawing ---

  // Adds to the path being defined, or fills and strokes now.
  void Shape(const QPainterPath& path, bool fill, bool stroke) {
    // Between the begin and end records nothing is painted: shapes gather in logical coordinates
    // until a later record fills, strokes or clips with them.
    if (InPath) {
      CurrentPath.addPath(path);
      return;
    }
    QTransform t = ToCanvas();
    Prepare(t);
    QPainterPath filled = path;
    filled.setFillRule(S.FillRule);
    // Filled before stroked, so that the outline lies on top. The second Prepare is needed because
    // strokes may be shifted by a row and fills are not.
    if (fill) FillPath(filled, Brush());
    if (stroke) {
      Prepare(t, true);
      StrokePath(path, Pen(t));
    }
  }

  // Every fill and stroke goes through these two. A path that reaches far
  // beyond the target is cut to a box around it first, in device pixels: the
  // painter's rasteriser and stroker walk a path's whole extent and length
  // (a dashed line a billion pixels long is a hundred million dashes). Paths
  // inside the box are drawn as they are.
  QRectF DeviceLimit(double margin) const {
    const QRectF target = Base.mapRect(Bounds);
    // The box grows on each side by the target's longer side plus the margin: for Bounds of 102 by
    // 52 pixels and a margin of 16, that is 118 pixels.
    const double grow = std::max(target.width(), target.height()) + margin;
    return target.adjusted(-grow, -grow, grow, grow);
  }

  static bool Within(const QRectF& extent, const QRectF& box) {
    return std::isfinite(extent.left()) && std::isfinite(extent.top()) && std::isfinite(extent.right()) &&
           std::isfinite(extent.bottom()) && box.contains(extent);
  }

  // Whether a drawing whose device extent is Extent (grown by Margin for
  // the edges the painter smooths) changes any pixel of the reach: a band
  // plays every record, and a record wholly outside it costs nothing there.
  // While counting, the record's part of the target is added to the cost
  // and nothing is drawn.
  // Work, when not negative, is what the record costs in place of the
  // pixels of its box (a stroke's length times its width).
  bool Reaches(QRectF extent, double margin, double work = -1) {
    if (!std::isfinite(extent.left()) || !std::isfinite(extent.top()) || !std::isfinite(extent.right()) ||
        !std::isfinite(extent.bottom()))
      return !Cost;  // left to the cuts of the callers
    extent = extent.normalized().adjusted(-margin, -margin, margin, margin);
    if (Cost) {
      const QRectF covered = extent.intersected(Target);
      if (!covered.isEmpty()) {
        // Partly covered pixels count whole: 10.2 by 5 pixels cost 11 * 5 = 55. The sum below is
        // capped at half the 64-bit range, so that it saturates instead of overflowing.
        const double pixels = work >= 0 ? work : std::ceil(covered.width()) * std::ceil(covered.height());
        *Cost = int64_t(std::min(double(*Cost) + pixels, double(INT64_MAX / 2)));
      }
      // This false keeps a counting run from painting: callers ask here before they touch the
      // painter's pixels.
      return false;
    }
    return extent.intersects(Reach);
  }

  // What filling a shape of Extent with Edges edges costs: the pixels of the
  // target it covers, and each edge's crossing of every row it covers: every
  // two of them make a span, and the rasteriser takes about as long to start
  // a span as to fill 64 pixels of it.
  static constexpr double EdgeRowPixels = 32;
  double FillWork(const QRectF& extent, qsizetype edges) const {
    const QRectF covered = extent.intersected(Target);
    if (covered.isEmpty()) return 0;
    // A rectangle path with 5 elements covering 100 by 20 pixels costs (100 + 32 * 5) * 20 = 5200.
    return (std::ceil(covered.width()) + EdgeRowPixels * double(edges)) * std::ceil(covered.height());
  }

  // The length of Path's outline through its control points, in device
  // pixels: at least the length of what a pen draws along it.
  static double OutlineLength(const QPainterPath& path, const QTransform& w) {
    double length = 0;
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      const QPointF p = w.map(QPointF(e.x, e.y));
      // A move draws nothing and only sets the point the next length is measured from. The control
      // points of a curve are elements too, and the way through them is never shorter than the
      // curve.
      if (!e.isMoveTo()) length += std::hypot(p.x() - last.x(), p.y() - last.y());
      last = p;
    }
    return length;
  }

  // Whether Path is made of straight lines only, so that cutting it to a
  // box keeps every pixel inside the box.
  static bool Straight(const QPainterPath& path) {
    for (int i = 0; i < path.elementCount(); ++i)
      if (path.elementAt(i).isCurveTo()) return false;
    return true;
  }

  // The rows of the reach with some to spare, across the whole limit: a
  // straight path much taller than the band is cut to it before it is
  // filled, since the rasteriser walks every edge over all its rows.
  QRectF BandBox(const QRectF& limit) const {
    // Sixteen rows are added above and below the reach, so that the cut edges fall outside the
    // rows that can be painted.
    return QRectF(limit.left(), Reach.top() - 16, limit.width(), Reach.height() + 32);
  }

  void FillPath(const QPainterPath& path, const QBrush& brush) {
    const QTransform w = P.worldTransform();
    const QRectF box = DeviceLimit(16);
    const QRectF extent = w.mapRect(path.controlPointRect());
    // With 100 rows in reach, a straight path taller than 464 pixels is cut. Not while counting:
    // the cost is that of the whole target, and DrawingCost passes an empty reach.
    const bool tall = !Cost && extent.height() > 4 * Reach.height() + 64 && Straight(path);
    if (Within(extent, box) && !tall) {
      if (Reaches(extent, 2, Cost ? FillWork(extent, path.elementCount()) : -1)) P.fillPath(path, brush);
      return;
    }
    // The path is turned into device pixels by w before the cut, because both boxes are in device
    // pixels.
    const QPolygonF polygon = ClipPolygon(path.toFillPolygon(w), tall ? BandBox(box) : box);
    if (polygon.size() < 3 || !Reaches(polygon.boundingRect(), 2, Cost ? FillWork(polygon.boundingRect(), polygon.size()) : -1))
      return;
    QPainterPath cut;
    cut.addPolygon(polygon);
    cut.setFillRule(path.fillRule());
    P.save();
    // The cut polygon is already in device pixels, so the painter's transform must not be applied
    // a second time; the save and restore around it leave the caller's transform alone.
    P.resetTransform();
    P.fillPath(cut, brush);
    P.restore();
  }

  void FillRect(const QRectF& rect, const QBrush& brush) {
    const QRectF extent = P.worldTransform().mapRect(rect);
    // A rectangle of ordinary size takes the painter's direct way; a far larger one goes through
    // FillPath to be cut.
    if (Within(extent, DeviceLimit(16))) {
      if (Reaches(extent, 2)) P.fillRect(rect, brush);
      return;
    }
    QPainterPath path;
    path.addRect(rect);
    FillPath(path, brush);
  }

  // Intersects the painter's clip with Rect (current coordinates), bounded
  // the same way.
  void ClipToRect(const QRectF& rect) {
    const QTransform w = P.worldTransform();
    const QRectF box = DeviceLimit(16);
    if (Within(w.mapRect(rect), box)) {
      P.setClipRect(rect, Qt::IntersectClip);
      return;
    }
    QPainterPath cut;
    cut.addPolygon(ClipPolygon(w.map(QPolygonF(rect)), box));
    P.resetTransform();
    P.setClipPath(cut, Qt::IntersectClip);
    // The transform is put back by hand, because a restore would also take away the clip just set.
    // The caller does the save and restore around it.
    P.setWorldTransform(w);
  }

  void StrokePath(const QPainterPath& path, const QPen& pen) {
    if (pen.style() == Qt::NoPen) return;
    const QTransform w = P.worldTransform();
    const double scale = std::sqrt(std::abs(w.determinant()));
    // The width in device pixels: a cosmetic pen is not scaled and counts as at least 1.
    const double width = pen.isCosmetic() ? std::max(1.0, pen.widthF()) : pen.widthF() * scale;
    if (!std::isfinite(width)) return;
    // Miter joins reach a few widths beyond the line.
    const QRectF box = DeviceLimit(16 + 4 * width);
    const QRectF extent = w.mapRect(path.controlPointRect());
    // A pen costs its length times its width, however often it crosses itself.
    if (Within(extent, box)) {
      if (Reaches(extent, 2 + 4 * width, Cost ? OutlineLength(path, w) * (width + 2) : -1)) P.strokePath(path, pen);
      return;
    }
    QPainterPath cut;
    // Flattened to device pixels and cut one subpath at a time, so that no line is drawn between
    // separate subpaths.
    for (const QPolygonF& line : path.toSubpathPolygons(w)) AddClippedPolyline(line, box, cut);
    if (cut.isEmpty() ||
        !Reaches(cut.controlPointRect(), 2 + 4 * width, Cost ? OutlineLength(cut, QTransform()) * (width + 2) : -1))
      return;
    QPen devicePen = pen;
    // With the transform reset nothing scales the pen any more, so its width has to be given in
    // device pixels. A cosmetic pen's width already is.
    if (!pen.isCosmetic()) devicePen.setWidthF(width);
    P.save();
    P.resetTransform();
    P.strokePath(cut, devicePen);
    P.restore();
  }

  void Line(const QPointF& to) {
    if (InPath) {
      // An empty path would start at the origin, so the first line is made to begin at the current
      // position.
      if (CurrentPath.elementCount() == 0) CurrentPath.moveTo(S.Position);
      CurrentPath.lineTo(to);
    } else {
      QPainterPath path(S.Position);
      path.lineTo(to);
      Shape(path, false, true);
    }
    S.Position = to;
  }

  void MoveTo(const QPointF& to) {
    S.Position = to;
    if (InPath) CurrentPath.moveTo(to);
  }

  void Poly(const QPolygonF& points, bool closed, bool fill) {
    if (points.size() < 2) return;
    QPainterPath path;
    path.addPolygon(points);
    if (closed) path.closeSubpath();
    // An open polyline is stroked but not filled, whatever the caller asks.
    Shape(path, fill && closed, true);
  }

  void PolyTo(const QPolygonF& points) {
    // Going point by point keeps the current position and an open path up to date, and makes each
    // segment a stroke of its own outside a path.
    for (const QPointF& p : points) Line(p);
  }

  void Beziers(const QPolygonF& points, bool fromCurrent) {
    QPainterPath path(fromCurrent ? S.Position : (points.isEmpty() ? QPointF() : points[0]));
    int i = fromCurrent ? 0 : 1;
    // Each curve takes three points: two controls and an end. Seven points with their own start
    // make two curves, taken from indices 1 and 4; an incomplete last group is left out.
    for (; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (fromCurrent && !points.isEmpty()) S.Position = points[points.size() - 1];
    if (InPath) {
      if (fromCurrent) {
        // connectPath carries on the open subpath from its end, whereas addPath begins a separate
        // one.
        CurrentPath.connectPath(path);
      } else {
        CurrentPath.addPath(path);
      }
      return;
    }
    Shape(path, false, true);
  }

  static QRectF Box(double l, double t, double r, double b) {
    return QRectF(QPointF(l, t), QPointF(r, b)).normalized();
  }

  void Arc(const QRectF& box, QPointF start, QPointF end, int kind /*0 arc, 1 pie, 2 chord, 3 arc-to*/) {
    if (box.isEmpty()) return;
    QPointF c = box.center();
    // The angle is measured with both axes scaled by the box, so that a point off the ellipse
    // stands for the place its ray crosses the curve. The y difference is turned round because Qt
    // counts angles counter-clockwise with y upwards.
    auto angle = [&](QPointF p) {
      double dx = (p.x() - c.x()) / box.width(), dy = (c.y() - p.y()) / box.height();
      return (dx == 0 && dy == 0) ? 0.0 : std::atan2(dy, dx) * 180 / std::numbers::pi;
    };
    double a0 = angle(start), span = angle(end) - a0;
    // Brings the sweep to the sign of the chosen direction: from 90 to 0 degrees is -90 clockwise
    // but 270 counter-clockwise. Equal start and end points give a full turn, not an empty arc.
    if (ArcClockwise) {
      while (span >= 0) span -= 360;
    } else {
      while (span <= 0) span += 360;
    }
    QPainterPath path;
    if (kind == 1) {
      path.moveTo(c);
      path.arcTo(box, a0, span);
      path.closeSubpath();
    } else if (kind == 3) {
      path.moveTo(S.Position);
      // arcTo first draws a line from the current position to the start of the arc, which is what
      // tells this kind from the plain arc below.
      path.arcTo(box, a0, span);
      S.Position = path.currentPosition();
    } else {
      path.arcMoveTo(box, a0);
      path.arcTo(box, a0, span);
      if (kind == 2) path.closeSubpath();
    }
    Shape(path, kind == 1 || kind == 2, true);
  }

  void Text(QPointF at, const QString& text, const std::vector<double>& dx, uint32_t options,
            const QRectF& clip) {
    QTransform t = ToCanvas();
    const TGdiObject& f = S.Font;
    QFont font = QtFont(f.Face.empty() ? std::string("Arial") : f.Face, f.Height ? f.Height : -12,
                        f.Weight >= 600, f.Italic, f.Underline, f.StrikeOut);
    QFontMetricsF metrics(font);
    double width = 0;
    // The record's own advances win over the font's metrics, so that the background, alignment and
    // new position agree with where the characters are put.
    if (!dx.empty()) {
      for (double d : dx) width += d;
    } else {
      width = metrics.horizontalAdvance(text);
    }
    if (S.TextAlign & 1) at = S.Position;  // update current position
    double x = 0, y = 0;
    // Horizontally 0 is left, 2 right and 6 centre. Vertically 0 hangs the text below the point
    // and 8 stands it above; with 24 the point is on the baseline, so y stays 0. y is the offset
    // of the baseline, which is what drawText expects.
    uint32_t horizontal = S.TextAlign & 6, vertical = S.TextAlign & 24;
    if (horizontal == 6)
      x = -width / 2;
    else if (horizontal == 2)
      x = -width;
    if (vertical == 0)
      y = metrics.ascent();
    else if (vertical == 8)
      y = -metrics.descent();
    if (S.TextAlign & 1) S.Position = QPointF(at.x() + (horizontal == 2 ? -width : width), at.y());
    Prepare(t);
    // Undone on both ways out of the function: the clip, the turn and the flips below belong to
    // this text alone.
    P.save();
    // The rectangle is in logical coordinates, so it has to be used for clipping and filling
    // before the painter moves to the text's own origin.
    if ((options & 4) && !clip.isEmpty()) ClipToRect(clip);
    if ((options & 2) && !clip.isEmpty()) FillRect(clip, S.BkColor);
    // Text stays upright and reads left to right whatever way the page runs.
    P.translate(at);
    if (t.m22() < 0) P.scale(1, -1);
    if (t.m11() < 0) P.scale(-1, 1);
    // The painter turns clockwise for positive angles, hence the minus: 900 becomes -90 degrees,
    // text running upwards.
    if (f.Escapement) P.rotate(-double(f.Escapement) / 10.0);
    // Skipped when the record has already filled its own rectangle.
    if (S.BkMode == 2 && !(options & 2))
      FillRect(QRectF(x, y - metrics.ascent(), width, metrics.ascent() + metrics.descent()), S.BkColor);
    P.setFont(font);
    P.setPen(S.TextColor);
    // Glyphs stretched far out of shape or blown up huge are drawn as
    // outlines: the font engine's glyph cache fails on them. Text squeezed
    // to nothing in either direction is not drawn.
    // The stretch is the transform's largest and smallest scale (its singular
    // values): turned after a stretch, its rows alone can look even.
    const QTransform w = P.worldTransform();
    const double sum = w.m11() * w.m11() + w.m12() * w.m12() + w.m21() * w.m21() + w.m22() * w.m22();
    const double area = std::abs(w.m11() * w.m22() - w.m12() * w.m21());
    // For scales of 3 and 1 the squares sum to 10 and the area is 3: the root of 100 - 36 is 8, so
    // most is the root of 9, which is 3, and least is 3 / 3 = 1. The max keeps a rounding error
    // from giving a negative root.
    const double most = std::sqrt((sum + std::sqrt(std::max(sum * sum - 4 * area * area, 0.0))) / 2);
    const double least = most > 0 ? area / most : 0;
    // Written as a negated test so that undefined numbers, for which every comparison is false,
    // also end up here and draw nothing.
    if (!(least > 1e-6 && std::isfinite(most))) {
      P.restore();
      return;
    }
    const double glyph = (metrics.ascent() + metrics.descent()) * most;
    const bool outline = most > 4 * least || !(glyph <= 1024);
    auto draw = [&](QPointF p, const QString& s) {
      // The glyphs' box, with a glyph's height to spare for slants and
      // overhangs: glyphs outside the band are neither drawn nor outlined.
      const double spare = metrics.ascent() + metrics.descent();
      const QRectF box(p.x() - spare, p.y() - metrics.ascent() - spare, metrics.horizontalAdvance(s) + 2 * spare,
                       3 * spare);
      if (!Reaches(P.worldTransform().mapRect(box), 2)) return;
      if (!outline) {
        P.drawText(p, s);
        return;
      }
      QPainterPath path;
      path.addText(p, font, s);
      FillPath(path, S.TextColor);
    };
    if (dx.empty()) {
      draw(QPointF(x, y), text);
    } else {
      double pen = x;
      // With given advances each character is placed by itself, since one drawText call would use
      // the font's own spacing.
      for (qsizetype i = 0; i < text.size(); ++i) {
        draw(QPointF(pen, y), QString(text[i]));
        if (size_t(i) < dx.size()) pen += dx[size_t(i)];
      }
    }
    P.restore();
  }

  void Bitmap(const QImage& image, const QRectF& dest, const QRectF& source) {
    if (image.isNull() || dest.isEmpty()) return;
    Prepare(ToCanvas());
    // Replaces the raster operation Prepare took from the state, which is meant for pens and
    // brushes.
    P.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!Reaches(P.worldTransform().mapRect(dest), 2)) return;
    // An empty source rectangle stands for the whole image.
    P.drawImage(dest, image, source.isEmpty() ? QRectF(image.rect()) : source);
  }

  void PatBlt(const QRectF& box, uint32_t rop) {
    Prepare(ToCanvas());
    if (rop == 0x00000042) {
      FillRect(box, Qt::black);
    } else if (rop == 0x00FF0062) {
      FillRect(box, Qt::white);
    } else if (rop == 0x00550009) {
      // Set after Prepare, which has just set another mode. The colour passed below does not
      // matter, as this mode only inverts what is there.
      P.setCompositionMode(QPainter::RasterOp_NotDestination);
      FillRect(box, Qt::black);
    } else if (rop != 0x00AA0029) {  // not "leave the destination"
      FillRect(box, Brush());
    }
  }

  QPolygonF Points32(const TRecordReader& r, size_t at, uint32_t count) {
    if (count > kMaxPoints) throw TRecordTooShort{};
    // The whole array is asked for before memory is reserved, so that a false count ends the
    // record instead of causing a large allocation.
    r.Need(at, size_t(count) * 8);
    QPolygonF points;
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i) points.append(QPointF(r.S32(at + i * 8), r.S32(at + i * 8 + 4)));
    return points;
  }

  QPolygonF Points16(const TRecordReader& r, size_t at, uint32_t count) {
    if (count > kMaxPoints) throw TRecordTooShort{};
    r.Need(at, size_t(count) * 4);
    QPolygonF points;
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i) points.append(QPointF(r.S16(at + i * 4), r.S16(at + i * 4 + 2)));
    return points;
  }

  void PolyPoly(const TRecordReader& r, bool polygons, bool small) {
    uint32_t n = r.U32(24), total = r.U32(28);
    if (n > kMaxPoints || total > kMaxPoints) return;
    r.Need(32, size_t(n) * 4);
    // The points of all the polygons lie in one run behind the list of counts: for two polygons
    // they start at 32 + 8 = 40.
    QPolygonF all = small ? Points16(r, 32 + size_t(n) * 4, total) : Points32(r, 32 + size_t(n) * 4, total);
    QPainterPath path;
    uint32_t used = 0;
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t count = r.U32(32 + size_t(i) * 4);
      // used never exceeds total, so the subtraction cannot wrap. The polygons read before a count
      // that does not fit are still drawn.
      if (count > total - used) break;
      path.addPolygon(all.mid(used, count));
      if (polygons) path.closeSubpath();
      used += count;
    }
    // All go into one path and are filled together, so that by the fill rule an inner polygon can
    // be a hole in an outer one.
    Shape(path, polygons, true);
  }

  static TGdiObject LogFontW(const TRecordReader& r, size_t at) {
    TGdiObject o;
    o.Kind = TGdiObject::okFont;
    o.Height = r.S32(at);
    o.Escapement = r.S32(at + 8);
    o.Weight = r.S32(at + 16);
    o.Italic = r.U8(at + 20) != 0;
    o.Underline = r.U8(at + 21) != 0;
    o.StrikeOut = r.U8(at + 22) != 0;
    QString face;
    // The name has room for 32 UTF-16 units; it ends at a zero, at the full length or where the
    // record stops, whichever comes first.
    for (size_t i = 0; i < 32 && r.Has(at + 28 + i * 2, 2); ++i) {
      uint16_t ch = r.U16(at + 28 + i * 2);
      if (!ch) break;
      face.append(QChar(ch));
    }
    o.Face = face.toStdString();
    return o;
  }

  // Offsets count from the start of the record, whose first 8 bytes are its type and size. Types
  // 85 to 91 are the 16-bit forms of 2 to 8 and share their code through Points16. A record that
  // throws because it is too short is skipped by Play.
  void PlayEmf(uint32_t type, const TRecordReader& r) {
    switch (type) {
      case 2:
        Beziers(Points32(r, 28, r.U32(24)), false);
        break;
      case 3:
        Poly(Points32(r, 28, r.U32(24)), true, true);
        break;
      case 4:
        Poly(Points32(r, 28, r.U32(24)), false, false);
        break;
      case 5:
        Beziers(Points32(r, 28, r.U32(24)), true);
        break;
      case 6:
        PolyTo(Points32(r, 28, r.U32(24)));
        break;
      case 7:
        PolyPoly(r, false, false);
        break;
      case 8:
        PolyPoly(r, true, false);
        break;
      case 85:
        Beziers(Points16(r, 28, r.U32(24)), false);
        break;
      case 86:
        Poly(Points16(r, 28, r.U32(24)), true, true);
        break;
      case 87:
        Poly(Points16(r, 28, r.U32(24)), false, false);
        break;
      case 88:
        Beziers(Points16(r, 28, r.U32(24)), true);
        break;
      case 89:
        PolyTo(Points16(r, 28, r.U32(24)));
        break;
      case 90:
        PolyPoly(r, false, true);
        break;
      case 91:
        PolyPoly(r, true, true);
        break;
      case 9:
        S.WindowExt = QPointF(r.S32(8), r.S32(12));
        break;
      case 10:
        S.WindowOrg = QPointF(r.S32(8), r.S32(12));
        break;
      case 11:
        S.ViewportExt = QPointF(r.S32(8), r.S32(12));
        break;
      case 12:
        S.ViewportOrg = QPointF(r.S32(8), r.S32(12));
        break;
      case 15: {
        Prepare(ToCanvas());
        // A pixel is filled as a square of one logical unit, so it grows with the picture.
        FillRect(QRectF(r.S32(8), r.S32(12), 1, 1), ColorRef(r.U32(16)));
        break;
      }
      case 17:
        S.MapMode = r.S32(8);
        break;
      case 18:
        S.BkMode = r.S32(8);
        break;
      case 19:
        S.FillRule = r.S32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
      case 20:
        S.Rop2 = r.S32(8);
        break;
      case 22:
        S.TextAlign = r.U32(8);
        break;
      case 24:
        S.TextColor = ColorRef(r.U32(8));
        break;
      case 25:
        S.BkColor = ColorRef(r.U32(8));
        break;
      case 27:
        MoveTo(QPointF(r.S32(8), r.S32(12)));
        break;
      case 54:
        Line(QPointF(r.S32(8), r.S32(12)));
        break;
      case 29:
        CombineClip(CanvasRegion(Box(r.S32(8), r.S32(12), r.S32(16), r.S32(20))), 4);
        break;
      case 30:
        CombineClip(CanvasRegion(Box(r.S32(8), r.S32(12), r.S32(16), r.S32(20))), 1);
        break;
      case 31:
      case 32: {
        int32_t xn = r.S32(8), xd = r.S32(12), yn = r.S32(16), yd = r.S32(20);
        // Checked before either axis is changed, so a bad record leaves both extents alone.
        if (xd == 0 || yd == 0) break;
        QPointF& ext = type == 31 ? S.ViewportExt : S.WindowExt;
        ext = QPointF(ext.x() * xn / xd, ext.y() * yn / yd);
        break;
      }
      case 33:
        SaveDC();
        break;
      case 34:
        RestoreDC(r.S32(8));
        break;
      case 35:
        S.World = QTransform(r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28));
        break;
      case 36: {
        QTransform x(r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28));
        switch (r.U32(32)) {
          case 1:
            S.World = QTransform();
            break;
          case 2:
            // In Qt's order the left factor is applied first: mode 2 puts the new transform before
            // the existing one, and mode 3 after it.
            S.World = x * S.World;
            break;
          case 3:
            S.World = S.World * x;
            break;
          case 4:
            S.World = x;
            break;
        }
        break;
      }
      case 37:
        Select(r.U32(8));
        break;
      case 38: {
        TGdiObject o;
        o.Kind = TGdiObject::okPen;
        o.PenStyle = r.S32(12);
        o.PenWidth = r.S32(16);
        o.Cosmetic = o.PenWidth <= 0;
        o.Color = ColorRef(r.U32(24));
        Store(r.U32(8), o);
        break;
      }
      case 95: {
        TGdiObject o;
        o.Kind = TGdiObject::okPen;
        uint32_t style = r.U32(28);
        o.PenStyle = int32_t(style & 0xFFFF);
        o.PenWidth = r.U32(32);
        // The pen's type sits in bits 16 to 19, above the style kept in PenStyle; zero there means
        // cosmetic.
        o.Cosmetic = (style & 0xF0000) == 0 || o.PenWidth <= 0;
        o.Color = ColorRef(r.U32(40));
        if (r.U32(36) == 1) o.PenStyle = 5;  // null brush: no pen
        Store(r.U32(8), o);
        break;
      }
      case 39: {
        TGdiObject o;
        o.Kind = TGdiObject::okBrush;
        o.BrushStyle = r.S32(12);
        o.Color = ColorRef(r.U32(16));
        o.Hatch = r.S32(20);
        Store(r.U32(8), o);
        break;
      }
      case 93:
      case 94: {
        TGdiObject o;
        o.Kind = TGdiObject::okBrush;
        o.BrushStyle = 5;
        o.Color = Qt::gray;
        o.Pattern = DibToImage(r, r.U32(16), r.U32(20), r.U32(24), r.U32(28));
        Store(r.U32(8), o);
        break;
      }
      case 82:
        Store(r.U32(8), LogFontW(r, 12));
        break;
      case 40:
        Delete(r.U32(8));
        break;
      case 48:
      case 49:
        break;  // palettes: colours are taken as they are
      case 42: {
        QPainterPath path;
        path.addEllipse(Box(r.S32(8), r.S32(12), r.S32(16), r.S32(20)));
        Shape(path, true, true);
        break;
      }
      case 43: {
        QPainterPath path;
        path.addRect(Box(r.S32(8), r.S32(12), r.S32(16), r.S32(20)));
        Shape(path, true, true);
        break;
      }
      case 44: {
        QPainterPath path;
        // The record gives the full width and height of the corner ellipse, while Qt wants its
        // radii.
        path.addRoundedRect(Box(r.S32(8), r.S32(12), r.S32(16), r.S32(20)), r.S32(24) / 2.0, r.S32(28) / 2.0);
        Shape(path, true, true);
        break;
      }
      case 45:
      case 46:
      case 47:
      case 55:
        Arc(Box(r.S32(8), r.S32(12), r.S32(16), r.S32(20)), QPointF(r.S32(24), r.S32(28)),
            QPointF(r.S32(32), r.S32(36)),
            type == 45   ? 0
            : type == 47 ? 1
            : type == 46 ? 2
                         : 3);
        break;
      case 41: {
        QPointF c(r.S32(8), r.S32(12));
        double radius = r.U32(16), start = r.F32(20), sweep = r.F32(24);
        QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        // Starting the path at the current position makes arcTo add the line from there to the
        // start of the arc.
        QPainterPath path(S.Position);
        path.arcTo(box, start, sweep);
        S.Position = path.currentPosition();
        if (InPath) {
          CurrentPath.connectPath(path);
        } else {
          Shape(path, false, true);
        }
        break;
      }
      case 57:
        ArcClockwise = r.S32(8) == 2;
        break;
      case 59:
        InPath = true;
        CurrentPath = QPainterPath();
        break;
      case 60:
        // Only the gathering ends here. CurrentPath stays, for the fill, stroke or clip record
        // that follows to use.
        InPath = false;
        break;
      case 61:
        if (InPath) CurrentPath.closeSubpath();
        break;
      case 68:
        InPath = false;
        CurrentPath = QPainterPath();
        break;
      case 62:
      case 63:
      case 64: {
        // Must be cleared before Shape is called, which would otherwise add the path to
        // CurrentPath instead of painting it.
        InPath = false;
        QPainterPath path = CurrentPath;
        CurrentPath = QPainterPath();
        // Type 62 fills, 64 strokes, and 63 does both.
        Shape(path, type != 64, type != 62);
        break;
      }
      case 67: {
        QPainterPath path = CurrentPath;
        path.setFillRule(S.FillRule);
        CurrentPath = QPainterPath();
        InPath = false;
        CombineClip(PathRegion(path), r.S32(8));
        break;
      }
      case 75: {
        uint32_t bytes = r.U32(8);
        int32_t mode = r.S32(12);
        // Too short for a region header. Copy mode (5) without a region takes the clip away
        // altogether, and in the other modes the record changes nothing.
        if (bytes < 32) {
          if (mode == 5) {
            S.Clipped = false;
            S.Clip = QRegion();
            ApplyClip();
          }
          break;
        }
        CombineClip(RegionData(r, 16, bytes), mode);
        break;
      }
      case 71: {
        uint32_t bytes = r.U32(24), brush = r.U32(28);
        // The record names its own brush, which must not stay selected afterwards.
        TGdiObject keep = S.Brush;
        Select(brush);
        QRegion region = RegionData(r, 32, bytes);
        // RegionData has already brought the rectangles to canvas coordinates, so only Base is
        // left to apply.
        Prepare(QTransform());
        if (Reaches(Base.mapRect(QRectF(region.boundingRect())), 2))
          for (const QRect& rect : region) P.fillRect(rect, Brush());
        S.Brush = keep;
        break;
      }
      case 83:
      case 84: {
        QPointF at(r.S32(36), r.S32(40));
        uint32_t count = r.U32(44), offString = r.U32(48), options = r.U32(52), offDx = r.U32(72);
        if (count > kMaxPoints) break;
        QRectF clip = Box(r.S32(56), r.S32(60), r.S32(64), r.S32(68));
        QString text;
        if (type == 84) {
          r.Need(offString, size_t(count) * 2);
          std::vector<char16_t> chars(count);
          for (uint32_t i = 0; i < count; ++i) chars[i] = char16_t(r.U16(offString + i * 2));
          text = QString::fromUtf16(chars.data(), qsizetype(count));
        } else {
          text = QString::fromLatin1(reinterpret_cast<const char*>(r.At(offString, count)), qsizetype(count));
        }
        std::vector<double> dx;
        // Without usable advances dx stays empty, and Text then measures the string with the font.
        if (offDx && r.Has(offDx, size_t(count) * 4))
          for (uint32_t i = 0; i < count; ++i) dx.push_back(r.S32(offDx + i * 4));
        Text(at, text, dx, options, clip);
        break;
      }
      case 76:
      case 77: {
        QRectF dest(r.S32(24), r.S32(28), r.S32(32), r.S32(36));
        uint32_t rop = r.U32(40);
        uint32_t offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
        // No bitmap comes with the record, so it is a plain fill governed by its raster code.
        if (cbBmi == 0) {
          PatBlt(dest, rop);
          break;
        }
        // Type 76 has no source size of its own and copies without scaling; type 77 brings one.
        QRectF source(r.S32(44), r.S32(48), dest.width(), dest.height());
        if (type == 77) source.setSize(QSizeF(r.S32(100), r.S32(104)));
        Bitmap(DibToImage(r, offBmi, cbBmi, offBits, cbBits), dest, source);
        break;
      }
      case 80: {
        // Source and target share the one size the record holds, so nothing is stretched here.
        QRectF dest(r.S32(24), r.S32(28), r.S32(40), r.S32(44));
        QRectF source(r.S32(32), r.S32(36), r.S32(40), r.S32(44));
        Bitmap(DibToImage(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60)), dest, source);
        break;
      }
      case 81: {
        QRectF dest(r.S32(24), r.S32(28), r.S32(72), r.S32(76));
        QRectF source(r.S32(32), r.S32(36), r.S32(40), r.S32(44));
        Bitmap(DibToImage(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60)), dest, source);
        break;
      }
      default:
        break;  // comments, colour management, unsupported records
    }
  }

  // RGNDATA at At (Bytes long): a header and rectangles in device units.
  QRegion RegionData(const TRecordReader& r, size_t at, uint32_t bytes) {
    QRegion region;
    if (bytes < 32 || !r.Has(at, bytes)) return region;
    uint32_t count = r.U32(at + 8);
    // The header takes 32 bytes and each rectangle 16, so the count is cut to what can be there:
    // 80 bytes hold at most 3.
    if (count > (bytes - 32) / 16) count = (bytes - 32) / 16;
    // These rectangles are in device units already, so the world and page transforms are left out.
    QTransform t = DeviceToCanvas();
    for (uint32_t i = 0; i < count; ++i) {
      size_t p = at + 32 + size_t(i) * 16;
      QRectF rect = Box(r.S32(p), r.S32(p + 4), r.S32(p + 8), r.S32(p + 12));
      const QRect bounded = BoundedRect(t.mapRect(rect), Bounds);
      if (!bounded.isEmpty()) region += bounded;
    }
    return region;
  }

  // --- WMF ---

  static QString AnsiText(const TRecordReader& r, size_t at, size_t count) {
    return QString::fromLatin1(reinterpret_cast<const char*>(r.At(at, count)), qsizetype(count));
  }

  // Parameters start at byte 6, after the size and function, and come in reverse order: y before
  // x, and a rectangle as bottom, right, top, left. That is why the offsets below run downwards.
  void PlayWmf(uint16_t function, const TRecordReader& r) {
    switch (function) {
      case 0x020B:
        S.WindowOrg = QPointF(r.S16(8), r.S16(6));
        break;
      case 0x020C:
        S.WindowExt = QPointF(r.S16(8), r.S16(6));
        break;
      case 0x020F:
        // A move relative to the present origin, unlike 0x020B, which replaces it.
        S.WindowOrg += QPointF(r.S16(8), r.S16(6));
        break;
      case 0x0410: {
        int32_t yd = r.S16(6), yn = r.S16(8), xd = r.S16(10), xn = r.S16(12);
        if (xd && yd) S.WindowExt = QPointF(S.WindowExt.x() * xn / xd, S.WindowExt.y() * yn / yd);
        break;
      }
      case 0x020D:
      case 0x020E:
      case 0x0211:
      case 0x0412:
        break;  // the viewport is the frame
      case 0x0103:
        S.MapMode = r.S16(6);
        break;
      case 0x001E:
        SaveDC();
        break;
      case 0x0127:
        RestoreDC(r.S16(6));
        break;
      case 0x0201:
        S.BkColor = ColorRef(r.U32(6));
        break;
      case 0x0209:
        S.TextColor = ColorRef(r.U32(6));
        break;
      case 0x0102:
        S.BkMode = r.S16(6);
        break;
      case 0x012E:
        S.TextAlign = r.U16(6);
        break;
      case 0x0106:
        S.FillRule = r.S16(6) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
      case 0x0104:
        S.Rop2 = r.S16(6);
        break;
      case 0x02FA: {
        TGdiObject o;
        o.Kind = TGdiObject::okPen;
        o.PenStyle = r.U16(6);
        // Only the x half of the width is used; the word at 10 is passed over.
        o.PenWidth = r.S16(8);
        o.Cosmetic = o.PenWidth <= 0;
        o.Color = ColorRef(r.U32(12));
        StoreNext(o);
        break;
      }
      case 0x02FC: {
        TGdiObject o;
        o.Kind = TGdiObject::okBrush;
        o.BrushStyle = r.U16(6);
        o.Color = ColorRef(r.U32(8));
        o.Hatch = r.U16(12);
        StoreNext(o);
        break;
      }
      case 0x0142: {
        TGdiObject o;
        o.Kind = TGdiObject::okBrush;
        o.BrushStyle = 5;
        o.Color = Qt::gray;
        // The DIB follows the style and usage words; its bits follow its table.
        o.Pattern = WmfDib(r, 10);
        StoreNext(o);
        break;
      }
      case 0x02FB: {
        TGdiObject o;
        o.Kind = TGdiObject::okFont;
        o.Height = r.S16(6);
        o.Escapement = r.S16(10);
        o.Weight = r.S16(14);
        o.Italic = r.U8(16) != 0;
        o.Underline = r.U8(17) != 0;
        o.StrikeOut = r.U8(18) != 0;
        for (size_t i = 0; i < 32 && r.Has(24 + i, 1) && r.U8(24 + i); ++i) o.Face += char(r.U8(24 + i));
        // Brought from Latin-1 to UTF-8, the form LogFontW stores too, so that Text gets both
        // kinds of names alike.
        o.Face = QString::fromLatin1(o.Face.data(), qsizetype(o.Face.size())).toStdString();
        StoreNext(o);
        break;
      }
      case 0x00F7:
      case 0x01F9:
      case 0x06FF: {
        // Palettes, old pattern brushes and regions hold a handle each.
        TGdiObject o;
        // WMF records do not name the slot they create, so even an object that cannot be used must
        // occupy one; otherwise later objects would land in lower slots than the picture's select
        // and delete records expect.
        o.Kind = function == 0x01F9 ? TGdiObject::okBrush : TGdiObject::okOther;
        o.Color = Qt::gray;
        StoreNext(o);
        break;
      }
      case 0x012D:
        Select(r.U16(6));
        break;
      case 0x01F0:
        Delete(r.U16(6));
        break;
      case 0x0214:
        MoveTo(QPointF(r.S16(8), r.S16(6)));
        break;
      case 0x0213:
        Line(QPointF(r.S16(8), r.S16(6)));
        break;
      case 0x041B:
      case 0x0418: {
        QPainterPath path;
        QRectF box = Box(r.S16(12), r.S16(10), r.S16(8), r.S16(6));
        if (function == 0x041B)
          path.addRect(box);
        else
          path.addEllipse(box);
        Shape(path, true, true);
        break;
      }
      case 0x061C: {
        QPainterPath path;
        path.addRoundedRect(Box(r.S16(16), r.S16(14), r.S16(12), r.S16(10)), r.S16(8) / 2.0, r.S16(6) / 2.0);
        Shape(path, true, true);
        break;
      }
      case 0x0817:
      case 0x081A:
      case 0x0830:
        Arc(Box(r.S16(20), r.S16(18), r.S16(16), r.S16(14)), QPointF(r.S16(12), r.S16(10)),
            QPointF(r.S16(8), r.S16(6)),
            function == 0x0817   ? 0
            : function == 0x081A ? 1
                                 : 2);
        break;
      case 0x0324:
      case 0x0325: {
        int32_t count = r.S16(6);
        if (count < 0) break;
        Poly(Points16(r, 8, uint32_t(count)), function == 0x0324, function == 0x0324);
        break;
      }
      case 0x0538: {
        uint32_t n = r.U16(6);
        r.Need(8, size_t(n) * 2);
        // The counts of all polygons come first, then their points. With counts of 3 and 4, the
        // first polygon starts at 8 + 4 = 12 and the second at 12 + 3 * 4 = 24.
        size_t at = 8 + size_t(n) * 2;
        QPainterPath path;
        for (uint32_t i = 0; i < n; ++i) {
          uint32_t count = r.U16(8 + i * 2);
          path.addPolygon(Points16(r, at, count));
          path.closeSubpath();
          at += size_t(count) * 4;
        }
        Shape(path, true, true);
        break;
      }
      case 0x0521: {
        int32_t count = r.S16(6);
        if (count <= 0) break;
        // Strings are filled up to an even length: 5 characters take 6 bytes, so y is read at 14
        // and x at 16.
        size_t padded = (size_t(count) + 1) & ~size_t(1);
        QString text = AnsiText(r, 8, size_t(count));
        Text(QPointF(r.S16(8 + padded + 2), r.S16(8 + padded)), text, {}, 0, QRectF());
        break;
      }
      case 0x0A32: {
        QPointF at(r.S16(8), r.S16(6));
        int32_t count = r.S16(10);
        uint32_t options = r.U16(12);
        size_t p = 14;
        QRectF clip;
        // The rectangle is present only when one of these two options is set, and it pushes the
        // string from 14 to 22.
        if (options & 6) {
          clip = Box(r.S16(14), r.S16(16), r.S16(18), r.S16(20));
          p += 8;
        }
        // A record without text may still ask for its rectangle to be painted in the background
        // colour.
        if (count <= 0) {
          if ((options & 2) && !clip.isEmpty()) {
            Prepare(ToCanvas());
            FillRect(clip, S.BkColor);
          }
          break;
        }
        QString text = AnsiText(r, p, size_t(count));
        p += (size_t(count) + 1) & ~size_t(1);
        std::vector<double> dx;
        // The advances are optional and follow the padded string; they are used only if there is
        // one for each character.
        if (r.Has(p, size_t(count) * 2))
          for (int32_t i = 0; i < count; ++i) dx.push_back(r.S16(p + size_t(i) * 2));
        Text(at, text, dx, options, clip);
        break;
      }
      case 0x0416:
        CombineClip(CanvasRegion(Box(r.S16(12), r.S16(10), r.S16(8), r.S16(6))), 1);
        break;
      case 0x0415:
        CombineClip(CanvasRegion(Box(r.S16(12), r.S16(10), r.S16(8), r.S16(6))), 4);
        break;
      case 0x041F: {
        Prepare(ToCanvas());
        FillRect(QRectF(r.S16(12), r.S16(10), 1, 1), ColorRef(r.U32(6)));
        break;
      }
      case 0x061D:
        PatBlt(QRectF(r.S16(16), r.S16(14), r.S16(12), r.S16(10)), r.U32(6));
        break;
      case 0x0F43: {
        QRectF source(r.S16(18), r.S16(16), r.S16(14), r.S16(12));
        QRectF dest(r.S16(26), r.S16(24), r.S16(22), r.S16(20));
        // This record has one more word before its rectangles than 0x0B41 below, so its bitmap
        // starts at 28 and not at 26.
        Bitmap(WmfDib(r, 28), dest, source);
        break;
      }
      case 0x0B41: {
        if (r.Length() <= 28) break;  // the form without a bitmap
        QRectF source(r.S16(16), r.S16(14), r.S16(12), r.S16(10));
        QRectF dest(r.S16(24), r.S16(22), r.S16(20), r.S16(18));
        Bitmap(WmfDib(r, 26), dest, source);
        break;
      }
      case 0x0940: {
        if (r.Length() <= 24) break;
        QRectF dest(r.S16(20), r.S16(18), r.S16(16), r.S16(14));
        QRectF source(r.S16(12), r.S16(10), r.S16(16), r.S16(14));
        Bitmap(WmfDib(r, 22), dest, source);
        break;
      }
      default:
        break;
    }
  }

  // A DIB packed inside a WMF record at At: header, colour table, bits.
  static QImage WmfDib(const TRecordReader& r, size_t at) {
    uint32_t headerSize = r.U32(at);
    // Limits the header before it enters the sums below, so they cannot overflow.
    if (headerSize != 12 && (headerSize < 40 || headerSize > 1024)) return QImage();
    uint32_t bitCount = headerSize == 12 ? r.U16(at + 10) : r.U16(at + 14);
    uint32_t used = headerSize == 12 ? 0 : r.U32(at + 32);
    uint32_t compression = headerSize == 12 ? 0 : r.U32(at + 16);
    size_t table = 0;
    // The size of the table decides where the bits begin, since the record stores no offset. A
    // full 8-bit table has 256 entries: 1024 bytes after a long header, 768 after the short one.
    if (bitCount <= 8) {
      uint32_t count =
          used ? std::min<uint32_t>(used, 1u << std::min<uint32_t>(bitCount, 8)) : (1u << bitCount);
      table = size_t(count) * (headerSize == 12 ? 3 : 4);
    } else if (compression == 3 && headerSize == 40) {
      table = 12;
    }
    size_t bits = at + headerSize + table;
    if (bits > r.Length()) return QImage();
    // Everything up to the record's end is offered as pixel data; DibToImage rejects the bitmap if
    // that is too little.
    return DibToImage(r, at, headerSize + table, bits, r.Length() - bits);
  }

  const TMetafile& Picture;
  QPainter& P;
  QTransform Base;
  QTransform FrameToRect;
  QRectF Bounds;  // the target rectangle with a pixel to spare, canvas coordinates
  // DrawingCost makes it smaller when only part of the picture is shown, and only the cost
  // functions read it.
  QRectF Target;  // the target rectangle in device pixels
  QRectF Reach;   // the device pixels the painter may change
  // Null when drawing. It points at the caller's counter, which must outlive the player.
  int64_t* Cost;  // counting: the device pixels of the target the records reach
  std::function<void(double)> OnPlayed;
  uint32_t Records = 0;
  double PxPerMmX = 96 / 25.4, PxPerMmY = 96 / 25.4;
  TDCState S;
  std::vector<TDCState> Saved;
  std::vector<TGdiObject> Objects;
  // May also name slots that Store has filled since, so StoreNext checks each one again before
  // using it.
  std::set<uint32_t> FreeSlots;  // of Objects, whose Kind is okNone
  bool InPath = false;
  bool ArcClockwise = false;
  // Kept in logical coordinates, so the transform in force when it is painted applies, not the one
  // it was built under.
  QPainterPath CurrentPath;
};

void TMetafile::Draw(TCanvas* canvas, const TRect& rect) {
  if (!canvas || FData.empty() || FFrameWidth <= 0 || FFrameHeight <= 0) return;
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  QTransform base;
  QPainter* painter = TCanvasAccess::BeginPainting(*canvas, base);
  if (!painter) return;
  {
    // The inner block ends the player before EndPainting, so that its destructor's restore still
    // finds the painter active.
    const QRectF target = base.mapRect(QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
    TMetafilePlayer player(*this, *painter, base, rect, target);
    player.Play();
  }
  TCanvasAccess::EndPainting(*canvas);
}

// The cost of drawing the picture into Rect, in units of about one pixel, counting only what falls
// within Shown if given. The transform is the identity, so device pixels and the coordinates of
// Rect are the same. 0 also stands for an empty picture or rectangle.
int64_t TMetafile::DrawingCost(const TRect& rect, const TRect* shown) const {
  if (FData.empty() || FFrameWidth <= 0 || FFrameHeight <= 0) return 0;
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return 0;
  // The records are played as for drawing, onto a pixel that nothing reaches.
  QImage pixel(1, 1, QImage::Format_ARGB32);
  // Declared after its image, so that on the early return below it is destroyed first, while the
  // image still exists.
  QPainter painter;
  if (!painter.begin(&pixel)) return 0;
  int64_t cost = 0;
  {
    TMetafilePlayer player(*this, painter, QTransform(), rect, QRectF(), &cost);
    if (shown) player.Target &= QRectF(shown->Left, shown->Top, shown->Width(), shown->Height());
    if (player.Target.isEmpty()) return 0;
    player.Play();
  }
  painter.end();
  return cost;
}

// Draws only the rows of the picture that fall in Band, a strip of a surface Height rows high that
// starts FirstRow rows from its top. Playing the same picture for each band gives the whole
// surface piece by piece.
void TMetafile::DrawRows(const TSurface& band, int32_t height, int32_t firstRow, const TRect& rect,
                         const std::function<void(double played)>& onPlayed) {
  if (!band.Bits || band.Width <= 0 || band.Height <= 0 || firstRow < 0 || band.Height > height - firstRow)
    return;
  if (FData.empty() || FFrameWidth <= 0 || FFrameHeight <= 0) return;
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  // An image of the whole surface whose memory is Band's where Band's rows
  // are: the painter works out every shape in the whole surface's
  // coordinates, as Draw does, and its clip keeps it to Band's rows. The
  // rows under the band in memory are the surface's lower rows.
  const qsizetype stride = qsizetype(band.Width) * 4;
  // In memory the lowest row comes first: for a height of 1000, a first row of 200 and a band of
  // 100 rows, 700 rows lie before the band.
  const int32_t below = height - firstRow - band.Height;
  // Most of this address range may not belong to the band, so the pointer is worked out as an
  // integer, and the clip set below must keep the painter to the band's own rows.
  auto* origin = reinterpret_cast<uchar*>(reinterpret_cast<uintptr_t>(band.Bits) - uintptr_t(below * stride));
  QImage image(origin, band.Width, height, stride, QImage::Format_ARGB32);
  QPainter painter;
  if (!painter.begin(&image)) return;
  // Set before the player is built, so that the player's saved state includes it and no change of
  // clip by a record can widen it.
  painter.setClipRect(QRect(0, below, band.Width, band.Height));
  // The canvas's transform for fills: top-down coordinates onto bottom-up rows.
  const QTransform base(1, 0, 0, -1, 0, height);
  {
    TMetafilePlayer player(*this, painter, base, rect, QRectF(0, below, band.Width, band.Height));
    player.OnPlayed = onPlayed;
    player.Play();
  }
  painter.end();
}
