/*
 * Draws shapes, text, pictures and single pixels on a bottom-up picture in memory, mostly through
 * one QPainter kept between calls. A picture has to be attached first; without one the shape, text
 * and pixel calls paint nothing. Begin makes the painter on first use with the current clip,
 * SetMode gives it the transform for fills, strokes or blits, and the drawing method then sets
 * pen, brush and composition mode and ends with Changed. Focus rectangles, single pixels and exact
 * 32-bit copies write the bytes directly, so they apply origin and clip themselves. The free
 * functions at the end show a surface on another painter.
 */
#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <numbers>

#include "platform/qt/qt_surface.h"

// The painter draws on a QImage that wraps the bottom-up rows as they are, so
// the image's row 0 is the picture's bottom row. Shapes are given to it in the
// program's top-down coordinates through one of two flips:
//  - fills (edge coordinates): y' = H - y, so pixel row y lands on image row
//    H - 1 - y exactly, as a top-down render flipped would;
//  - aliased strokes (pixel coordinates): y' = H - 1 - y, since the painter
//    puts a one-pixel line through integer point y on pixel y itself.
// Blits of other bottom-up pictures need no flip at all (device mode).
struct TCanvas::TState {
  // The painter's device. It may be replaced only after Flush has ended the painter, which still
  // refers to it.
  QImage Image;
  // First byte of the picture's bottom row, used by the code that writes pixels directly. Null
  // means that no picture is attached, and Begin then gives no painter.
  uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;
  // 3 for 24-bit rows and 4 for 32-bit ones; the direct pixel code steps by it.
  int32_t BytesPerPixel = 4;
  std::unique_ptr<QPainter> Painter;
  QRegion Clip;  // top-down surface coordinates; meaningful when clipped
  // Tells which transform the painter has now. mNone means unknown, so that the next SetMode sets
  // the transform again.
  enum TMode { mNone, mFill, mStroke, mDevice } Mode = mNone;
};

