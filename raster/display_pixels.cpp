/*
 * Keeps a picture's pixel memory and the canvas drawing into it in step, and composites text and
 * pictures by reading pixels, mixing colours and writing them back. Replacing or freeing storage
 * rebinds or detaches an existing canvas, so its surface follows the block. Code that touches
 * surface memory directly flushes the canvas first, since queued drawing may not have reached the
 * pixels. Text goes through a coverage mask the size of its visible part, a picture through a
 * working copy of the target area.
 */
#include "raster/display_pixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/lookup_tables.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/fonts.h"
#include "platform/zeroed_blocks.h"
#include "raster/text_drawing.h"
#include "raster/text_layout.h"

namespace {

// For rectangles that do not meet, the result has Right below Left or Bottom below Top, so callers
// test it with IsEmptyRect before using its size.
inline TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

}  // namespace

// ---- TDisplayPixels ----

TDisplayPixels::TDisplayPixels() = default;

TDisplayPixels::TDisplayPixels(int32_t width, int32_t height) { SetSize(width, height); }

TDisplayPixels::~TDisplayPixels() {
  // The canvas goes first, so FreeBits has no surface left to detach. The block is released here
  // because a base destructor can no longer dispatch to this class's FreeBits.
  FCanvas.reset();
  FreeBits(Bits);
}

void TDisplayPixels::AllocBits(int32_t width, int32_t height, TPixelBits& bits, BITMAPINFOHEADER& header) {
  const int32_t bytes = int32_t(int64_t(width) * height * 4);
  uint8_t* memory = nullptr;
  if (bytes > 0) {
    // Fresh storage starts black and transparent, as a new section does;
    // most display pictures are the buffers of one paint, which reuse memory.
    memory = TakeZeroedBlock(size_t(bytes));
    if (!memory) throw EOutOfMemory("Out of memory");
  }
  // Freed only after the new block is in hand: if the allocation throws, the old pixels, header
  // and canvas binding are still intact.
  FreeBits(bits);
  bits.Memory = memory;
  bits.Size = memory ? bytes : 0;
  header.biWidth = width;
  header.biHeight = height;
  header.biSizeImage = uint32_t(bits.Size);
  if (FCanvas) BindCanvas(memory, width, height);
}

void TDisplayPixels::FreeBits(TPixelBits& bits) {
  if (!bits.Memory) return;
  // Detach before giving the block back, or the canvas would keep pointing at memory it no longer
  // owns.
  if (FCanvas) FCanvas->SetSurface(TSurface{});
  GiveBackZeroedBlock(bits.Memory);
  bits.Memory = nullptr;
  bits.Size = 0;
}

// Needs an existing canvas, which both callers ensure; null bits bind an empty surface.
void TDisplayPixels::BindCanvas(uint8_t* bits, int32_t width, int32_t height) {
  FCanvas->SetSurface(bits ? TSurface{bits, width, height} : TSurface{});
}

TCanvas* TDisplayPixels::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TCanvas>();
    BindCanvas(Bits.Memory, Width, Height);
  }
  return FCanvas.get();
}

void TDisplayPixels::TextOut(int32_t x, int32_t y, const std::string& text, const TTextAttr& attr,
                             TColor color) {
  if (text.empty() || IsEmptyRect(ClipRect)) return;
  TTextInfo info;
  LayoutText(text, attr, trDevice, info);
  if (info.Count == 0 || IsEmptyRect(info.InkRect)) return;
  // Shift from layout to pixel coordinates. With Origin.X 0, x 10 and ink starting at 2, dx is 8,
  // so the ink lands at 10.
  const int64_t dx = int64_t(Origin.X) + x - info.InkRect.Left, dy = int64_t(Origin.Y) + y - info.InkRect.Top;
  // Clamping to half the 32-bit range keeps a later Right - Left within int32_t.
  auto c = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  const TRect target = Intersect(TRect{c(info.InkRect.Left + dx), c(info.InkRect.Top + dy),
                                       c(info.InkRect.Right + dx), c(info.InkRect.Bottom + dy)},
                                 ClipRect);
  if (IsEmptyRect(target)) return;
  if (FCanvas) FCanvas->Flush();

  TFontFace face(attr.Name, attr.Height, attr.Bold, attr.Italic, attr.Underline);
  std::vector<TTextWord> words;
  CutTextIntoWords(text, words);
  const int32_t width = target.Right - target.Left, height = target.Bottom - target.Top;
  std::vector<uint8_t> mask(size_t(width) * size_t(height), 0);
  const TCoverageMask surface{mask.data(), width, height, width};
  for (const TTextWord& word : words) {
    const TPoint& p = info.CharPositions[size_t(word.First)];
    const int64_t wx = p.X + dx - target.Left, wy = p.Y + dy - target.Top;
    // Skips words starting below the mask or more than two line heights above it; what passes also
    // fits the int32_t cast of wy.
    if (wy >= height || wy + 2 * int64_t(info.LineHeight) <= 0) continue;
    face.RenderText(word.Text, c(wx), int32_t(wy), grAntiAliased, surface);
  }
  const TBGRA ink = ColorToPixel(color, 255);
  for (int32_t r = 0; r < height; ++r) {
    TBGRA* d = PixelAt(target.Left, target.Top + r);
    const uint8_t* m = mask.data() + size_t(r) * width;
    for (int32_t i = 0; i < width; ++i, ++d) {
      // The two weights add up to 255, so the sums below stay within a byte.
      const uint8_t a = m[i], na = uint8_t(255 - a);
      d->B = uint8_t(MultiplyTable[a][ink.B] + MultiplyTable[na][d->B]);
      d->G = uint8_t(MultiplyTable[a][ink.G] + MultiplyTable[na][d->G]);
      d->R = uint8_t(MultiplyTable[a][ink.R] + MultiplyTable[na][d->R]);
      d->A = 255;
    }
  }
}

