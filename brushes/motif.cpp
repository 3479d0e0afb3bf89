#include "brushes/motif.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "brushes/editor.h"
#include "brushes/paper_texture.h"
#include "foundation/changes.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "raster/pixels.h"

namespace {

constexpr int32_t PreviewSize = 64;

// Floor division for a positive divisor.
int32_t FloorDiv2(int32_t i) { return i >= 0 ? i / 2 : -((1 - i) / 2); }

// Offsets of the two tiles of each row (or, transposed, column) inside the
// repeat. Size[a][b]: a is the index compared (row for widths), b the tile
// within it; Out follows the same indexing.
void LayoutAxis(const int32_t size[2][2], int32_t repeat, int32_t out[2][2]) {
  if (size[1][0] == size[0][0] && size[1][1] == size[0][1]) {
    out[0][0] = out[1][0] = 0;
    out[0][1] = size[0][0];
    out[1][1] = size[1][0];
  } else if (size[1][0] == size[0][0]) {
    int32_t m = std::max(size[0][1], size[1][1]);
    out[0][0] = out[1][0] = 0;
    out[0][1] = (m - size[0][1]) / 2 + size[0][0];
    out[1][1] = (m - size[1][1]) / 2 + size[1][0];
  } else if (size[1][1] == size[0][1]) {
    int32_t m = std::max(size[0][0], size[1][0]);
    out[0][0] = (m - size[0][0]) / 2;
    out[1][0] = (m - size[1][0]) / 2;
    out[0][1] = out[1][1] = m;
  } else {
    for (int r = 0; r < 2; ++r) {
      out[r][0] = (repeat - size[r][0] - size[r][1]) / 4;
      out[r][1] = repeat - out[r][0] - size[r][1];
    }
  }
}

}  // namespace

TMotifRepeat LayoutMotifRepeat(const int32_t w[2][2], const int32_t h[2][2]) {
  TMotifRepeat repeat;
  repeat.RW = std::max(w[0][0] + w[0][1], w[1][0] + w[1][1]);
  repeat.RH = std::max(h[0][0] + h[1][0], h[0][1] + h[1][1]);
  LayoutAxis(w, repeat.RW, repeat.X);
  // Vertically the roles of rows and columns swap: transpose in and out.
  int32_t ht[2][2] = {{h[0][0], h[1][0]}, {h[0][1], h[1][1]}};
  int32_t yt[2][2];
  LayoutAxis(ht, repeat.RH, yt);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) repeat.Y[r][c] = yt[c][r];
  return repeat;
}

// ---- The tiling's layout ----

namespace {

// Tile indices i (columns) and j (rows), both ends included.
struct TTileIndexRange {
  int32_t I0 = 0, I1 = -1, J0 = 0, J1 = -1;
  TTileIndexRange Within(const TTileIndexRange& other) const {
    return TTileIndexRange{std::max(I0, other.I0), std::min(I1, other.I1), std::max(J0, other.J0),
                           std::min(J1, other.J1)};
  }
};

// Where the tiles of the motif go around a centre point, with the four
// variants made from the picture with the current settings.
class TMotifLayout {
 public:
  // How far the tile index range is widened around a drawn rectangle.
  static constexpr TPoint DrawWiden{3, 3};

  TMotifLayout(const TEditorMotif& motif, const TPixels& picture, int32_t centreX, int32_t centreY);

  // The tile indices around Clip: the sheared grid x = x0 + i * a + j * ox,
  // y = y0 + i * oy + j * b inverted at the corners of Clip, widened by
  // Widen for the tiles' own extent.
  TTileIndexRange IndexRange(const TRect& clip, TPoint widen) const;
  // Composites every tile of Range that meets Clip, row by row.
  void Draw(TPixels& target, const TRect& clip, const TTileIndexRange& range) const;

  // The widening that is sure to hold every tile meeting a rectangle, and
  // whether the grid inverted is the grid drawn (not when the shear had to
  // be dropped from a singular grid).
  TPoint Reach{};
  bool IsReachExact = true;