namespace {

QColor ToQColor(TColor color) {
  TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Pen modes without a raster operation here are drawn as plain SourceOver; for pmBlack and pmWhite
// the effect comes from the fixed colour that PenColor returns. The shapes use the result for
// their fill as well as for their outline.
QPainter::CompositionMode PenComposition(TPenMode mode) {
  switch (mode) {
    case pmNot:
      return QPainter::RasterOp_NotDestination;
    case pmXor:
      return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
      return QPainter::RasterOp_NotSourceXorDestination;
    case pmMerge:
      return QPainter::RasterOp_SourceOrDestination;
    case pmMask:
      return QPainter::RasterOp_SourceAndDestination;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

QColor PenColor(const TPen& pen) {
  if (pen.GetMode() == pmBlack) return QColor(0, 0, 0);
  if (pen.GetMode() == pmWhite) return QColor(255, 255, 255);
  return ToQColor(pen.GetColor());
}

Qt::BrushStyle QtBrushStyle(TBrushStyle style) {
  switch (style) {
    case bsSolid:
      return Qt::SolidPattern;
    case bsClear:
      return Qt::NoBrush;
    case bsHorizontal:
      return Qt::HorPattern;
    case bsVertical:
      return Qt::VerPattern;
    case bsFDiagonal:
      return Qt::FDiagPattern;
    case bsBDiagonal:
      return Qt::BDiagPattern;
    case bsCross:
      return Qt::CrossPattern;
    case bsDiagCross:
      return Qt::DiagCrossPattern;
  }
  return Qt::SolidPattern;
}

QPen ToQPen(const TPen& pen) {
  if (pen.GetStyle() == psClear) return QPen(Qt::NoPen);
  QPen q(PenColor(pen));
  int32_t width = pen.GetWidth();
  q.setWidth(width);
  // Wide pens are geometric with round ends and joins, as the system draws
  // them; one-pixel pens end flat so that a line leaves out its last point.
  if (width > 1) {
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
  } else {
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
  }
  // psSolid and psInsideFrame both end up as a solid line. What sets the inside frame apart is the
  // inset that Rectangle makes.
  switch (pen.GetStyle()) {
    case psDash:
      q.setStyle(Qt::DashLine);
      break;
    case psDot:
      q.setStyle(Qt::DotLine);
      break;
    case psDashDot:
      q.setStyle(Qt::DashDotLine);
      break;
    case psDashDotDot:
      q.setStyle(Qt::DashDotDotLine);
      break;
    default:
      q.setStyle(Qt::SolidLine);
      break;
  }
  return q;
}

QBrush ToQBrush(const TBrush& brush) {
  return QBrush(ToQColor(brush.GetColor()), QtBrushStyle(brush.GetStyle()));
}

bool PenVisible(const TPen& pen) { return pen.GetStyle() != psClear; }
bool BrushVisible(const TBrush& brush) { return brush.GetStyle() != bsClear; }

// Right and Bottom are exclusive, so their differences are the sizes QRect wants. A reversed
// rectangle gives negative sizes, which DrawBottomUpImage takes as a request to mirror.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

void Normalize(int32_t& a, int32_t& b) {
  if (a > b) std::swap(a, b);
}

// Angle in degrees (counter-clockwise on screen) of the ray from the centre
// of the box to (X, Y).
double RayAngle(const QRectF& box, int32_t x, int32_t y) {
  QPointF c = box.center();
  double dx = x - c.x();
  double dy = c.y() - y;
  // Dividing by the box's sizes turns the ellipse into a circle, since arcTo measures its angles
  // that way. In a 20 by 10 box at (0, 0) the corner (20, 0) gives 0.5 and 0.5, thus 45 degrees;
  // unscaled it would be about 27.
  if (box.width() > 0 && box.height() > 0) {
    dx /= box.width();
    dy /= box.height();
  }
  if (dx == 0 && dy == 0) return 0;
  return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
}

// Brings the counter-clockwise way from start to end into the range above 0 up to 360. From 170 to
// -170 degrees is -340, which becomes 20; two equal angles give 360, so that coinciding rays draw
// the whole ellipse.
double ArcSpan(double start, double end) {
  double span = end - start;
  while (span <= 0) span += 360;
  while (span > 360) span -= 360;
  return span;
}

// The pixels of a line from A towards B, B itself left out, as the system
// steps one-pixel lines (Bresenham).
void AppendLinePixels(QPolygon& points, TPoint a, TPoint b) {
  // The differences are taken in 64 bits, as those of two far apart 32-bit coordinates would
  // overflow.
  int64_t dx = std::abs(int64_t(b.X) - a.X), dy = -std::abs(int64_t(b.Y) - a.Y);
  const int32_t sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
  int64_t error = dx + dy;
  int32_t x = a.X, y = a.Y;
  // Equal points append nothing, so callers test for an empty list. From (0, 0) to (3, 1) the
  // error starts at 2 and the pixels are (0, 0), (1, 0) and (2, 1).
  while (x != b.X || y != b.Y) {
    points.append(QPoint(x, y));
    // Both tests must see the same doubled error, taken before either step changes it; when both
    // hold, the step is diagonal.
    int64_t e2 = 2 * error;
    if (e2 >= dy) error += dy, x += sx;
    if (e2 <= dx) error += dx, y += sy;
  }
}

// One-pixel solid pens without anti-aliasing are stepped here, so that the
// end point is left out whichever way the line runs.
bool IsThinSolid(const TPen& pen, bool antiAliasing) {
  return !antiAliasing && pen.GetWidth() == 1 &&
         (pen.GetStyle() == psSolid || pen.GetStyle() == psInsideFrame);
}

}  // namespace

TCanvas::TCanvas() : FState(std::make_unique<TState>()) {}

// Delegates first so that FState exists when SetSurface uses it.
TCanvas::TCanvas(const TSurface& surface) : TCanvas() { SetSurface(surface); }

// Ends the painter while the image it draws on still exists.
TCanvas::~TCanvas() { Flush(); }

// Ends and drops the painter; the next drawing call makes another through Begin. Mode is reset
// because a new painter starts without a transform.
void TCanvas::Flush() {
  if (FState->Painter) {
    FState->Painter->end();
    FState->Painter.reset();
  }
  FState->Mode = TState::mNone;
}

bool TCanvas::HasSurface() const { return FState->Bits != nullptr; }
int32_t TCanvas::Width() const { return FState->Width; }
int32_t TCanvas::Height() const { return FState->Height; }

// Attaches a surface without copying its pixels, so the memory must stay valid for as long as the
// canvas draws on it. Origin and clip go back to their defaults, since both belong to the previous
// picture. A surface without bits or with an empty size detaches the canvas instead.
void TCanvas::SetSurface(const TSurface& surface) {
  Flush();
  FSurface = surface;
  TState& s = *FState;
  if (surface.Bits && surface.Width > 0 && surface.Height > 0) {
    s.Image = WrapSurfaceBottomUp(surface);
    s.Bits = surface.Bits;
    s.Width = surface.Width;
    s.Height = surface.Height;
    // The rows of a surface follow one another without padding.
    s.Stride = surface.Width * 4;
    s.BytesPerPixel = 4;
  } else {
    s.Image = QImage();
    s.Bits = nullptr;
    s.Width = s.Height = s.Stride = 0;
  }
  FOrigin = {};
  FClipped = false;
  s.Clip = QRegion();
}

// Only 24-bit and 32-bit rows can be drawn on. Other depths pass a null image on and leave the
// canvas without a picture, although DrawRows accepts 8-bit and 1-bit rows as a source.
void TCanvas::SetSurface(const TDIBRows& rows) {
  QImage image;
  if (rows.BitCount == 24 || rows.BitCount == 32) image = WrapRowsBottomUp(rows);
  TCanvasAccess::AttachImage(*this, image);
}

void TCanvasAccess::AttachImage(TCanvas& canvas, const QImage& bottomUpImage) {
  // The painter has to end before the image under it is replaced.
  canvas.Flush();
  TCanvas::TState& s = *canvas.FState;
  canvas.FSurface = TSurface{};
  s.Image = bottomUpImage;
  if (bottomUpImage.isNull()) {
    s.Bits = nullptr;
    s.Width = s.Height = s.Stride = 0;
  } else {
    // bits() of an image over foreign memory does not detach.
    s.Bits = const_cast<uint8_t*>(bottomUpImage.constBits());
    s.Width = bottomUpImage.width();
    s.Height = bottomUpImage.height();
    s.Stride = static_cast<int32_t>(bottomUpImage.bytesPerLine());
    s.BytesPerPixel = bottomUpImage.depth() / 8;
    // FSurface describes 32-bit pixels only, the format WrapSurfaceBottomUp gives a surface; with
    // a 24-bit image it stays empty while the canvas itself can draw.
    if (bottomUpImage.format() == QImage::Format_ARGB32)
      canvas.FSurface = TSurface{s.Bits, s.Width, s.Height};
  }
  canvas.FOrigin = {};
  canvas.FClipped = false;
  s.Clip = QRegion();
}

namespace {

// The canvas's painter on first use, with the clip set; nullptr without a
// picture to draw on.
QPainter* Begin(TCanvas::TState& s, bool clipped) {
  if (!s.Bits || s.Width <= 0 || s.Height <= 0) return nullptr;
  // The clip is read only when the painter is made. Whoever changes it must drop the painter, as
  // ApplyClip does, or drawing would go on with the old one.
  if (!s.Painter) {
    s.Painter = std::make_unique<QPainter>();
    if (!s.Painter->begin(&s.Image)) {
      s.Painter.reset();
      return nullptr;
    }
    s.Mode = TCanvas::TState::mNone;
    if (clipped) {
      // The clip is kept top-down but the image is bottom-up, so each rectangle is turned over.
      // With a height of 100, picture rows 10 to 29 become y = 100 - 10 - 20 = 70, image rows 70
      // to 89. The region is set while the painter has no transform, so Qt takes it as image
      // pixels.
      QRegion device;
      for (const QRect& r : s.Clip)
        device += QRect(r.x(), s.Height - r.y() - r.height(), r.width(), r.height());
      s.Painter->setClipRegion(device);
    }
  }
  return s.Painter.get();
}

}  // namespace

// A painter in the given mode, or nullptr when there is nothing to draw on.
#define PAINTER(mode)                     \
  QPainter* p = Begin(*FState, FClipped); \
  if (!p) return;                         \
  SetMode(*FState, TState::mode, FOrigin, AntiAliasing)

namespace {

// Prepares the shared painter for one kind of drawing. Begin must have succeeded before, as the
// painter is used unchecked. The composition mode goes back to SourceOver on each call, before the
// early return, so that a raster operation from an earlier drawing does not linger; callers
// therefore set their own mode after this call.
void SetMode(TCanvas::TState& s, TCanvas::TState::TMode mode, TPoint origin, bool antiAliasing) {
  QPainter* p = s.Painter.get();
  p->setRenderHint(QPainter::Antialiasing, antiAliasing);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The transform is set only on a change of mode. Code that alters the transform or the origin
  // has to put Mode back to mNone, or this return would keep the old transform.
  if (s.Mode == mode) return;
  s.Mode = mode;
  switch (mode) {
    case TCanvas::TState::mFill:
      // With a height of 100 and no origin, the edges y = 10 and y = 11 go to 90 and 89, which
      // encloses image row 89 = 100 - 1 - 10. The origin moves the picture down, hence it is
      // subtracted from the height.
      p->setTransform(QTransform(1, 0, 0, -1, origin.X, s.Height - origin.Y));
      break;
    // With a height of 100 and no origin, y = 10 goes to image row 89 when aliased and to the edge
    // 90 when anti-aliased.
    case TCanvas::TState::mStroke:
      // Anti-aliased strokes are geometric like fills.
      p->setTransform(QTransform(1, 0, 0, -1, origin.X, s.Height - (antiAliasing ? 0 : 1) - origin.Y));
      break;
    // Device mode: the coordinates are those of the image, so callers turn y over and add the
    // origin themselves.
    default:
      p->setTransform(QTransform());
      break;
  }
}

}  // namespace

const QImage& TCanvasAccess::Image(const TCanvas& canvas) { return canvas.FState->Image; }

// Lends the painter to outside code with the fill transform set, which base returns so that the
// caller can combine its own with it. Each success must be paired with EndPainting, which undoes
// the save made here. Changing the clip or calling Flush in between drops the painter together
// with its saved state. On nullptr base is left as it was and nothing was saved.
QPainter* TCanvasAccess::BeginPainting(TCanvas& canvas, QTransform& base) {
  TCanvas::TState& s = *canvas.FState;
  QPainter* p = Begin(s, canvas.FClipped);
  if (!p) return nullptr;
  SetMode(s, TCanvas::TState::mFill, canvas.FOrigin, canvas.AntiAliasing);
  base = p->transform();
  p->save();
  return p;
}

void TCanvasAccess::EndPainting(TCanvas& canvas) {
  TCanvas::TState& s = *canvas.FState;
  if (!s.Painter) return;
  s.Painter->restore();
  // Canvas calls made in between may have changed Mode, while restore brings back the transform
  // from BeginPainting. Marking it unknown makes the next drawing set its own.
  s.Mode = TCanvas::TState::mNone;
  canvas.Changed();
}

void TCanvas::Changed() {
  if (OnChange) OnChange(nullptr);
}

// The origin is part of the fill and stroke transforms, so they have to be set again. The clip is
// kept in surface coordinates and does not move with the origin, which is why the painter can
// stay.
void TCanvas::SetOrigin(const TPoint& origin) {
  FOrigin = origin;
  FState->Mode = TState::mNone;
}

// --- Clipping ---------------------------------------------------------------

TRect TCanvas::GetClipRect() const {
  const TState& s = *FState;
  QRect box(0, 0, s.Width, s.Height);
  // Only the bounding box is returned, even if the clip region has holes or several parts.
  if (FClipped) box = s.Clip.boundingRect() & box;
  // An empty clip and a canvas without a picture both give the empty rectangle.
  if (box.isEmpty()) return TRect{};
  // QRect's own right() is the last pixel inside, so the exclusive edge is built from the left
  // side and the width. Taking off the origin makes it logical again: surface columns 10 to 20
  // with an origin of 5 give 5 to 15.
  return TRect{box.left() - FOrigin.X, box.top() - FOrigin.Y, box.left() + box.width() - FOrigin.X,
               box.top() + box.height() - FOrigin.Y};
}

namespace {

QRegion LogicalToSurface(const QRegion& region, TPoint origin) {
  return region.translated(origin.X, origin.Y);
}

}  // namespace

static void ApplyClip(TCanvas::TState& s) {
  if (!s.Painter) return;
  // The painter is made again with the new clip on the next call.
  s.Painter->end();
  s.Painter.reset();
  s.Mode = TCanvas::TState::mNone;
}

// Replaces the clip by a rectangle in logical coordinates, turned into surface ones and cut to the
// picture.
void TCanvas::SetClipRect(const TRect& rect) {
  QRect r = ToQRect(rect).translated(FOrigin.X, FOrigin.Y) & QRect(0, 0, FState->Width, FState->Height);
  // Without any overlap the region is empty while FClipped is true, which differs from no clip:
  // SetPixel and DrawFocusRect then write nothing.
  FState->Clip = QRegion(r.isValid() ? r : QRect());
  FClipped = true;
  ApplyClip(*FState);
}

void TCanvas::IntersectClipRect(const TRect& rect) {
  QRect r = ToQRect(rect).translated(FOrigin.X, FOrigin.Y);
  // Without a clip the whole picture is the starting point, so the result stays within the picture
  // and needs no further cut.
  QRegion current = FClipped ? FState->Clip : QRegion(0, 0, FState->Width, FState->Height);
  FState->Clip = current.intersected(r.isValid() ? r : QRect());
  FClipped = true;
  ApplyClip(*FState);
}

void TCanvas::ExcludeClipRect(const TRect& rect) {
  QRect r = ToQRect(rect).translated(FOrigin.X, FOrigin.Y);
  QRegion current = FClipped ? FState->Clip : QRegion(0, 0, FState->Width, FState->Height);
  // An empty or reversed rectangle takes nothing away, whereas in IntersectClipRect it leaves
  // nothing.
  FState->Clip = r.isValid() ? current.subtracted(r) : current;
  FClipped = true;
  ApplyClip(*FState);
}

// The region comes in logical coordinates. It is moved by the origin as it stands now; a later
// SetOrigin does not carry it along.
void TCanvas::SetClipRegion(const TRegion& region) {
  FState->Clip =
      LogicalToSurface(QtRegion(region), FOrigin).intersected(QRect(0, 0, FState->Width, FState->Height));
  FClipped = true;
  ApplyClip(*FState);
}

void TCanvas::ResetClip() {
  FClipped = false;
  FState->Clip = QRegion();
  ApplyClip(*FState);
}

// --- Lines and shapes -------------------------------------------------------

void TCanvas::LineTo(int32_t x, int32_t y) {
  // The pen position moves before any test, so a chain of calls keeps its place even with a clear
  // pen or without a picture.
  TPoint from = PenPos;
  PenPos = {x, y};
  if (!PenVisible(Pen)) return;
  PAINTER(mStroke);
  // This has to follow PAINTER, whose SetMode puts the composition back to SourceOver.
  p->setCompositionMode(PenComposition(Pen.GetMode()));
  p->setPen(ToQPen(Pen));
  p->setBrush(Qt::NoBrush);
  if (IsThinSolid(Pen, AntiAliasing)) {
    QPolygon points;
    AppendLinePixels(points, from, PenPos);
    if (!points.isEmpty()) p->drawPoints(points);
  } else {
    p->drawLine(from.X, from.Y, x, y);
  }
  Changed();
}

// Takes the corners in any order, with the larger coordinates exclusive. The brush fills with the
// pen's mode too, so an xor pen also gives an xor fill.
void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Normalize(x1, x2);
  Normalize(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  PAINTER(mFill);
  QPainter::CompositionMode mode = PenComposition(Pen.GetMode());
  bool pen = PenVisible(Pen);
  int32_t width = Pen.GetWidth();
  // A wide pen spreads to both sides of its line, so the line moves inwards to keep the frame
  // inside the rectangle. Width 5 moves each side by 2; width 4 moves left and top by 2, right and
  // bottom by 1.
  if (pen && Pen.GetStyle() == psInsideFrame && width > 1) {
    int32_t inset = width / 2;
    x1 += inset, y1 += inset, x2 -= (width - 1) / 2, y2 -= (width - 1) / 2;
  }
  if (BrushVisible(Brush)) {
    // Inside the frame only, so that xor pens do not cancel the fill.
    QRect inner(x1, y1, x2 - x1, y2 - y1);
    // For x from 0 to 10 the one-pixel frame lies on columns 0 and 9, so the fill is cut to
    // columns 1 to 8.
    if (pen && width == 1) inner.adjust(1, 1, -1, -1);
    p->setCompositionMode(mode);
    // A rectangle at most two pixels wide or high has no inside left under a one-pixel pen.
    if (inner.isValid()) p->fillRect(inner, ToQBrush(Brush));
  }
  if (pen) {
    // The outline needs the stroke transform. SetMode resets the composition, so it is set once
    // more below.
    SetMode(*FState, TState::mStroke, FOrigin, AntiAliasing);
    p->setCompositionMode(mode);
    p->setPen(ToQPen(Pen));
    p->setBrush(Qt::NoBrush);
    // In a rectangle one pixel wide or high, two opposite sides of the outline would fall on the
    // same pixels, so a single line is drawn instead.
    if (width == 1 && Pen.GetStyle() != psInsideFrame && x2 - x1 >= 1 && y2 - y1 >= 1 &&
        (x2 - x1 == 1 || y2 - y1 == 1)) {
      p->drawLine(x1, y1, x2 - 1, y2 - 1);
    } else {
      // The painter draws the far sides at x + width and y + height. Taking 1 off puts them on the
      // last pixels inside: 0 to 10 gives sides on 0 and 9.
      p->drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    }
  }
  Changed();
}

void TCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cornerWidth,
                        int32_t cornerHeight) {
  Normalize(x1, x2);
  Normalize(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  PAINTER(mFill);
  QPainter::CompositionMode mode = PenComposition(Pen.GetMode());
  // The corner sizes are the full axes of the corner ellipse, while Qt wants radii: a width of 15
  // gives 7.5. The sign plays no part.
  double rx = std::abs(cornerWidth) / 2.0, ry = std::abs(cornerHeight) / 2.0;
  if (BrushVisible(Brush)) {
    p->setCompositionMode(mode);
    p->setPen(Qt::NoPen);
    p->setBrush(ToQBrush(Brush));
    p->drawRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), rx, ry);
  }
  if (PenVisible(Pen)) {
    SetMode(*FState, TState::mStroke, FOrigin, AntiAliasing);
    p->setCompositionMode(mode);
    p->setPen(ToQPen(Pen));
    p->setBrush(Qt::NoBrush);
    // The fill above covers the box from edge to edge; the stroke runs through pixels and so uses
    // a box one smaller.
    p->drawRoundedRect(QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1), rx, ry);
  }
  Changed();
}

