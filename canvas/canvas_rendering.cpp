// The canvas drawing of the picture tools: buffers, client painting, symmetry
// axes and the navigator's thumbnail.
#include "canvas/canvas_rendering.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "brushes/editor.h"
#include "brushes/stroke.h"
#include "canvas/area.h"
#include "canvas/shown_frame.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/geometry.h"
#include "foundation/lookup_tables.h"
#include "foundation/numbers.h"
#include "platform/system.h"
#include "raster/picture_tables.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/window_services.h"

TSkinPictureSource CanvasSkinSource = nullptr;

// ---- Channel tables ----

namespace {

constexpr TChannelTable MakeDarken(int32_t step) {
  TChannelTable t{};
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t curve = 255 - 8160 / (i + 32);
    const int32_t c = (15 * i) >> 4;
    const int32_t shifted = c < step ? 0 : c - step;
    t[size_t(i)] = uint8_t(std::min(curve, shifted));
  }
  return t;
}

constexpr TChannelTable MakeLighten(int32_t step) {
  TChannelTable t{};
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t curve = 32640 / (383 - i);
    const int32_t c = (15 * i + 255) >> 4;
    const int32_t shifted = c > 255 - step ? 255 : c + step;
    t[size_t(i)] = uint8_t(std::max(curve, shifted));
  }
  return t;
}

constexpr TChannelTable MakeMarkDarken() {
  TChannelTable t{};
  for (int32_t i = 0; i < 256; ++i) t[size_t(i)] = uint8_t((i >> 1) < 32 ? 0 : (i >> 1) - 32);
  return t;
}

constexpr TChannelTable MakeMarkLighten() {
  TChannelTable t{};
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t h = (i + 255) >> 1;
    t[size_t(i)] = uint8_t(h > 223 ? 255 : h + 32);
  }
  return t;
}

constexpr TChannelTable GridDarken = MakeDarken(16);
constexpr TChannelTable GridLighten = MakeLighten(16);
constexpr TChannelTable AxisDarken = MakeDarken(32);
constexpr TChannelTable AxisLighten = MakeLighten(32);
constexpr TChannelTable MarkDarken = MakeMarkDarken();
constexpr TChannelTable MarkLighten = MakeMarkLighten();

}  // namespace

const TChannelTable& GridDarkenTable() { return GridDarken; }
const TChannelTable& GridLightenTable() { return GridLighten; }
const TChannelTable& AxisDarkenTable() { return AxisDarken; }
const TChannelTable& AxisLightenTable() { return AxisLighten; }
const TChannelTable& MarkDarkenTable() { return MarkDarken; }
const TChannelTable& MarkLightenTable() { return MarkLighten; }

int32_t PaperBrightness(TColor paperColor) {
  const TBGRA p = ColorToPixel(paperColor, 255);
  const int32_t r = p.R, g = p.G, b = p.B;
  return SqrtTable[(9 * r * r + 9 * g * g + 9 * b * b) / 29];
}

bool IsLightPaper(TColor paperColor) { return PaperBrightness(paperColor) >= 0x8000; }

// ---- Onion skins ----

namespace {

int32_t FrameCountOf(const TImage* image, int32_t phase) {
  if (phase < 0 || phase >= image->GetPhaseCount()) return 0;
  const TPhase* p = image->GetPhase(phase);
  return p ? p->GetFrameCount() : 0;
}

TFramePosition At(int32_t phase, int32_t frame) { return {phase, frame, true}; }

// The frame at a position, nil when there is none.
const TFrame* FrameAt(const TImage* image, TFramePosition pos) {
  if (!pos.Valid || pos.Frame < 0 || pos.Frame >= FrameCountOf(image, pos.Phase)) return nullptr;
  return image->GetPhase(pos.Phase)->GetFrame(pos.Frame);
}

}  // namespace