 private:
  std::unique_ptr<TPixels> Variants[2][2];
  int32_t W[2][2] = {}, H[2][2] = {};
  TMotifRepeat Repeat;
  int32_t Sx = 0, Sy = 0, Ox = 0, Oy = 0, X0 = 0, Y0 = 0;
  double A = 0, B = 0, ShearX = 0, ShearY = 0, Det = 0;
};

TMotifLayout::TMotifLayout(const TEditorMotif& motif, const TPixels& picture, int32_t centreX,
                           int32_t centreY) {
  const int32_t pw = picture.Width, ph = picture.Height;

  // 1. The four variants.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      const TEditorMotifItem& item = *motif.Items[r][c];
      W[r][c] = item.IsRotate ? ph : pw;
      H[r][c] = item.IsRotate ? pw : ph;
      auto variant = std::make_unique<TPixels>(W[r][c], H[r][c]);
      variant->CopyOriented(0, 0, &picture, item.IsFlipHorz, item.IsFlipVert, item.IsRotate);
      if (motif.IsColorize) variant->Colorize(variant->Bounds, RGBAToColor(Editor->Color));
      Variants[r][c] = std::move(variant);
    }

  // 2.-3. The repeat and the variants' places in it.
  Repeat = LayoutMotifRepeat(W, H);
  const int32_t rw = Repeat.RW, rh = Repeat.RH;

  // 4. Spacing and shear.
  Sx = motif.SpaceHorzIsPercent ? MulDiv64(pw, motif.SpaceHorz, 100) : motif.SpaceHorz;
  Sy = motif.SpaceVertIsPercent ? MulDiv64(ph, motif.SpaceVert, 100) : motif.SpaceVert;
  Ox = motif.OffsetHorzIsPercent ? MulDiv64(rw / 2 + Sx, motif.OffsetHorz, 100) : motif.OffsetHorz;
  Oy = motif.OffsetVertIsPercent ? MulDiv64(rh / 2 + Sy, motif.OffsetVert, 100) : motif.OffsetVert;
  Ox %= rw + 2 * Sx;
  Oy %= rh + 2 * Sy;

  // 5. The origin of tile (0, 0).
  X0 = centreX - (Ox / 2 + rw / 2 + Sx / 2);
  Y0 = centreY - (rh / 2 + Sy / 2 + Oy / 2);

  A = (rw + 2.0 * Sx) / 2.0;
  B = (rh + 2.0 * Sy) / 2.0;
  ShearX = Ox;
  ShearY = Oy;
  Det = A * B - ShearX * ShearY;
  if (std::fabs(Det) < 1e-9) {
    ShearX = ShearY = 0;
    Det = A * B;
    IsReachExact = Ox == 0 && Oy == 0;
  }
  // A tile's pixels lie within (-RW / 2 .. RW, -RH / 2 .. RH) of its grid
  // point; inverted, that bounds how far their indices are from the tile's.
  // (A nearly singular grid reaches everywhere: capped, it still covers the canvas.)
  auto reach = [this](double extent) {
    return int32_t(std::ceil(std::min(extent / std::fabs(Det), 1e8))) + 1;
  };
  Reach.X = reach(rw * B + rh * std::fabs(ShearX));
  Reach.Y = reach(rh * A + rw * std::fabs(ShearY));
}

TTileIndexRange TMotifLayout::IndexRange(const TRect& clip, TPoint widen) const {
  double iMin = 1e300, iMax = -1e300, jMin = 1e300, jMax = -1e300;
  const double cornersX[2] = {double(clip.Left), double(clip.Right)};
  const double cornersY[2] = {double(clip.Top), double(clip.Bottom)};
  for (double cx : cornersX)
    for (double cy : cornersY) {
      const double u = cx - X0, v = cy - Y0;
      const double i = (u * B - v * ShearX) / Det, j = (v * A - u * ShearY) / Det;
      iMin = std::min(iMin, i), iMax = std::max(iMax, i);
      jMin = std::min(jMin, j), jMax = std::max(jMax, j);
    }
  return TTileIndexRange{int32_t(std::floor(iMin)) - widen.X, int32_t(std::ceil(iMax)) + widen.X,
                         int32_t(std::floor(jMin)) - widen.Y, int32_t(std::ceil(jMax)) + widen.Y};
}