// The fill and the outline are two separate drawings with different transforms. For x from 0 to 10
// the fill box is 10 wide, while the outline's is 9 wide and touches columns 0 and 9.
void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Normalize(x1, x2);
  Normalize(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  PAINTER(mFill);
  QPainter::CompositionMode mode = PenComposition(Pen.GetMode());
  if (BrushVisible(Brush)) {
    p->setCompositionMode(mode);
    p->setPen(Qt::NoPen);
    p->setBrush(ToQBrush(Brush));
    p->drawEllipse(QRectF(x1, y1, x2 - x1, y2 - y1));
  }
  if (PenVisible(Pen)) {
    SetMode(*FState, TState::mStroke, FOrigin, AntiAliasing);
    p->setCompositionMode(mode);
    p->setPen(ToQPen(Pen));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
  }
  Changed();
}

namespace {

enum TArcKind { akArc, akPie, akChord };

QPainterPath ArcPath(const QRectF& box, double start, double span, TArcKind kind) {
  QPainterPath path;
  // From the centre, arcTo first adds the straight line to the start of the arc, and closing the
  // path adds the other side of the slice.
  if (kind == akPie) {
    path.moveTo(box.center());
    path.arcTo(box, start, span);
    path.closeSubpath();
  } else {
    // Moving to the start of the arc keeps arcTo from adding a line from the path's origin.
    path.arcMoveTo(box, start);
    path.arcTo(box, start, span);
    if (kind == akChord) path.closeSubpath();
  }
  return path;
}

}  // namespace

