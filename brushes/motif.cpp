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

void TEditorMotif::InvalidateTiling() { IsTilingValid = false; }

void TEditorMotif::SetFileName(const std::string& value) {
  if (FileName == value) return;
  TUpdateScope scope(*Editor->Changes);
  FileName = value;
  if (!value.empty()) LastFileName = value;
  IsPictureValid = IsPreviewValid = IsTilingValid = false;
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
  IsPictureValid = IsTilingValid = false;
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
  IsTilingValid = false;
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
  IsTilingValid = false;
  Editor->Changes->Changed(edMotif);
}

void TEditorMotif::Reload() {
  if (FileName.empty()) return;
  TUpdateScope scope(*Editor->Changes);
  IsPictureValid = IsPreviewValid = IsTilingValid = false;
  Editor->Changes->Changed(edMotif);
}

void TEditorMotif::EditorChanged(TObject*, int32_t flags) {
  if (IsColorize && (flags & edColorRGB)) IsTilingValid = false;
}

void TEditorMotif::CheckCanvasSize(const TPixels* canvas) {
  if (!IsTilingValid || !canvas) return;
  if (CanvasTiling ? CanvasTiling->Width != canvas->Width || CanvasTiling->Height != canvas->Height
                   : canvas->Width != 0 && canvas->Height != 0)
    IsTilingValid = false;
}

TPixels* TEditorMotif::GetPicture() {
  if (IsPictureValid) return Picture.get();
  IsPictureValid = true;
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

TPixels* TEditorMotif::GetCanvasTiling() {
  if (IsTilingValid) return CanvasTiling.get();
  IsTilingValid = true;
  CanvasTiling.reset();
  const TPixels* canvas = Editor->Canvas;
  // Without a readable motif there is no tiling: painting goes on without it.
  if (!FileName.empty() && canvas && !canvas->GetEmpty() && GetPicture()) {
    CanvasTiling = std::make_unique<TPixels>(canvas->Width, canvas->Height);
    CanvasTiling->Clear();
    DrawTiling(canvas->Width / 2, canvas->Height / 2, CanvasTiling.get());
  }
  return CanvasTiling.get();
}

void TEditorMotif::DrawTiling(int32_t centreX, int32_t centreY, TPixels* target) {
  TPixels* picture = GetPicture();
  if (!picture || picture->GetEmpty() || !target) return;
  const int32_t pw = picture->Width, ph = picture->Height;

  // 1. The four variants.
  std::unique_ptr<TPixels> variants[2][2];
  int32_t w[2][2], h[2][2];
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      const TEditorMotifItem& item = *Items[r][c];
      w[r][c] = item.IsRotate ? ph : pw;
      h[r][c] = item.IsRotate ? pw : ph;
      auto variant = std::make_unique<TPixels>(w[r][c], h[r][c]);
      variant->CopyOriented(0, 0, picture, item.IsFlipHorz, item.IsFlipVert, item.IsRotate);
      if (IsColorize) variant->Colorize(variant->Bounds, RGBAToColor(Editor->Color));
      variants[r][c] = std::move(variant);
    }

  // 2.-3. The repeat and the variants' places in it.
  const TMotifRepeat repeat = LayoutMotifRepeat(w, h);
  const int32_t rw = repeat.RW, rh = repeat.RH;

  // 4. Spacing and shear.
  const int32_t sx = SpaceHorzIsPercent ? MulDiv64(pw, SpaceHorz, 100) : SpaceHorz;
  const int32_t sy = SpaceVertIsPercent ? MulDiv64(ph, SpaceVert, 100) : SpaceVert;
  int32_t ox = OffsetHorzIsPercent ? MulDiv64(rw / 2 + sx, OffsetHorz, 100) : OffsetHorz;
  int32_t oy = OffsetVertIsPercent ? MulDiv64(rh / 2 + sy, OffsetVert, 100) : OffsetVert;
  ox %= rw + 2 * sx;
  oy %= rh + 2 * sy;

  // 5. The origin of tile (0, 0).
  const int32_t x0 = centreX - (ox / 2 + rw / 2 + sx / 2);
  const int32_t y0 = centreY - (rh / 2 + sy / 2 + oy / 2);

  // 7. The tile indices that can meet the target: the sheared grid
  // x = x0 + i * a + j * ox, y = y0 + i * oy + j * b inverted at the corners
  // of the clip rectangle, widened for the tiles' own extent.
  TRect clip = OffsetRectXY(target->ClipRect, -target->Origin.X, -target->Origin.Y);
  if (IsEmptyRect(clip)) return;
  const double a = (rw + 2.0 * sx) / 2.0, b = (rh + 2.0 * sy) / 2.0;
  double shearX = ox, shearY = oy;
  double det = a * b - shearX * shearY;
  if (std::fabs(det) < 1e-9) {
    shearX = shearY = 0;
    det = a * b;
  }
  double iMin = 1e300, iMax = -1e300, jMin = 1e300, jMax = -1e300;
  const double cornersX[2] = {double(clip.Left), double(clip.Right)};
  const double cornersY[2] = {double(clip.Top), double(clip.Bottom)};
  for (double cx : cornersX)
    for (double cy : cornersY) {
      const double u = cx - x0, v = cy - y0;
      const double i = (u * b - v * shearX) / det, j = (v * a - u * shearY) / det;
      iMin = std::min(iMin, i), iMax = std::max(iMax, i);
      jMin = std::min(jMin, j), jMax = std::max(jMax, j);
    }
  constexpr int32_t Widen = 3;
  const int32_t i0 = int32_t(std::floor(iMin)) - Widen, i1 = int32_t(std::ceil(iMax)) + Widen;
  const int32_t j0 = int32_t(std::floor(jMin)) - Widen, j1 = int32_t(std::ceil(jMax)) + Widen;

  // 6. Every tile in range, composited.
  for (int32_t j = j0; j <= j1; ++j)
    for (int32_t i = i0; i <= i1; ++i) {
      const int r = j & 1, c = i & 1;
      const int64_t x =
          int64_t(x0) + int64_t(FloorDiv2(i)) * rw + int64_t(i) * sx + int64_t(j) * ox + repeat.X[r][c];
      const int64_t y =
          int64_t(y0) + int64_t(FloorDiv2(j)) * rh + int64_t(j) * sy + int64_t(i) * oy + repeat.Y[r][c];
      if (x >= clip.Right || y >= clip.Bottom || x + w[r][c] <= clip.Left || y + h[r][c] <= clip.Top)
        continue;
      target->DrawOver(int32_t(x), int32_t(y), variants[r][c].get());
    }
}