void TMotifLayout::Draw(TPixels& target, const TRect& clip, const TTileIndexRange& range) const {
  // 6. Every tile in range, composited.
  const int32_t rw = Repeat.RW, rh = Repeat.RH;
  for (int32_t j = range.J0; j <= range.J1; ++j)
    for (int32_t i = range.I0; i <= range.I1; ++i) {
      const int r = j & 1, c = i & 1;
      const int64_t x =
          int64_t(X0) + int64_t(FloorDiv2(i)) * rw + int64_t(i) * Sx + int64_t(j) * Ox + Repeat.X[r][c];
      const int64_t y =
          int64_t(Y0) + int64_t(FloorDiv2(j)) * rh + int64_t(j) * Sy + int64_t(i) * Oy + Repeat.Y[r][c];
      if (x >= clip.Right || y >= clip.Bottom || x + W[r][c] <= clip.Left || y + H[r][c] <= clip.Top)
        continue;
      target.DrawOver(int32_t(x), int32_t(y), Variants[r][c].get());
    }
}

}  // namespace

// ---- TEditorMotifItem ----

void TEditorMotifItem::SetTransform(bool isFlipHorz, bool isFlipVert, bool isRotate) {
  if (IsFlipHorz == isFlipHorz && IsFlipVert == isFlipVert && IsRotate == isRotate) return;
  TUpdateScope scope(*Editor->Changes);
  IsFlipHorz = isFlipHorz;
  IsFlipVert = isFlipVert;
  IsRotate = isRotate;
  Owner->InvalidateTiling();
  Editor->Changes->Changed(edMotif);
}

// ---- TEditorMotif ----

TEditorMotif::TEditorMotif() {
  Editor->Changes->AddChangeHandler(MakeMethod(this, &TEditorMotif::EditorChanged));
  for (auto& row : Items)
    for (auto& item : row) item = std::make_unique<TEditorMotifItem>(this);
}

TEditorMotif::~TEditorMotif() {
  if (Editor) Editor->Changes->RemoveChangeHandler(MakeMethod(this, &TEditorMotif::EditorChanged));
}

// The tiling goes at once: its memory is given back here rather than at the
// next dab, which should not wait for it.
void TEditorMotif::InvalidateTiling() {
  IsTilingValid = false;
  CanvasTiling.Reset();
}

void TEditorMotif::SetFileName(const std::string& value) {
  if (FileName == value) return;
  TUpdateScope scope(*Editor->Changes);
  FileName = value;
  if (!value.empty()) LastFileName = value;
  IsPictureValid = IsPreviewValid = false;
  InvalidateTiling();
  Editor->Changes->Changed(edMotif);
}

void TEditorMotif::SetLastFileName(const std::string& value) {
  if (value.empty() || LastFileName == value) return;
  TUpdateScope scope(*Editor->Changes);
  LastFileName = value;
  Editor->Changes->Changed(edMotif);
}

void TEditorMotif::SetIsColorize(bool value) {
  if (IsColorize == value) return;
  TUpdateScope scope(*Editor->Changes);
  IsColorize = value;
  IsPictureValid = false;
  InvalidateTiling();
  Editor->Changes->Changed(edMotif);
}

void TEditorMotif::SetOffset(int32_t horz, bool horzIsPercent, int32_t vert, bool vertIsPercent) {
  horz = horzIsPercent ? ClampInt(horz, -200, 200) : ClampInt(horz, -16384, 16384);
  vert = vertIsPercent ? ClampInt(vert, -200, 200) : ClampInt(vert, -16384, 16384);
  // Only one shear direction is active at a time.
  if (horz != 0 && vert != 0) return;
  if (OffsetHorz == horz && OffsetHorzIsPercent == horzIsPercent && OffsetVert == vert &&
      OffsetVertIsPercent == vertIsPercent)
    return;
  TUpdateScope scope(*Editor->Changes);
  OffsetHorz = horz;
  OffsetHorzIsPercent = horzIsPercent;
  OffsetVert = vert;
  OffsetVertIsPercent = vertIsPercent;
  InvalidateTiling();
  Editor->Changes->Changed(edMotif);
}