// Common part of Arc, Pie and Chord. The points (x3, y3) and (x4, y4) need not lie on the ellipse:
// only the direction from the centre counts, and the arc runs counter-clockwise from the first to
// the second. An open arc encloses nothing, so the brush is not used for it.
static void DrawArcShape(TCanvas& canvas, TCanvas::TState& s, bool clipped, TPoint origin, int32_t x1,
                         int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
                         TArcKind kind) {
  Normalize(x1, x2);
  Normalize(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  // SetMode uses the painter unchecked, so Begin has to come first and succeed.
  QPainter* p = Begin(s, clipped);
  if (!p) return;
  QRectF fillBox(x1, y1, x2 - x1, y2 - y1);
  // The angles come from the fill box and serve the outline as well, so that both begin and end in
  // the same directions although the outline's box is one pixel smaller.
  double start = RayAngle(fillBox, x3, y3);
  double span = ArcSpan(start, RayAngle(fillBox, x4, y4));
  QPainter::CompositionMode mode = PenComposition(canvas.Pen.GetMode());
  if (kind != akArc && BrushVisible(canvas.Brush)) {
    SetMode(s, TCanvas::TState::mFill, origin, canvas.AntiAliasing);
    p->setCompositionMode(mode);
    p->setPen(Qt::NoPen);
    p->setBrush(ToQBrush(canvas.Brush));
    p->drawPath(ArcPath(fillBox, start, span, kind));
  }
  if (PenVisible(canvas.Pen)) {
    SetMode(s, TCanvas::TState::mStroke, origin, canvas.AntiAliasing);
    p->setCompositionMode(mode);
    p->setPen(ToQPen(canvas.Pen));
    p->setBrush(Qt::NoBrush);
    p->drawPath(ArcPath(QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1), start, span, kind));
  }
}

// Changed runs here after the shared code has returned, so OnChange is called even if the box was
// flat and nothing was drawn.
void TCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                  int32_t y4) {
  DrawArcShape(*this, *FState, FClipped, FOrigin, x1, y1, x2, y2, x3, y3, x4, y4, akArc);
  Changed();
}

void TCanvas::Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                  int32_t y4) {
  DrawArcShape(*this, *FState, FClipped, FOrigin, x1, y1, x2, y2, x3, y3, x4, y4, akPie);
  Changed();
}

void TCanvas::Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                    int32_t y4) {
  DrawArcShape(*this, *FState, FClipped, FOrigin, x1, y1, x2, y2, x3, y3, x4, y4, akChord);
  Changed();
}

namespace {

QPolygon ToQPolygon(const TPoint* points, int32_t count) {
  QPolygon polygon(count);
  for (int32_t i = 0; i < count; ++i) polygon.setPoint(i, points[i].X, points[i].Y);
  return polygon;
}

}  // namespace

// Joins the last point to the first, for the fill and for the outline. Parts that the polygon's
// own sides enclose an even number of times stay unfilled.
void TCanvas::Polygon(const TPoint* points, int32_t count) {
  if (!points || count < 2) return;
  PAINTER(mFill);
  QPolygon polygon = ToQPolygon(points, count);
  QPainter::CompositionMode mode = PenComposition(Pen.GetMode());
  if (BrushVisible(Brush)) {
    p->setCompositionMode(mode);
    p->setPen(Qt::NoPen);
    p->setBrush(ToQBrush(Brush));
    p->drawPolygon(polygon, Qt::OddEvenFill);
  }
  if (PenVisible(Pen)) {
    SetMode(*FState, TState::mStroke, FOrigin, AntiAliasing);
    p->setCompositionMode(mode);
    p->setPen(ToQPen(Pen));
    p->setBrush(Qt::NoBrush);
    p->drawPolygon(polygon);
  }
  Changed();
}

// Draws the open line through the points; PenPos is neither used nor moved.
void TCanvas::Polyline(const TPoint* points, int32_t count) {
  if (!points || count < 2 || !PenVisible(Pen)) return;
  PAINTER(mStroke);
  p->setCompositionMode(PenComposition(Pen.GetMode()));
  p->setPen(ToQPen(Pen));
  p->setBrush(Qt::NoBrush);
  if (IsThinSolid(Pen, AntiAliasing)) {
    // Each piece leaves out its end, which the next one starts with; the
    // last point is not painted, as a line's is not.
    QPolygon pixels;
    // For (0, 0), (2, 0), (2, 2) the pixels are (0, 0), (1, 0), (2, 0) and (2, 1). The corner is
    // listed once, which matters for xor pens.
    for (int32_t i = 0; i + 1 < count; ++i) AppendLinePixels(pixels, points[i], points[i + 1]);
    if (!pixels.isEmpty()) p->drawPoints(pixels);
  } else {
    p->drawPolyline(ToQPolygon(points, count));
  }
  Changed();
}