// ---- TPicturePixels ----

void TPicturePixels::DrawTo(TCanvas* canvas, const TRect& rect, TCopyMode /*rop*/) {
  if (!canvas || GetEmpty()) return;
  const TRect part = Intersect(canvas->GetClipRect(), rect);
  if (IsEmptyRect(part)) return;
  const int32_t pw = part.Right - part.Left, ph = part.Bottom - part.Top;

  if (rect.Right - rect.Left != Width || rect.Bottom - rect.Top != Height) {
    TPicturePixels scaled;
    // Only the visible part is resampled. The full rectangle is passed relative to it, so the
    // scale stays right: with rect.Left 10 and part.Left 30, drawing starts at -20.
    scaled.SetSize(pw, ph);
    scaled.Clear();
    scaled.StretchDraw(
        TRect{rect.Left - part.Left, rect.Top - part.Top, rect.Right - part.Left, rect.Bottom - part.Top},
        this, IsAntiAliasing);
    // The scaled picture has exactly the size of part, so this call takes the unscaled path and
    // does not recurse again.
    scaled.DrawTo(canvas, part, cmSrcCopy);
    return;
  }

  canvas->Flush();
  const TSurface& surface = canvas->Surface();
  const TPoint origin = canvas->GetOrigin();
  const TRect onSurface = Intersect(
      TRect{part.Left + origin.X, part.Top + origin.Y, part.Right + origin.X, part.Bottom + origin.Y},
      TRect{0, 0, surface.Width, surface.Height});
  if (!surface.Bits || IsEmptyRect(onSurface)) {
    // No 32-bit pixels to read: let the canvas blend the picture itself.
    TCopyMode mode = canvas->CopyMode;
    canvas->CopyMode = cmSrcBlend;
    try {
      canvas->DrawSurface(rect, TSurface{Bits.Memory, Width, Height}, Bounds, false);
    } catch (...) {
      // CopyMode belongs to the caller, so it is put back on failure as well.
      canvas->CopyMode = mode;
      throw;
    }
    canvas->CopyMode = mode;
    return;
  }
  // The target's pixels under the part, the picture blended over them by its
  // alpha; the target keeps its own alpha.
  const int32_t w = onSurface.Right - onSurface.Left, h = onSurface.Bottom - onSurface.Top;
  TPixels under(w, h);
  const ptrdiff_t surfaceStep = -ptrdiff_t(surface.Width) * 4;
  // Surface rows are stored bottom-up. At 50 x 100 pixels, row 0 starts at byte 19800 and row 1 at
  // 19600, hence the negative step.
  uint8_t* top = surface.Bits + ptrdiff_t(surface.Height - 1) * surface.Width * 4;
  auto surfaceRow = [&](int32_t y) { return top + y * surfaceStep + ptrdiff_t(onSurface.Left) * 4; };
  for (int32_t r = 0; r < h; ++r)
    std::memcpy(under.ScanLine(r), surfaceRow(onSurface.Top + r), size_t(w) * 4);
  under.FillAlpha(under.Bounds, 0);
  // The offset is zero or negative: negative when clipping cut off the picture's left or top, so
  // the right portion lands in the copy.
  under.Blend(rect.Left + origin.X - onSurface.Left, rect.Top + origin.Y - onSurface.Top, this);
  for (int32_t r = 0; r < h; ++r) {
    uint8_t* d = surfaceRow(onSurface.Top + r);
    const uint8_t* s = under.ScanLine(r);
    for (int32_t i = 0; i < w; ++i, d += 4, s += 4) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
}