TFramePosition StepBack(const TImage* image, TFramePosition from) {
  if (!image || !from.Valid) return {};
  const int32_t p = from.Phase, f = from.Frame, n = FrameCountOf(image, p);
  if (f - 1 >= 0) return At(p, f - 1);
  if (n > 1) return image->IsLoop ? At(p, n - 1) : TFramePosition{};
  int32_t prev = p - 1;
  if (prev < 0) {
    if (!image->IsHeading) return {};
    prev = image->GetPhaseCount() - 1;
  }
  // An empty previous phase gives its frame -1: nothing is drawn there, but
  // a second step goes on from it to the phase before.
  return At(prev, FrameCountOf(image, prev) - 1);
}

TFramePosition StepForward(const TImage* image, TFramePosition from) {
  if (!image || !from.Valid) return {};
  const int32_t p = from.Phase, f = from.Frame, n = FrameCountOf(image, p);
  if (f + 1 < n) return At(p, f + 1);
  if (n > 1) return image->IsLoop ? At(p, 0) : TFramePosition{};
  int32_t next = p + 1;
  if (next >= image->GetPhaseCount()) {
    if (!image->IsHeading) return {};
    next = 0;
  }
  return FrameCountOf(image, next) > 0 ? At(next, 0) : TFramePosition{};
}

TOnionFrames GetOnionFrames(const TImage* image, TFramePosition current, uint8_t onionSkins) {
  TOnionFrames out;
  if (!image || !current.Valid || onionSkins == 0) return out;
  const TFramePosition back = StepBack(image, current);
  const TFramePosition prevTwo = (onionSkins & osPrevTwo) ? StepBack(image, back) : TFramePosition{};
  const TFramePosition prev = (onionSkins & osPrev) ? back : TFramePosition{};
  const TFramePosition next = (onionSkins & osNext) ? StepForward(image, current) : TFramePosition{};
  auto add = [&](TFramePosition pos, uint8_t opacity) {
    if (const TFrame* frame = FrameAt(image, pos)) {
      out.Frames[size_t(out.Count)] = frame;
      out.Opacities[size_t(out.Count)] = opacity;
      ++out.Count;
    }
  };
  if (prevTwo.Valid && !(prevTwo == prev) && !(prevTwo == current) && !(prevTwo == next))
    add(prevTwo, PrevTwoOpacity);
  if (prev.Valid && !(prev == current)) add(prev, PrevOpacity);
  if (next.Valid && !(next == prev) && !(next == current)) add(next, NextOpacity);
  return out;
}

// ---- Buffers ----

namespace {

bool ImagesUpdating() { return !Images || Images->Changes->GetUpdating(); }

// The paper of the frame the area painted last: its grid and marks keep
// their shade while the documents change.
bool ShownPaperIsLight = true;

// The frame shown with its position in its image; nil when there is none.
const TFrame* ShownFrameAt(const TImage*& image, TFramePosition& pos) {
  image = nullptr;
  pos = {};
  const TFrame* frame = ShownFrame();
  if (!frame) return nullptr;
  const TPhase* phase = frame->Owner;
  if (phase && phase->Owner) {
    image = phase->Owner;
    pos = At(phase->Index, frame->Index);
  }
  return frame;
}

TRGBA Opaque(TRGBA c) {
  c.A = 255;
  return c;
}

}  // namespace

void ComposePictureBackground() {
  if (!Area || ImagesUpdating()) return;
  const TImage* image;
  TFramePosition pos;
  const TFrame* frame = ShownFrameAt(image, pos);
  if (!frame) return;
  TPixels* bg = Area->BackgroundPixels.get();
  bg->Fill(PixelToRGBA(ColorToPixel(frame->PaperColor, 255)));
  if (const TPixels* paper = frame->PaperPicture.get(); paper && !paper->GetEmpty())
    bg->DrawOver((bg->Width - paper->Width) / 2, (bg->Height - paper->Height) / 2, paper);
  const TOnionFrames onions = GetOnionFrames(image, pos, Area->OnionSkins);
  for (int32_t i = 0; i < onions.Count; ++i) {
    const TFrame* onion = onions.Frames[size_t(i)];
    if (!onion->Picture || onion->Picture->GetEmpty()) continue;
    bg->DrawOverOpacity(frame->HotSpot.X - onion->HotSpot.X, frame->HotSpot.Y - onion->HotSpot.Y,
                        onion->Picture.get(), onions.Opacities[size_t(i)]);
  }
}