void TCanvas::PolyBezier(const TPoint* points, int32_t count) {
  if (!points || count < 4 || !PenVisible(Pen)) return;
  PAINTER(mStroke);
  QPainterPath path(QPointF(points[0].X, points[0].Y));
  // After the first point each curve takes three: two control points and its end, where the next
  // curve begins. Seven points make two curves; with six the last two are left over and ignored.
  for (int32_t i = 1; i + 2 < count; i += 3)
    path.cubicTo(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
                 points[i + 2].Y);
  p->setCompositionMode(PenComposition(Pen.GetMode()));
  p->setPen(ToQPen(Pen));
  p->setBrush(Qt::NoBrush);
  p->drawPath(path);
  Changed();
}

// The points of the polygons stand one after the other, and counts gives how many belong to each.
// They go into one path so that the odd-even rule works across them: a polygon inside another cuts
// a hole, which separate fills would not do.
void TCanvas::PolyPolygon(const TPoint* points, const int32_t* counts, int32_t polygonCount) {
  if (!points || !counts || polygonCount <= 0) return;
  PAINTER(mFill);
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  const TPoint* at = points;
  for (int32_t i = 0; i < polygonCount; ++i) {
    // A count of zero or less uses up no points, so the reading position stays where it is.
    if (counts[i] <= 0) continue;
    path.addPolygon(QPolygonF(ToQPolygon(at, counts[i])));
    path.closeSubpath();
    at += counts[i];
  }
  QPainter::CompositionMode mode = PenComposition(Pen.GetMode());
  if (BrushVisible(Brush)) {
    p->setCompositionMode(mode);
    p->setPen(Qt::NoPen);
    p->setBrush(ToQBrush(Brush));
    p->drawPath(path);
  }
  if (PenVisible(Pen)) {
    SetMode(*FState, TState::mStroke, FOrigin, AntiAliasing);
    p->setCompositionMode(mode);
    p->setPen(ToQPen(Pen));
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
  }
  Changed();
}