void TEditorMotif::SetSpace(int32_t horz, bool horzIsPercent, int32_t vert, bool vertIsPercent) {
  horz = ClampInt(horz, 0, horzIsPercent ? 1000 : 16384);
  vert = ClampInt(vert, 0, vertIsPercent ? 1000 : 16384);
  if (SpaceHorz == horz && SpaceHorzIsPercent == horzIsPercent && SpaceVert == vert &&
      SpaceVertIsPercent == vertIsPercent)
    return;
  TUpdateScope scope(*Editor->Changes);
  SpaceHorz = horz;
  SpaceHorzIsPercent = horzIsPercent;
  SpaceVert = vert;
  SpaceVertIsPercent = vertIsPercent;
  InvalidateTiling();
  Editor->Changes->Changed(edMotif);
}

void TEditorMotif::Reload() {
  if (FileName.empty()) return;
  TUpdateScope scope(*Editor->Changes);
  IsPictureValid = IsPreviewValid = false;
  InvalidateTiling();
  Editor->Changes->Changed(edMotif);
}

void TEditorMotif::EditorChanged(TObject*, int32_t flags) {
  if (IsColorize && (flags & edColorRGB)) InvalidateTiling();
}

void TEditorMotif::CheckCanvasSize(const TPixels* canvas) {
  if (!IsTilingValid || !canvas) return;
  const TPixels* tiling = CanvasTiling.Get();
  if (tiling ? tiling->Width != canvas->Width || tiling->Height != canvas->Height
             : canvas->Width != 0 && canvas->Height != 0)
    InvalidateTiling();
}

TPixels* TEditorMotif::GetPicture() {
  if (IsPictureValid) return Picture.get();
  IsPictureValid = true;
  // The canvas tiling's parts still to be built would come from the new picture.
  InvalidateTiling();
  Picture.reset(LoadBrushPictureQuietly(FileName));
  return Picture.get();
}

TPixels* TEditorMotif::GetPreview() {
  if (IsPreviewValid) return Preview.get();
  IsPreviewValid = true;
  Preview.reset();
  TPixels* picture = GetPicture();
  if (!picture) return nullptr;
  int32_t w = 0, h = 0;
  ShrinkSize(picture->Width, picture->Height, PreviewSize, PreviewSize, w, h);
  w = std::max(w, 1);
  h = std::max(h, 1);
  Preview = std::make_unique<TPixels>(PreviewSize, PreviewSize);
  TRect place = MakeBounds((PreviewSize - w) / 2, (PreviewSize - h) / 2, w, h);
  Preview->StretchDraw(place, picture, true);
  Preview->FillRectAround(Preview->Bounds, place, TRGBA{});
  return Preview.get();
}

TPixels* TEditorMotif::GetCanvasTiling(const TRect& needed) {
  if (IsTilingValid) return CanvasTiling.Prepare(needed);
  const TPixels* canvas = Editor->Canvas;
  // Without a readable motif there is no tiling: painting goes on without it.
  const bool wanted = !FileName.empty() && canvas && !canvas->GetEmpty();
  TPixels* picture = wanted ? GetPicture() : nullptr;
  IsTilingValid = true;
  CanvasTiling.Reset();
  if (picture) {
    auto layout =
        std::make_shared<const TMotifLayout>(*this, *picture, canvas->Width / 2, canvas->Height / 2);
    const TTileIndexRange whole = layout->IndexRange(canvas->Bounds, TMotifLayout::DrawWiden);
    // Each part gets the tiles the whole canvas would, in the same order,
    // so that the parts together are the whole tiling byte for byte.
    CanvasTiling.Start(canvas->Width, canvas->Height, [layout, whole](TPixels& target) {
      const TRect& clip = target.ClipRect;
      layout->Draw(target, clip,
                   layout->IsReachExact ? whole.Within(layout->IndexRange(clip, layout->Reach)) : whole);
    });
  }
  return CanvasTiling.Prepare(needed);
}

void TEditorMotif::DrawTiling(int32_t centreX, int32_t centreY, TPixels* target) {
  TPixels* picture = GetPicture();
  if (!picture || picture->GetEmpty() || !target) return;
  TRect clip = OffsetRectXY(target->ClipRect, -target->Origin.X, -target->Origin.Y);
  if (IsEmptyRect(clip)) return;
  const TMotifLayout layout(*this, *picture, centreX, centreY);
  layout.Draw(*target, clip, layout.IndexRange(clip, TMotifLayout::DrawWiden));
}