void ComposePictureDisplay() {
  if (!Area) return;
  TPixels* display = Area->DisplayPixels.get();
  display->CopyFrom(0, 0, Area->BackgroundPixels.get());
  display->Blend(0, 0, Area->Pixels.get());
}

// ---- Client painting ----

namespace {

// The face fill of the margins with the skin laid over, limited to Band.
void FillFace(TPixels* pixels, const TRect& band) {
  const TRect saved = pixels->ClipRect;
  const TRect limit = IntersectRects(saved, OffsetRectByPoint(band, pixels->Origin));
  if (IsEmptyRect(limit)) return;
  pixels->ClipRect = limit;
  pixels->Fill(Opaque(SystemScheme.Face));
  if (const TPixels* skin = CanvasSkinSource ? CanvasSkinSource() : nullptr; skin && !skin->GetEmpty()) {
    const TPoint o = GetClientOriginInForm(Area);
    pixels->BlendTiled(-o.X - Area->ScrollX, -o.Y - Area->ScrollY, skin);
  }
  pixels->ClipRect = saved;
}

// Fills the band between Outer and Hole with the face and skin.
void FillFaceAround(TPixels* pixels, const TRect& outer, const TRect& hole) {
  FillFace(pixels, {outer.Left, outer.Top, outer.Right, hole.Top});
  FillFace(pixels, {outer.Left, hole.Bottom, outer.Right, outer.Bottom});
  FillFace(pixels, {outer.Left, hole.Top, hole.Left, hole.Bottom});
  FillFace(pixels, {hole.Right, hole.Top, outer.Right, hole.Bottom});
}

// Blue, green and red of a pixel through a channel table, alpha kept.
inline void MapChannels(TBGRA* d, const uint8_t* table) {
  d->B = table[d->B];
  d->G = table[d->G];
  d->R = table[d->R];
}

// Vertical lines laid over every row of the stretch: buffer columns (stored
// coordinates) and the table they are mapped through.
struct TColumnLines {
  const int32_t* Columns = nullptr;
  int32_t Count = 0;
  const uint8_t* Table = nullptr;
};

// Nearest-pixel stretch of Source into the client rectangle Dest, written
// only inside Part (client coordinates, within Dest) and the clip rectangle,
// with the column lines mapped on each row. A row that repeats the source row
// of the one above is copied whole from it (lines included); enlarged rows are
// written as runs of one source pixel, planned once per paint.
void StretchNearestInto(TPixels* pixels, const TRect& dest, const TRect& part, const TPixels* source,
                        const TColumnLines& lines) {
  const TRect c = IntersectRects(IntersectRects(part, dest),
                                 OffsetRectByPoint(pixels->ClipRect, {-pixels->Origin.X, -pixels->Origin.Y}));
  if (IsEmptyRect(c) || source->GetEmpty()) return;
  const int64_t sw = source->Width, sh = source->Height, dw = dest.Width(), dh = dest.Height();
  const int32_t cols = c.Width();
  const size_t rowBytes = size_t(cols) * 4;
  const int32_t firstColumn = int32_t(int64_t(c.Left - dest.Left) * sw / dw);
  struct TRun {
    int32_t Source, Count;
  };
  static thread_local std::vector<TRun> runs;
  static thread_local std::vector<int32_t> columns;
  const bool same = sw == dw, enlarge = sw < dw;
  if (enlarge) {
    runs.clear();
    for (int32_t o = 0; o < cols; ++o) {
      const int32_t s = int32_t(int64_t(c.Left - dest.Left + o) * sw / dw);
      if (!runs.empty() && runs.back().Source == s)
        ++runs.back().Count;
      else
        runs.push_back({s, 1});
    }
  } else if (!same) {
    columns.resize(size_t(cols));
    for (int32_t o = 0; o < cols; ++o)
      columns[size_t(o)] = int32_t(int64_t(c.Left - dest.Left + o) * sw / dw);
  }
  int32_t lastSourceRow = -1;
  const uint8_t* lastRow = nullptr;
  for (int32_t y = c.Top; y < c.Bottom; ++y) {
    const int32_t sy = int32_t(int64_t(y - dest.Top) * sh / dh);
    TBGRA* rowStart = pixels->PixelAt(0, y + pixels->Origin.Y);
    auto* out = reinterpret_cast<uint32_t*>(rowStart + c.Left + pixels->Origin.X);
    if (sy == lastSourceRow) {
      std::memcpy(out, lastRow, rowBytes);
      continue;
    }
    const auto* in = reinterpret_cast<const uint32_t*>(source->ScanLine(sy));
    if (same) {
      std::memcpy(out, in + firstColumn, rowBytes);
    } else if (enlarge) {
      uint32_t* o = out;
      for (const TRun& run : runs) {
        const uint32_t v = in[run.Source];
        for (uint32_t* e = o + run.Count; o != e; ++o) *o = v;
      }
    } else {
      const int32_t* col = columns.data();
      for (int32_t o = 0; o < cols; ++o) out[o] = in[col[o]];
    }
    for (int32_t k = 0; k < lines.Count; ++k) MapChannels(rowStart + lines.Columns[k], lines.Table);
    lastSourceRow = sy;
    lastRow = reinterpret_cast<const uint8_t*>(out);
  }
}

// Maps the colour channels of one client pixel through Table when it lies in the clip.
inline void MapPixel(TPixels* pixels, int32_t x, int32_t y, const uint8_t* table) {
  x += pixels->Origin.X;
  y += pixels->Origin.Y;
  const TRect& clip = pixels->ClipRect;
  if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) return;
  MapChannels(pixels->PixelAt(x, y), table);
}