// Uses the brush alone, with no outline and without the pen's mode. A reversed rectangle draws
// nothing here, while Rectangle swaps its corners.
void TCanvas::FillRect(const TRect& rect) {
  if (!BrushVisible(Brush) || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  PAINTER(mFill);
  p->fillRect(ToQRect(rect), ToQBrush(Brush));
  Changed();
}

// Draws a one-pixel frame in the brush's colour; the pen is not used.
void TCanvas::FrameRect(const TRect& rect) {
  if (!BrushVisible(Brush) || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  PAINTER(mFill);
  QBrush brush = ToQBrush(Brush);
  int32_t w = rect.Width(), h = rect.Height();
  p->fillRect(QRect(rect.Left, rect.Top, w, 1), brush);
  if (h > 1) p->fillRect(QRect(rect.Left, rect.Bottom - 1, w, 1), brush);
  // The sides leave out the top and bottom rows, so no pixel is painted twice. A 5 by 4 frame has
  // two rows of 5 and two sides of 2; a width or height of 1 drops the side that would coincide.
  if (h > 2) {
    p->fillRect(QRect(rect.Left, rect.Top + 1, 1, h - 2), brush);
    if (w > 1) p->fillRect(QRect(rect.Right - 1, rect.Top + 1, 1, h - 2), brush);
  }
  Changed();
}

void TCanvas::FillRegion(const TRegion& region) {
  if (!BrushVisible(Brush)) return;
  PAINTER(mFill);
  QBrush brush = ToQBrush(Brush);
  // The region's rectangles are logical; the fill transform adds the origin.
  for (const QRect& r : QtRegion(region)) p->fillRect(r, brush);
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  // Every other pixel of the frame has its colour inverted (alpha is kept), so
  // that drawing it twice restores the picture.
  TState& s = *FState;
  if (!s.Bits || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  QRect bounds(0, 0, s.Width, s.Height);
  // Writes to memory without the painter, hence the origin, the picture's bounds and the clip are
  // applied here. For the second drawing to restore the picture, all three have to be the same as
  // at the first.
  auto flip = [&](int32_t x, int32_t y) {
    x += FOrigin.X;
    y += FOrigin.Y;
    if (!bounds.contains(x, y) || (FClipped && !s.Clip.contains(QPoint(x, y)))) return;
    uint8_t* px = s.Bits + int64_t(s.Height - 1 - y) * s.Stride + int64_t(x) * s.BytesPerPixel;
    // Only the three colour bytes change, so the same code serves 24-bit and 32-bit pixels.
    px[0] ^= 0xFF, px[1] ^= 0xFF, px[2] ^= 0xFF;
  };
  // The dots are the pixels where x + y is even, so the pattern runs on around the corners. For a
  // rectangle 4 wide and 3 high at (0, 0) these are columns 0 and 2 in the top and bottom rows,
  // and column 3 in row 1.
  int32_t l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
  for (int32_t x = l; x <= r; ++x) {
    if (((x + t) & 1) == 0) flip(x, t);
    if (b != t && ((x + b) & 1) == 0) flip(x, b);
  }
  // The corners belong to the rows above. Flipping a pixel twice in one call would cancel it,
  // which is also why a frame one pixel wide or high skips its second side.
  for (int32_t y = t + 1; y < b; ++y) {
    if (((l + y) & 1) == 0) flip(l, y);
    if (r != l && ((r + y) & 1) == 0) flip(r, y);
  }
  Changed();
}

// --- Text -------------------------------------------------------------------

void TCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  QFont font = QtFont(Font);
  QFontMetrics metrics(font);
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  int32_t width = metrics.horizontalAdvance(s);
  // The position moves on by the text's width before the tests below, so it does so even when
  // nothing is drawn. It stays on the same y, also for turned text.
  PenPos = {x + width, y};
  if (text.empty()) return;
  PAINTER(mFill);
  p->setRenderHint(QPainter::TextAntialiasing, true);
  p->save();
  p->translate(x, y);
  // The orientation is in tenths of a degree, counter-clockwise, while Qt turns clockwise: 900
  // becomes -90. The translation comes first, so the text turns about (x, y).
  if (Font.GetOrientation() != 0) p->rotate(-Font.GetOrientation() / 10.0);
  // Only a solid brush paints the background, and it turns with the text.
  if (Brush.GetStyle() == bsSolid)
    p->fillRect(QRect(0, 0, width, metrics.height()), ToQColor(Brush.GetColor()));
  p->setFont(font);
  p->setPen(ToQColor(Font.GetColor()));
  // The painter places text by its baseline, whereas y means the top of the line.
  p->drawText(QPointF(0, metrics.ascent()), s);
  p->restore();
  Changed();
}

void TCanvas::TextRect(const TRect& rect, int32_t x, int32_t y, const std::string& text) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  PAINTER(mFill);
  p->save();
  // Intersecting keeps the canvas's own clip in force; the restore below removes the extra
  // rectangle again.
  p->setClipRect(ToQRect(rect), Qt::IntersectClip);
  // The background covers the whole rectangle, even if the text is empty.
  if (Brush.GetStyle() == bsSolid) p->fillRect(ToQRect(rect), ToQColor(Brush.GetColor()));
  if (!text.empty()) {
    QFont font = QtFont(Font);
    QFontMetrics metrics(font);
    p->setFont(font);
    p->setPen(ToQColor(Font.GetColor()));
    p->drawText(QPointF(x, y + metrics.ascent()),
                QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  p->restore();
  Changed();
}

// Lays the text out in the rectangle and returns its height. Measuring needs no picture; drawing
// is left out with tfCalcRect, for empty text and without a painter, and the height is returned
// all the same.
int32_t TCanvas::TextRect(const TRect& rect, const std::string& text, TTextFormat format) {
  QFont font = QtFont(Font);
  QFontMetrics metrics(font);
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  int flags = 0;
  if (format & tfCenter)
    flags |= Qt::AlignHCenter;
  else if (format & tfRight)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  if (format & tfVerticalCenter)
    flags |= Qt::AlignVCenter;
  else if (format & tfBottom)
    flags |= Qt::AlignBottom;
  else
    flags |= Qt::AlignTop;
  if (format & tfSingleLine) flags |= Qt::TextSingleLine;
  if (format & tfWordBreak) flags |= Qt::TextWordWrap;
  // Unless tfNoPrefix is given, an ampersand is not shown but underlines the character after it.
  if (!(format & tfNoPrefix)) flags |= Qt::TextShowMnemonic;
  // Qt mirrors the alignment of right-to-left text unless told it is absolute.
  if (format & tfRtlReading) flags |= Qt::AlignAbsolute;
  QRect box = ToQRect(rect);
  if ((format & tfEndEllipsis) && !(format & tfWordBreak)) {
    // Shorten each line to fit with "..." at its end.
    QStringList lines = (format & tfSingleLine) ? QStringList{s} : s.split('\n');
    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, std::max(box.width(), 0));
    s = lines.join('\n');
  }
  // Measured after the shortening and with the flags used for drawing, so that the result fits
  // what is painted. An empty or reversed rectangle is measured as a point at its top left corner.
  QRect bounds = metrics.boundingRect(box.isValid() ? box : QRect(box.topLeft(), QSize(0, 0)), flags, s);
  if ((format & tfCalcRect) || text.empty()) return bounds.height();
  QPainter* p = Begin(*FState, FClipped);
  if (!p) return bounds.height();
  SetMode(*FState, TState::mFill, FOrigin, AntiAliasing);
  p->save();
  if (!(format & tfNoClip)) p->setClipRect(box, Qt::IntersectClip);
  // The background lies behind the measured text only, not behind the whole rectangle as in the
  // other TextRect.
  if (Brush.GetStyle() == bsSolid) p->fillRect(bounds, ToQColor(Brush.GetColor()));
  p->setFont(font);
  p->setPen(ToQColor(Font.GetColor()));
  if (format & tfRtlReading) p->setLayoutDirection(Qt::RightToLeft);
  p->drawText(box, flags, s);
  p->restore();
  Changed();
  return bounds.height();
}

// Needs only the font, not a picture. The height is that of one line, whatever the text holds.
TSize TCanvas::TextExtent(const std::string& text) {
  QFontMetrics metrics(QtFont(Font));
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return TSize{metrics.horizontalAdvance(s), metrics.height()};
}

// --- Graphics and blits -----------------------------------------------------

void TCanvas::Draw(int32_t x, int32_t y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(this, TRect{x, y, x + graphic->Width(), y + graphic->Height()});
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(this, rect);
}

// Copies with this canvas's CopyMode; the source's is not looked at.
void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& logicalSource) {
  const QImage& image = source.FState->Image;
  if (image.isNull()) return;
  // Both rectangles are logical: the source's origin places its rectangle on
  // its surface as the destination's places Dest.
  const TRect sourceRect{logicalSource.Left + source.FOrigin.X, logicalSource.Top + source.FOrigin.Y,
                         logicalSource.Right + source.FOrigin.X, logicalSource.Bottom + source.FOrigin.Y};
  if (&source == this) {
    // Reading and writing the same pixels: copy the source part first.
    QRect part =
        QRect(sourceRect.Left, Height() - sourceRect.Bottom, sourceRect.Width(), sourceRect.Height()) &
        image.rect();
    // Part is in image rows: with a height of 100, source rows 10 to 30 begin at 100 - 30 = 70.
    // The lines below turn the part that lies within the picture back to top-down.
    if (part.isEmpty()) return;
    QImage copy = image.copy(part);
    int32_t top = Height() - (part.top() + part.height());
    TRect clipped{part.left(), top, part.left() + part.width(), top + part.height()};
    // Keep the destination's scale for the clipped part.
    double sx = double(dest.Width()) / sourceRect.Width(), sy = double(dest.Height()) / sourceRect.Height();
    // A source from -10 to 10 drawn 40 wide has a scale of 2. Its left half is outside, so the
    // rest begins 20 pixels into the destination and is 20 wide.
    QRect d(dest.Left + int32_t(std::lround((clipped.Left - sourceRect.Left) * sx)),
            dest.Top + int32_t(std::lround((clipped.Top - sourceRect.Top) * sy)),
            int32_t(std::lround(clipped.Width() * sx)), int32_t(std::lround(clipped.Height() * sy)));
    TCanvasAccess::DrawBottomUpImage(*this, d, copy, QRect(0, 0, copy.width(), copy.height()), false);
    return;
  }
  TCanvasAccess::DrawBottomUpImage(*this, ToQRect(dest), image, ToQRect(sourceRect), false);
}

void TCanvas::DrawSurface(const TRect& dest, const TSurface& source, const TRect& sourceRect, bool smooth) {
  if (!source.Bits || source.Width <= 0 || source.Height <= 0) return;
  TCanvasAccess::DrawBottomUpImage(*this, ToQRect(dest), WrapSurfaceBottomUp(source), ToQRect(sourceRect),
                                   smooth);
}

void TCanvas::DrawRows(const TRect& dest, const TDIBRows& source, const TRect& sourceRect, bool smooth) {
  QImage image = WrapRowsBottomUp(source);
  if (image.isNull()) return;
  TCanvasAccess::DrawBottomUpImage(*this, ToQRect(dest), image, ToQRect(sourceRect), smooth);
}

// Wraps the rows as an image without copying them, so they must outlive it. Rows that cannot be
// described give a null image, which callers test for.
QImage WrapRowsBottomUp(const TDIBRows& rows) {
  if (!rows.Bits || rows.Width <= 0 || rows.Height <= 0) return QImage();
  // The bytes a row needs, rounded up: 10 pixels of 1 bit take 2 bytes, 10 of 24 bits take 30. A
  // smaller stride would let Qt read past the rows, and a negative one is refused by the same
  // test.
  const int64_t minimum = (int64_t(rows.Width) * rows.BitCount + 7) / 8;
  if (rows.Stride < minimum) return QImage();
  switch (rows.BitCount) {
    case 32:
      return QImage(rows.Bits, rows.Width, rows.Height, rows.Stride, QImage::Format_ARGB32);
    case 24:
      // Blue comes first in memory, as in the 32-bit format on a little-endian machine, so
      // GetPixel and SetPixel can use the same byte order for both.
      return QImage(rows.Bits, rows.Width, rows.Height, rows.Stride, QImage::Format_BGR888);
    case 8:
    case 1: {
      QImage image(rows.Bits, rows.Width, rows.Height, rows.Stride,
                   rows.BitCount == 8 ? QImage::Format_Indexed8 : QImage::Format_Mono);
      // Every index must have a colour: missing entries are black.
      const int32_t entries = rows.BitCount == 8 ? 256 : 2;
      QList<QRgb> table(entries, qRgb(0, 0, 0));
      // Colours beyond the table's size are ignored.
      for (int32_t i = 0; i < std::min(entries, rows.ColorCount); ++i)
        if (rows.Colors)
          table[i] = qRgb(rows.Colors[i].rgbRed, rows.Colors[i].rgbGreen, rows.Colors[i].rgbBlue);
      image.setColorTable(table);
      return image;
    }
    default:
      return QImage();
  }
}

namespace {

// Exact copy of 32-bit pixels between bottom-up images, nearest pixel when
// scaled: the copy mode that must keep every byte (colour under alpha 0
// included), which the painter's premultiplied path would not. DestRect and
// SourceRect are in top-down coordinates; Clip in destination coordinates.
void CopyPixels32(uint8_t* dstBits, int32_t dstHeight, int32_t dstStride, const QRect& destRect,
                  const uint8_t* srcBits, int32_t srcHeight, int32_t srcStride, const QRect& sourceRect,
                  const QRect& clip) {
  // Only the destination is clipped here. SourceRect must already lie inside the source, since the
  // reads below are not checked.
  QRect target = destRect & clip;
  if (target.isEmpty() || sourceRect.isEmpty()) return;
  const int32_t dw = destRect.width(), dh = destRect.height();
  const int32_t sw = sourceRect.width(), sh = sourceRect.height();
  // At equal size each row is one memory copy, moved by as much as the clip cuts off at the left
  // and top. The two memories must not overlap; CopyRect makes a copy first when a canvas is its
  // own source.
  if (dw == sw && dh == sh) {
    for (int32_t y = target.top(); y <= target.bottom(); ++y) {
      int32_t sy = sourceRect.top() + (y - destRect.top());
      int32_t sx = sourceRect.left() + (target.left() - destRect.left());
      std::memcpy(dstBits + int64_t(dstHeight - 1 - y) * dstStride + int64_t(target.left()) * 4,
                  srcBits + int64_t(srcHeight - 1 - sy) * srcStride + int64_t(sx) * 4,
                  size_t(target.width()) * 4);
    }
    return;
  }
  // The source column for each destination column is worked out once for all rows. Rounding down
  // keeps it inside the source: 2 columns drawn 4 wide give 0, 0, 1, 1, and 4 drawn 2 wide give 0,
  // 2. It counts from destRect, not from the clip, so clipping does not shift the sampling.
  std::vector<int32_t> columns(size_t(target.width()));
  for (int32_t x = target.left(); x <= target.right(); ++x)
    columns[size_t(x - target.left())] = sourceRect.left() + int32_t(int64_t(x - destRect.left()) * sw / dw);
  for (int32_t y = target.top(); y <= target.bottom(); ++y) {
    int32_t sy = sourceRect.top() + int32_t(int64_t(y - destRect.top()) * sh / dh);
    const uint32_t* src =
        reinterpret_cast<const uint32_t*>(srcBits + int64_t(srcHeight - 1 - sy) * srcStride);
    uint32_t* dst =
        reinterpret_cast<uint32_t*>(dstBits + int64_t(dstHeight - 1 - y) * dstStride) + target.left();
    for (int32_t sx : columns) *dst++ = src[sx];
  }
}

// cmSrcCopy takes the default, which replaces the destination including its alpha. The modes that
// ignore the source's colours are dealt with before this is called.
QPainter::CompositionMode CopyComposition(TCopyMode mode) {
  switch (mode) {
    case cmSrcBlend:
      return QPainter::CompositionMode_SourceOver;
    case cmSrcInvert:
      return QPainter::RasterOp_SourceXorDestination;
    case cmSrcAnd:
      return QPainter::RasterOp_SourceAndDestination;
    case cmSrcPaint:
      return QPainter::RasterOp_SourceOrDestination;
    default:
      return QPainter::CompositionMode_Source;
  }
}

}  // namespace

void TCanvasAccess::DrawBottomUpImage(TCanvas& canvas, const QRect& dest, const QImage& image,
                                      const QRect& sourceRect, bool smooth) {
  // The common end of the picture copies. Dest is logical and sourceRect is top-down within the
  // image; negative sizes mirror.
  TCanvas::TState& s = *canvas.FState;
  if (!s.Bits || image.isNull() || dest.width() == 0 || dest.height() == 0) return;
  // Mirroring by negative sizes is done by the painter.
  bool mirrored = dest.width() < 0 || dest.height() < 0 || sourceRect.width() < 0 || sourceRect.height() < 0;
  QRect src = sourceRect.normalized();
  // The origin is added here because neither the direct copy nor device mode applies it.
  QRect d(dest.left() + canvas.FOrigin.X, dest.top() + canvas.FOrigin.Y, dest.width(), dest.height());
  // The part of the source inside the image; the destination shrinks with it.
  QRect inside = src & QRect(0, 0, image.width(), image.height());
  if (inside.isEmpty()) return;
  if (!mirrored && inside != src) {
    // For a source from -10 to 10 and a destination from 0 to 40 the scale is 2 and only 0 to 10
    // is inside, which gives 20 to 40. The edges are rounded rather than the sizes, so
    // neighbouring parts meet without a gap.
    double sx = double(d.width()) / src.width(), sy = double(d.height()) / src.height();
    int32_t l = d.left() + int32_t(std::floor((inside.left() - src.left()) * sx + 0.5));
    int32_t t = d.top() + int32_t(std::floor((inside.top() - src.top()) * sy + 0.5));
    int32_t r = d.left() + int32_t(std::floor((inside.left() + inside.width() - src.left()) * sx + 0.5));
    int32_t b = d.top() + int32_t(std::floor((inside.top() + inside.height() - src.top()) * sy + 0.5));
    d = QRect(l, t, r - l, b - t);
    src = inside;
    if (d.isEmpty()) return;
  }
  const TCopyMode mode = canvas.CopyMode;
  // The direct copy needs 32-bit pixels with alpha on both sides and neither mirroring nor
  // smoothing. Other cases go to the painter.
  const bool exact = mode == cmSrcCopy && !mirrored && !smooth && s.BytesPerPixel == 4 &&
                     image.format() == QImage::Format_ARGB32 && s.Image.format() == QImage::Format_ARGB32;
  if (exact) {
    QRect bounds(0, 0, s.Width, s.Height);
    if (!canvas.FClipped) {
      CopyPixels32(s.Bits, s.Height, s.Stride, d, image.constBits(), image.height(),
                   static_cast<int32_t>(image.bytesPerLine()), src, bounds);
    } else {
      // The rectangles of a region do not overlap, so no pixel is copied twice. The full
      // destination and source are passed each time, which keeps the scaling the same across the
      // clip's parts.
      for (const QRect& clip : s.Clip)
        CopyPixels32(s.Bits, s.Height, s.Stride, d, image.constBits(), image.height(),
                     static_cast<int32_t>(image.bytesPerLine()), src, clip & bounds);
    }
    canvas.Changed();
    return;
  }
  QPainter* p = Begin(s, canvas.FClipped);
  if (!p) return;
  SetMode(s, TCanvas::TState::mDevice, canvas.FOrigin, canvas.AntiAliasing);
  // Set on each blit, since the painter is kept and would hold on to the last choice.
  p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  // These modes depend on the destination alone, yet a source image that overlaps sourceRect is
  // still required to get here.
  if (mode == cmDstInvert || mode == cmBlackness || mode == cmWhiteness) {
    QRect n = d.normalized();
    QRect device(n.left(), s.Height - n.top() - n.height(), n.width(), n.height());
    if (mode == cmDstInvert) {
      // The operation ignores the source, so the fill colour has no effect.
      p->setCompositionMode(QPainter::RasterOp_NotDestination);
      p->fillRect(device, Qt::black);
    } else {
      p->setCompositionMode(QPainter::CompositionMode_Source);
      p->fillRect(device, mode == cmBlackness ? Qt::black : Qt::white);
    }
    canvas.Changed();
    return;
  }
  p->setCompositionMode(CopyComposition(mode));
  // Both pictures are bottom-up: in memory rows the blit is straight; only a
  // negative size mirrors.
  QRectF deviceSource(src.left(), image.height() - src.top() - src.height(), src.width(), src.height());
  QRect n = d.normalized();
  QRectF deviceDest(n.left(), s.Height - n.top() - n.height(), n.width(), n.height());
  // A mirrored source drawn to a mirrored destination comes out straight, so only one of the two
  // counts.
  bool flipX = (dest.width() < 0) != (sourceRect.width() < 0);
  bool flipY = (dest.height() < 0) != (sourceRect.height() < 0);
  if (flipX || flipY) {
    // Mirroring about the centre keeps the rectangle in its place: between 10 and 30 the centre is
    // 20, and 10 and 30 change places.
    QPointF c = deviceDest.center();
    // Qt composes left to right: to the centre, mirror, back.
    p->setTransform(QTransform::fromTranslate(-c.x(), -c.y()) *
                    QTransform::fromScale(flipX ? -1 : 1, flipY ? -1 : 1) *
                    QTransform::fromTranslate(c.x(), c.y()));
    // The painter no longer has the device transform, so the next SetMode must set one again.
    s.Mode = TCanvas::TState::mNone;
  }
  p->drawImage(deviceDest, image, deviceSource);
  canvas.Changed();
}

// --- Pixels -----------------------------------------------------------------

TColor TCanvas::GetPixel(int32_t x, int32_t y) const {
  const TState& s = *FState;
  x += FOrigin.X;
  y += FOrigin.Y;
  // Outside the picture the result is -1. The clip is not looked at, as it limits drawing only.
  if (!s.Bits || x < 0 || y < 0 || x >= s.Width || y >= s.Height) return -1;
  const uint8_t* px = s.Bits + int64_t(s.Height - 1 - y) * s.Stride + int64_t(x) * s.BytesPerPixel;
  return RGBColor(px[2], px[1], px[0]);
}

void TCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
  TState& s = *FState;
  x += FOrigin.X;
  y += FOrigin.Y;
  if (!s.Bits || x < 0 || y < 0 || x >= s.Width || y >= s.Height) return;
  // The clip is in surface coordinates, so it is tested after the origin has been added.
  if (FClipped && !s.Clip.contains(QPoint(x, y))) return;
  uint8_t* px = s.Bits + int64_t(s.Height - 1 - y) * s.Stride + int64_t(x) * s.BytesPerPixel;
  TColor rgb = ColorToRGB(color);
  px[0] = GetBValue(rgb);
  px[1] = GetGValue(rgb);
  px[2] = GetRValue(rgb);
  // A set pixel is opaque; 24-bit pixels have no alpha byte to write.
  if (s.BytesPerPixel == 4) px[3] = 255;
  Changed();
}

