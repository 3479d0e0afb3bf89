// The painting of the phase control: the list of an ordinary image and the
// ring of a heading image with its sectors, zero arrow, separators,
// zero-angle box, drop bar, drop span and preview thumbnail.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/organizer_support.h"
#include "controls/phase_box.h"
#include "controls/strip_inline_edit.h"
#include "document/document_list.h"
#include "document/image_defaults.h"
#include "foundation/geometry.h"
#include "foundation/rgba_colors.h"
#include "foundation/texts/txt_consts.h"
#include "platform/colors.h"
#include "platform/system.h"
#include "raster/display_pixels.h"
#include "raster/rasters.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"

namespace {

constexpr double DegreesToRadians = M_PI / 180.0;

TRGBA Opaque(TColor color) { return ColorToRGBA(color, 255); }

// The point at Radius on the direction of Degrees around Center.
TPoint PolarPoint(TPoint center, double degrees, double radius) {
  const double a = degrees * DegreesToRadians;
  return TPoint{center.X + RoundInt(std::sin(a) * radius), center.Y - RoundInt(std::cos(a) * radius)};
}

// The circle of Radius around Center as raster points, clockwise from the top.
TRaster Circle(TPoint center, int32_t radius) {
  TRaster r;
  RasterEllipse(center.X - radius, center.Y - radius, center.X + radius, center.Y + radius, r);
  return r;
}

// The raster point whose direction from Center best matches (DX, DY): each
// direction scaled by its own |x| + |y|, the smallest |x| + |y| of the
// difference winning, ties to the first point.
int32_t PointOnDirection(const TRaster& raster, TPoint center, double dx, double dy) {
  const double s = std::fabs(dx) + std::fabs(dy);
  if (s == 0 || raster.Count == 0) return 0;
  dx /= s, dy /= s;
  int32_t best = 0;
  double bestDistance = 1e9;
  for (int32_t i = 0; i < raster.Count; ++i) {
    const double px = raster.Points[size_t(i)].X / 65536.0 - (center.X + 0.5);
    const double py = raster.Points[size_t(i)].Y / 65536.0 - (center.Y + 0.5);
    const double ps = std::fabs(px) + std::fabs(py);
    if (ps == 0) continue;
    const double d = std::fabs(px / ps - dx) + std::fabs(py / ps - dy);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

// The points from index From to index To going forward (or backward),
// wrapping past the raster's end.
void AppendArc(const TRaster& raster, int32_t from, int32_t to, bool forward, TRaster& out) {
  if (raster.Count == 0) return;
  // The storage may run past Count; the arc goes right after the valid points.
  out.Points.resize(size_t(out.Count));
  int32_t k = from;
  for (int32_t guard = 0; guard <= raster.Count; ++guard) {
    out.Points.push_back(raster.Points[size_t(k)]);
    ++out.Count;
    if (k == to) break;
    k = forward ? (k + 1) % raster.Count : (k + raster.Count - 1) % raster.Count;
  }
}

// Appends the pixels of the line from the last point of Out to the pixel
// of point To, ends excluded, so that the outline stays dense.
void AppendJoin(TRaster& out, TPoint to) {
  if (out.Count == 0) return;
  const TPoint from = out.Points[size_t(out.Count - 1)];
  TRaster line;
  RasterLine(from.X >> 16, from.Y >> 16, to.X >> 16, to.Y >> 16, line);
  AppendRaster(line, 1, line.Count - 2, out);
}

// The outline of the ring sector between the inner and outer rasters that
// runs clockwise from the direction Start to the direction Stop (degrees),
// less than the whole ring; the arcs are joined by lines.
TRaster RingSector(const TRaster& inner, const TRaster& outer, TPoint center, int32_t outerRadius,
                   double start, double stop) {
  TRaster out;
  if (inner.Count == 0 || outer.Count == 0) return out;
  auto index = [&](const TRaster& r, double degrees) {
    const TPoint p = PolarPoint(TPoint{0, 0}, degrees, outerRadius);
    return PointOnDirection(r, center, p.X, p.Y);
  };
  const int32_t innerFrom = index(inner, start), innerTo = index(inner, stop);
  const int32_t outerFrom = index(outer, stop), outerTo = index(outer, start);
  AppendArc(inner, innerFrom, innerTo, true, out);
  AppendJoin(out, outer.Points[size_t(outerFrom)]);
  AppendArc(outer, outerFrom, outerTo, false, out);
  AppendJoin(out, inner.Points[size_t(innerFrom)]);
  return out;
}

// A quadrilateral on the direction Degrees from radius R1 to R2, reaching
// Half pixels either side of the line.
void FillBar(TPixels* pixels, TPoint center, double degrees, double r1, double r2, double half, TRGBA color) {
  const double a = degrees * DegreesToRadians;
  const double ux = std::sin(a), uy = -std::cos(a), nx = -uy, ny = ux;
  auto at = [&](double r, double side) {
    return TPoint{center.X + RoundInt(ux * r + nx * side), center.Y + RoundInt(uy * r + ny * side)};
  };
  const TPoint q[4] = {at(r1, -half), at(r2, -half), at(r2, half), at(r1, half)};
  pixels->FillPolygon(4, q, color, true);
}

}  // namespace

void TPhaseBox::PaintList(TPixels* pixels) {
  const TPoint origin = pixels->Origin;
  pixels->Origin = TPoint{origin.X + Offset.X, origin.Y + Offset.Y};
  const TRGBA bg = Opaque(Color());
  const TRGBA font = Opaque(Font()->GetColor());
  const bool focusInside = ContainsFocus();
  const TRGBA frameColor = BlendRGBA(bg, font, 32);
  const TRGBA fill = focusInside ? Opaque(clHighlight) : BlendRGBA(bg, Opaque(clHighlight), 32);
  const TColor selectedText = focusInside ? clHighlightText : Font()->GetColor();
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  auto* display = dynamic_cast<TDisplayPixels*>(pixels);
  const TRect clip = SubtractPointFromRect(pixels->ClipRect, pixels->Origin);
  const int32_t textX = ImageDefaults.PhaseThumbnailWidth + 18;
  TRect selectedUnion{};
  for (int32_t i = 0; i < int32_t(Items.size()); ++i) {
    const TPhaseBoxItem& item = Items[size_t(i)];
    const bool selected = IsPhaseSelected(i);
    if (selected) selectedUnion = UnionRects(selectedUnion, item.Rect);
    if (!RectsOverlap(item.Rect, clip)) continue;
    pixels->FrameRect(item.ThumbFrameRect, frameColor);
    const int32_t ty = (item.Rect.Top + item.Rect.Bottom - item.TextHeight) / 2;
    if (selected) {
      pixels->FillRectAround(item.Rect, item.ThumbFrameRect, fill);
      if (display) display->TextOut(item.Rect.Left + textX, ty, item.Text, attr, selectedText);
    } else if (display) {
      display->TextOut(item.Rect.Left + textX, ty, item.Text, attr, Font()->GetColor());
    }
    if (TPixels* thumb = item.Phase->GetThumbnail())
      pixels->CopyFrom(item.ThumbRect.Left, item.ThumbRect.Top, thumb);
  }
  if (!focusInside && !IsEmptyRect(selectedUnion))
    pixels->FrameRectApply(selectedUnion, TRGBA{0, 0, 0, 255}, 32, ShadeOperator);
  if (State == 3) PaintDropMarker(pixels, DropRect);
  pixels->Origin = origin;
}

void TPhaseBox::PaintRing(TPixels* pixels) {
  const TImage* image = Images->CurrentImage;
  const int32_t n = image->GetPhaseCount();
  const TRangeSelection& s = image->PhaseSelection;
  const TPoint c = Center();
  const TRGBA bg = Opaque(Color());
  const TRGBA font = Opaque(Font()->GetColor());
  const TRGBA line = BlendRGBA(bg, font, 64);
  const bool focusInside = ContainsFocus();
  const TRGBA sectorFill = focusInside ? Opaque(clHighlight) : BlendRGBA(bg, Opaque(clHighlight), 64);
  const double step = 360.0 / n;
  auto boundary = [&](int32_t i) { return Direction(i, n) - step / 2; };
  const bool all = s.Count >= n;

  // 1. The two circles.
  const TRaster inner = Circle(c, R1), outer = Circle(c, R2);
  pixels->DrawRaster(inner, line, true);
  pixels->DrawRaster(outer, line, true);

  // 2. The selected sector.
  if (all) {
    // The whole ring: the outer disc filled, the hole painted back.
    pixels->FillRaster(outer, sectorFill, true);
    pixels->FillRaster(inner, bg, true);
  } else if (s.Count > 0) {
    const TRaster sector = RingSector(inner, outer, c, R2, boundary(s.First), boundary(s.First + s.Count));
    pixels->FillRaster(sector, sectorFill, true);
  }

  // 3. The zero arrow and the separators.
  if (n > 1) {
    const int32_t d = (R2 - R1) / 4;
    const double zero = Direction(0, n);
    const double spread = 0.08 / DegreesToRadians;
    const TPoint arrow[3] = {PolarPoint(c, zero, R2 - d), PolarPoint(c, zero + spread, R1 + d),
                             PolarPoint(c, zero - spread, R1 + d)};
    TRGBA arrowColor;
    if (IsPhaseSelected(0))
      arrowColor = focusInside ? Opaque(clHighlightText) : BlendRGBA(bg, Opaque(clHighlight), 192);
    else
      arrowColor = focusInside ? font : line;
    pixels->FillPolygon(3, arrow, arrowColor, true);
    const int32_t last = s.First + s.Count;  // the boundary after the selection
    for (int32_t i = 0; i < n; ++i) {
      const bool edge = s.Count > 0 && (i == s.First % n || i == last % n);
      if (edge && !all) continue;
      const bool between = all || (IsPhaseSelected(i) && IsPhaseSelected((i + n - 1) % n));
      const TPoint a = PolarPoint(c, boundary(i), R1 + 1), b = PolarPoint(c, boundary(i), R2 - 1);
      pixels->DrawLine(a.X, a.Y, b.X, b.Y, between ? bg : line, true);
    }
  }

  // 4. The zero-angle caption and box.
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  auto* display = dynamic_cast<TDisplayPixels*>(pixels);
  if (display) {
    TRect r;
    GetTextRect(txtZeroAngleCaption, attr, trDevice, r);
    display->TextOut((ZeroAngleRect.Left + ZeroAngleRect.Right - r.Width() + 1) / 2,
                     ZeroAngleRect.Top - r.Height() - 1, txtZeroAngleCaption, attr,
                     BlendColors(Color(), Font()->GetColor(), 160));
  }
  if (!IsEditing) {
    pixels->FillRect(ZeroAngleRect, BlendRGBA(bg, font, 16));
    if (display)
      display->TextOut((ZeroAngleRect.Left + ZeroAngleRect.Right - ZeroAngleTextWidth + 1) / 2,
                       (ZeroAngleRect.Top + ZeroAngleRect.Bottom - ZeroAngleTextHeight + 1) / 2,
                       ZeroAngleText, attr, Font()->GetColor());
  } else {
    PaintStripEditOutline(pixels, ZeroAngleRect, Edit->Color(), bg);
  }

  // 5. While dragging: the drop bar, the span the phases would take and a
  // preview of the phase there.
  if (State != 3 || DropIndex < 0 || n < 2) return;
  FillBar(pixels, c, boundary(DropIndex), R1 - 3, R2 + 3, 2, TRGBA{255, 255, 255, 255});
  FillBar(pixels, c, boundary(DropIndex), R1 - 2, R2 + 2, 1, TRGBA{0, 0, 0, 255});
  if (s.Count > 0 && s.Count < n) {
    const TRaster in3 = Circle(c, R3), out4 = Circle(c, R4);
    const TRaster span = RingSector(in3, out4, c, R4, boundary(DropIndex), boundary(DropIndex + s.Count));
    pixels->FillRaster(span, BlendRGBA(bg, Opaque(clHighlight), 64), true);
  }
  const TPhase* phase = DropIndex < n ? image->GetPhase(DropIndex) : nullptr;
  if (!phase || phase->GetFrameCount() == 0) return;
  TPixels* thumb = phase->Frames[0]->GetThumbnail();
  const int32_t side = RoundInt(std::sqrt(2.0) * R1);
  if (!thumb || thumb->GetEmpty() || side <= 0) return;
  TPixels square(side, side);
  square.Clear();
  int32_t w = 0, h = 0;
  ShrinkSize(thumb->Width, thumb->Height, side, side, w, h);
  w = std::max(w, 1), h = std::max(h, 1);
  square.StretchDraw(MakeBounds((side - w) / 2, (side - h) / 2, w, h), thumb, true);
  square.FlattenRect(square.Bounds, clWhite);
  const int32_t left = c.X - side / 2, top = c.Y - side / 2;
  pixels->CopyFrom(left, top, &square);
  pixels->FrameRect(MakeBounds(left - 1, top - 1, side + 2, side + 2), TRGBA{0, 0, 0, 255});
}