// Maps Count pixels from D through Table; runs of equal pixels look up once.
void MapRow(TBGRA* d, int32_t count, const uint8_t* table) {
  uint32_t lastIn = 0, lastOut = 0;
  bool any = false;
  auto* p = reinterpret_cast<uint32_t*>(d);
  for (uint32_t* e = p + count; p != e; ++p) {
    if (!any || *p != lastIn) {
      lastIn = *p;
      TBGRA q = TBGRA::FromValue(lastIn);
      MapChannels(&q, table);
      lastOut = q.Value();
      any = true;
    }
    *p = lastOut;
  }
}

// The picture part of the client painting: the zoomed display buffer with
// the grid and the marks on transparent pixels. C is the repainted client
// rectangle, V the picture pixels under it.
void PaintZoomedPicture(TPixels* pixels, const TRect& c, const TRect& v, bool lightPaper) {
  TArea* a = Area;
  const TRect& ir = a->ImageRect;
  const int32_t w = a->Geometry.ImageWidth, h = a->Geometry.ImageHeight;
  const int32_t zw = a->Geometry.ZoomedWidth, zh = a->Geometry.ZoomedHeight;
  const bool marksZoom = a->Zoom >= 400 && w > 0 && h > 0;
  const bool grid = a->IsGrid && marksZoom, marks = a->IsTransparent && marksZoom;
  const bool light = (grid || marks) && lightPaper;
  static thread_local std::vector<int32_t> xs, ys;
  // The grid's column lines: the left edge of each picture column under C,
  // in stored coordinates, inside the stretched part.
  const TRect g = IntersectRects(OffsetRectByPoint(IntersectRects(c, ir), pixels->Origin), pixels->ClipRect);
  TColumnLines lines;
  const uint8_t* gridTable = (light ? GridDarken : GridLighten).data();
  if (grid && !IsEmptyRect(g)) {
    xs.resize(size_t(v.Width()));
    int32_t n = 0;
    for (int32_t j = v.Left; j < v.Right; ++j) {
      const int32_t x = MulDiv64(j, zw, w) + ir.Left + pixels->Origin.X;
      if (x >= g.Left && x < g.Right) xs[size_t(n++)] = x;
    }
    lines = {xs.data(), n, gridTable};
  }
  StretchNearestInto(pixels, ir, c, a->DisplayPixels.get(), lines);
  if (grid && !IsEmptyRect(g)) {
    // The row lines over the whole width (crossings are mapped twice).
    for (int32_t i = v.Top; i < v.Bottom; ++i) {
      const int32_t y = MulDiv64(i, zh, h) + ir.Top + pixels->Origin.Y;
      if (y >= g.Top && y < g.Bottom) MapRow(pixels->PixelAt(g.Left, y), g.Width(), gridTable);
    }
  }
  if (marks) {
    const uint8_t* table = (light ? MarkDarken : MarkLighten).data();
    xs.resize(size_t(v.Width()));
    ys.resize(size_t(v.Height()));
    for (int32_t j = v.Left; j < v.Right; ++j)
      xs[size_t(j - v.Left)] = int32_t((int64_t(j) * zw + zw / 2) / w) + ir.Left;
    for (int32_t i = v.Top; i < v.Bottom; ++i)
      ys[size_t(i - v.Top)] = int32_t((int64_t(i) * zh + zh / 2) / h) + ir.Top;
    const bool block = a->Zoom >= 1200;
    const TPixels* picture = a->Pixels.get();
    for (int32_t i = v.Top; i < v.Bottom; ++i) {
      const TBGRA* row = picture->PixelAt(v.Left, i);
      const int32_t y = ys[size_t(i - v.Top)];
      for (int32_t j = v.Left; j < v.Right; ++j, ++row) {
        if (row->A != 0) continue;
        const int32_t x = xs[size_t(j - v.Left)];
        MapPixel(pixels, x, y, table);
        if (block) {
          MapPixel(pixels, x + 1, y, table);
          MapPixel(pixels, x, y + 1, table);
          MapPixel(pixels, x + 1, y + 1, table);
        }
      }
    }
  }
}

}  // namespace