// --- Surfaces on screen -----------------------------------------------------

constexpr int32_t BandRows = 16;

// Shows the surface and uses it up: without scaling, its rows are turned over in place and stay
// top-down, so the caller must not go on using the pixels as a bottom-up picture.
void BlitSurfaceOnce(QPainter& painter, const TSurface& surface, const QPoint& target) {
  if (!surface.Bits || surface.Width <= 0 || surface.Height <= 0) return;
  // Under a scale or rotation BlitSurface does the work, and the surface's rows stay as they were.
  if (painter.transform().type() > QTransform::TxTranslate) {
    BlitSurface(painter, surface, QRect(0, 0, surface.Width, surface.Height), target);
    return;
  }
  // The rows top-down in place, then one draw per band of rows: a draw per
  // row costs the painter's set-up each time, some 3,000 times in a start-up's
  // paints. A band stays below the clipped spans (a row per clip rectangle)
  // from which Qt spreads a draw over threads of a pool of its own: the
  // eight threads it would start cost more than a paint's blit.
  const size_t rowBytes = size_t(surface.Width) * 4;
  std::vector<uint8_t> row(rowBytes);
  // Swaps rows from both ends towards the middle. With 5 rows, 0 and 4 then 1 and 3 change places,
  // and row 2 stays.
  for (int32_t top = 0, bottom = surface.Height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = surface.Bits + size_t(top) * rowBytes;
    uint8_t* b = surface.Bits + size_t(bottom) * rowBytes;
    std::memcpy(row.data(), a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, row.data(), rowBytes);
  }
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (int32_t top = 0; top < surface.Height; top += BandRows) {
    // The last band takes what is left: 40 rows give bands of 16, 16 and 8.
    const int32_t rows = std::min(BandRows, surface.Height - top);
    const QImage band(surface.Bits + size_t(top) * rowBytes, surface.Width, rows, qsizetype(rowBytes),
                      QImage::Format_RGB32);
    painter.drawImage(target + QPoint(0, top), band);
  }
  painter.restore();
}