void PaintPicture(TPixels* pixels) {
  if (!pixels || pixels->GetEmpty() || !Area) return;
  TArea* a = Area;
  const TPoint o = pixels->Origin;
  const TRect b = OffsetRectByPoint(pixels->Bounds, {-o.X, -o.Y});
  const TRect c = OffsetRectByPoint(pixels->ClipRect, {-o.X, -o.Y});
  const TImage* image;
  TFramePosition pos;
  const TFrame* frame = ImagesUpdating() ? nullptr : ShownFrameAt(image, pos);
  const TRect& ir = a->ImageRect;
  // While the documents change (a long load with its progress dialog up)
  // they are not read: the area shows the picture its own buffers still
  // hold and paints afresh once the change is over, rather than blank.
  const bool updating = Images && Images->Changes->GetUpdating();
  if (updating) a->NeedsRepaint = true;
  if ((!frame && (!updating || a->Pixels->GetEmpty())) || IsEmptyRect(ir)) {
    FillFace(pixels, b);
    return;
  }
  if (frame) ShownPaperIsLight = IsLightPaper(frame->PaperColor);
  if (!IsRectInRect(ir, c)) {
    const TRect f = InflateRectXY(ir, 1, 1);
    pixels->FillRectAround(f, ir, TRGBA{0, 0, 0, 255});
    FillFaceAround(pixels, b, f);
    uint8_t level = 96;
    for (int32_t i = 0; i < 4; ++i) {
      pixels->ShadeRect({ir.Right + i + 1, ir.Top + i, ir.Right + i + 2, ir.Bottom + i + 1}, level);
      pixels->ShadeRect({ir.Left + i, ir.Bottom + i + 1, ir.Right + i + 2, ir.Bottom + i + 2}, level);
      level = MultiplyTable[128][level];
    }
  }
  const TRect v = IntersectRects(a->ClientToImageRectOuter(c), a->Pixels->Bounds);
  const TRect r = IntersectRects(a->ImageToClientRectOuter(v), c);
  if (IsEmptyRect(v) || IsEmptyRect(r)) return;
  PaintZoomedPicture(pixels, c, v, ShownPaperIsLight);
}

void PaintSymmetryAxes(TPixels* pixels) { PaintSymmetryAxesWith(pixels, AxisDarken, AxisLighten); }

void PaintSymmetryAxesWith(TPixels* pixels, const TChannelTable& darken, const TChannelTable& lighten) {
  if (!pixels || !Area || !Editor || !Editor->IsSymmetry || ImagesUpdating() || !Images->CurrentFrame) return;
  TArea* a = Area;
  const TRect& ir = a->ImageRect;
  if (IsEmptyRect(ir)) return;
  const TEditorSymmetry* s = Editor->Symmetry.get();
  if (a->Pixels->GetEmpty()) return;
  // Where the painting mirrors: the centre of pixel AxisPix / 2 (the stroke's
  // axes, fractions of the size minus one), in half pixels from the picture's edge.
  int32_t axisXPix = 0, axisYPix = 0;
  GetSymmetryAxes(*s, *a->Pixels, axisXPix, axisYPix);
  const int32_t wx = axisXPix + 1, hy = axisYPix + 1;
  const int32_t ax = MulDiv64(wx, a->Zoom, 200) + ir.Left, ay = MulDiv64(hy, a->Zoom, 200) + ir.Top;
  const int32_t t = a->Zoom >= 1200 ? 2 : 1;
  const uint8_t* table = (IsLightPaper(Images->CurrentFrame->PaperColor) ? darken : lighten).data();
  if (s->IsHorz) pixels->MapChannels({ir.Left, ay, ir.Right, ay + t}, table);
  if (s->IsVert) pixels->MapChannels({ax, ir.Top, ax + t, ir.Bottom}, table);
}

void PaintPictureThumbnail(TPixels* pixels, const TRect& rect) {
  if (!pixels) return;
  const TFrame* frame = ShownFrame();
  if (pixels->GetEmpty() || IsEmptyRect(rect) || !frame) {
    pixels->Clear();
    return;
  }
  const TPoint o = pixels->Origin;
  pixels->FillRectAround(OffsetRectByPoint(pixels->Bounds, {-o.X, -o.Y}), rect, TRGBA{});
  pixels->FillRect(rect, PixelToRGBA(ColorToPixel(frame->PaperColor, 255)));
  const TRect v =
      OffsetRectByPoint(IntersectRects(pixels->ClipRect, OffsetRectByPoint(rect, o)), {-o.X, -o.Y});
  if (IsEmptyRect(v)) return;
  TPixels temp(v.Width(), v.Height());
  temp.Origin = {-v.Left, -v.Top};
  auto layer = [&](const TPixels* source) {
    // A layer with no alpha anywhere stretches to none, and blending it
    // changes nothing: a new picture's thumbnail skips the whole stretch.
    if (!source || source->GetEmpty() || !source->AnyAlpha()) return;
    temp.Clear();
    temp.StretchDraw(rect, source, true);
    pixels->Blend(v.Left, v.Top, &temp);
  };
  layer(frame->PaperPicture.get());
  layer(frame->Picture.get());
}