// Shares the surface's memory, so the image is valid only as long as the pixels are. Row 0 of the
// image is the picture's bottom row.
QImage WrapSurfaceBottomUp(const TSurface& surface) {
  if (!surface.Bits || surface.Width <= 0 || surface.Height <= 0) return QImage();
  return QImage(surface.Bits, surface.Width, surface.Height, qsizetype(surface.Width) * 4,
                QImage::Format_ARGB32);
}

// Maps y to height - y, for edge coordinates; applied twice it gives back the original.
QTransform BottomUpTransform(int32_t height) { return QTransform(1, 0, 0, -1, 0, height); }

void BlitSurface(QPainter& painter, const TSurface& surface, const QRect& sourceRect, const QPoint& target) {
  if (!surface.Bits || surface.Width <= 0 || surface.Height <= 0) return;
  QRect src = sourceRect & QRect(0, 0, surface.Width, surface.Height);
  if (src.isEmpty()) return;
  // The alpha byte plays no part on screen: the rows are shown as opaque
  // colours, which is also the painter's fastest path.
  const QImage image(surface.Bits, surface.Width, surface.Height, qsizetype(surface.Width) * 4,
                     QImage::Format_RGB32);
  // If the source rectangle starts outside the surface, the target moves by the part cut off: a
  // left side of -5 becomes 0 and the drawing starts 5 further right.
  const QPoint at = target + (src.topLeft() - sourceRect.topLeft());
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (painter.transform().type() <= QTransform::TxTranslate) {
    // Row by row is a straight copy per row, twice as fast as a flipped
    // transform (which goes through the general scaling path).
    const int32_t bottom = surface.Height - 1 - src.top();
    // With a height of 100 and a part that starts at row 10, the first row drawn is memory row 89,
    // the next 88.
    for (int32_t r = 0; r < src.height(); ++r)
      painter.drawImage(QPoint(at.x(), at.y() + r), image, QRect(src.left(), bottom - r, src.width(), 1));
  } else {
    // Image row r (memory order) is picture row Height - 1 - r: draw the rows
    // of the part upside down at its place.
    QTransform flip(1, 0, 0, -1, at.x(), at.y() + src.height());
    // Combined with the painter's own transform, so its scale or rotation still applies after the
    // flip.
    painter.setTransform(flip, true);
    painter.drawImage(
        QPoint(0, 0), image,
        QRect(src.left(), surface.Height - src.top() - src.height(), src.width(), src.height()));
  }
  painter.restore();
}
