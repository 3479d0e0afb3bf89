/*
 * Draws a randomly shaped blot in one colour and hands that colour to the editor on a press. The
 * picture is a cache, one bitmap with four looks stacked in it, derived from size, colour and
 * shape number. Changing one of these drops the bitmap and asks for a repaint; Paint builds a new
 * one when it finds none, so several changes in a row cost one build.
 */
#include "controls/macula.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "brushes/editor.h"
#include "controls/color_design_frames.h"
#include "foundation/numbers.h"
#include "foundation/settings_data.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "raster/pixels.h"
#include "raster/rasters.h"
#include "widgets/skin_size.h"

constinit const TControlClass TMacula::Class{"TMacula", &TFlatGadget::Class, NewControl<TMacula>};

TMacula::TMacula(TComponent* owner) : TFlatGadget(owner) {
  FColor = HSVAToRGBA(MakeHSVA(uint8_t(Random(256)), 255, 255, 255));
  FShapeNo = Random(65536);
  // The side is 128 pixels at a skin size of 100 and scales with it: a skin size of 150 gives 192.
  const int32_t side = MulDiv64(128, SkinSize(), 100);
  SetBounds(Left(), Top(), side, side);
}

TMacula::~TMacula() { DropImages(); }

void TMacula::SetColor(TRGBA value) {
  if (value == FColor) return;
  FColor = value;
  DropImages();
  Invalidate();
}

void TMacula::SetShapeNo(int32_t value) {
  if (value == FShapeNo) return;
  FShapeNo = value;
  DropImages();
  Invalidate();
}

void TMacula::DropImages() {
  delete FImages;
  // The null pointer is what tells Paint to build again, so deleting without clearing would leave
  // it drawing from freed memory.
  FImages = nullptr;
}

namespace {

// Puts the global seed back however the build ends.
struct TSeedScope {
  uint32_t Saved;
  // Saved takes the old seed in the initializer list, before the body overwrites RandSeed.
  explicit TSeedScope(uint32_t seed) : Saved(RandSeed) { RandSeed = seed; }
  ~TSeedScope() { RandSeed = Saved; }
};

// A random angle from 0 up to, but not including, pi / n. Outline points stand 2 pi / n apart, so
// the jitter stays below half a step: with n = 16, under 11.25 degrees of 22.5.
double RandomAngle(int32_t n) { return Random(65536) / 65536.0 * std::numbers::pi / n; }

}  // namespace

void TMacula::BuildImages() {
  const int32_t w = Width(), h = Height();
  if (w <= 0 || h <= 0) {
    DropImages();
    return;
  }
  // From here the shape number fixes each random draw. The number and order of the Random calls
  // below are therefore part of the shape: adding, dropping or swapping one changes what stored
  // shape numbers look like.
  TSeedScope seed{static_cast<uint32_t>(FShapeNo)};
  try {
    if (!FImages) FImages = new TPixels;
    FImages->SetSize(w, 4 * h);
    FImages->Clear();
    TPixels a(w, h), b(w, h), c(w, h), d(w, h), e(w, h);
    // The first bitmap is not cleared because it is overwritten whole by a copy before its first
    // use.
    b.Clear(), c.Clear(), d.Clear(), e.Clear();

    const int32_t n = 16 + Random(8);
    const double phase = RandomAngle(n);
    std::vector<TPoint> points(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
      const double base = 2.0 * k * std::numbers::pi / n + phase;
      // Odd points lie far out and even ones close in, which makes the splash. With w = 128 the
      // even radii start at 16 and the odd ones at 48, each plus a random part below 16, so a
      // point stays within the half width of 64.
      const int32_t rx = Random(w / 8) + (k % 2) * (w / 4) + w / 8;
      const double ax = RandomAngle(n) + base;
      points[size_t(k)].X = RoundInt(rx * std::sin(ax) + w / 2.0);
      const int32_t ry = Random(h / 8) + (k % 2) * (h / 4) + h / 8;
      const double ay = RandomAngle(n) + base;
      points[size_t(k)].Y = RoundInt(ry * std::cos(ay) + h / 2.0);
    }
    TRaster raster;
    RasterSpline(n, points.data(), true, raster);
    b.FillRaster(raster, FColor, true);
    c.DrawRaster(raster, MakeRGBA(0, 0, 0, 255), true);

    // Each outline point casts a short stroke inward over the outer quarter of
    // the radius: dark where the edge faces the lower right, light upper left.
    const int32_t hw = w / 2;
    // Raster points are in 16.16 fixed point, so the centre is shifted by 16 bits to match them.
    const int64_t centre = int64_t(hw) << 16;
    if (hw > 0 && raster.Count > 0) {
      for (int32_t i = 0; i < raster.Count; ++i) {
        const TPoint& p = raster.Points[size_t(i)];
        // The neighbours wrap round at both ends, so the closed outline is shaded without a seam.
        const TPoint& prev = raster.Points[size_t(i == 0 ? raster.Count - 1 : i - 1)];
        const TPoint& next = raster.Points[size_t(i == raster.Count - 1 ? 0 : i + 1)];
        const int32_t t = (next.Y - prev.Y) - (next.X - prev.X);
        // A steeper slope gives a stronger stroke. With w = 128, hw is 64, and a t of 65536 (one
        // pixel) adds 32, giving a level of 96.
        const int32_t level = std::min(255, hw + std::abs(t) / 2048);
        TPixels& target = t < 0 ? d : e;
        const TRGBA tone = t < 0 ? MakeRGBA(0, 0, 0, 0) : MakeRGBA(255, 255, 255, 0);
        for (int32_t s = hw; s >= hw - w / 8; --s) {
          // The stroke fades as it runs inward. With w = 128 and level 96, s goes from 64 to 48
          // and alpha from 96 down to 96 - 16 * 256 / 64 = 32.
          const int32_t alpha = std::max(0, level - ((hw - s) * 256) / hw);
          // Scales the point towards the centre by s / hw. The product needs 64 bits: an offset of
          // 256 pixels is 2^24, and times an s of 256 it reaches 2^32.
          const int64_t x = centre + (int64_t(p.X) - centre) * s / hw;
          const int64_t y = centre + (int64_t(p.Y) - centre) * s / hw;
          TRGBA color = tone;
          color.A = uint8_t(std::min(255, alpha));
          target.DrawPointOver(int32_t(x), int32_t(y), color, true);
        }
      }
    }
    a.CopyFrom(0, 0, &b);
    a.ApplyFrom(0, 0, &d, 96, DarkenPixel);
    a.ApplyFrom(0, 0, &e, 96, LightenPixel);

    // Row k starts at k * h. Normal is the shaded blot, hot adds a faint outline, pressed is the
    // unshaded fill with a stronger outline, and disabled is the faded fill with an outline in the
    // blot's colour.
    FImages->CopyFrom(0, 0, &a);
    FImages->CopyFrom(0, h, &a);
    FImages->DrawOverOpacity(0, h, &c, 64);
    FImages->CopyFrom(0, 2 * h, &b);
    FImages->DrawOverOpacity(0, 2 * h, &c, 128);
    // The fill and the outline are altered in place from here on, so this must follow the rows
    // that need them unchanged.
    b.MultiplyAlpha(b.Bounds, 64);
    c.FillRectColor(c.Bounds, FColor);
    FImages->CopyFrom(0, 3 * h, &b);
    FImages->DrawOver(0, 3 * h, &c);
  } catch (...) {
    // A half-built bitmap would pass for a finished one at the next paint, so it is dropped before
    // the exception goes on.
    DropImages();
    throw;
  }
}

void TMacula::Paint(TPixels* pixels) {
  if (!FImages) BuildImages();
  // Still null after building means the control has no area.
  if (!FImages) {
    TFlatGadget::Paint(pixels);
    return;
  }
  const int32_t w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  int32_t row = 0;
  // Disabled wins over checked, and checked over hot. Down counts only while the pointer is over
  // the blot.
  if (!Enabled())
    row = 3;
  else if (Checked())
    row = 2;
  else if (Hot)
    row = Down ? 2 : 1;
  // Moving the stack up brings the wanted row onto the control: with h = 128, row 2 is drawn from
  // y = -256.
  pixels->DrawOver(0, -row * h, FImages);
}

bool TMacula::GetPreferredSize(int32_t& width, int32_t& height) {
  width = height = MulDiv64(SkinSize(), 128, 100);
  return true;
}

void TMacula::Load(TData* data) {
  data->ReadByte("Color.R", FColor.R, FColor.R);
  data->ReadByte("Color.G", FColor.G, FColor.G);
  data->ReadByte("Color.B", FColor.B, FColor.B);
  data->ReadInteger("ShapeNo", FShapeNo, FShapeNo);
  TFlatGadget::Load(data);
  // The fields were written directly, not through the setters, so the old picture has to be
  // dropped here. Alpha is neither saved nor loaded and keeps its value.
  DropImages();
  Invalidate();
}

void TMacula::Save(TData* data) {
  data->WriteInteger("Color.R", FColor.R);
  data->WriteInteger("Color.G", FColor.G);
  data->WriteInteger("Color.B", FColor.B);
  data->WriteInteger("ShapeNo", FShapeNo);
  TFlatGadget::Save(data);
}

void TMacula::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TFlatGadget::MouseDown(button, shift, x, y);
  if (Editor) Editor->SetColor(FColor);
}

void TMacula::WndProc(TMessage& message) {
  if (message.Msg == CM_HITTEST) {
    const TPoint p = LParamToPoint(message.LParam);
    const int64_t w = Width(), h = Height();
    // The radius is (w + h) / 4, compared as squares. For 128 by 128 the limit is 64 * 64 = 4096;
    // the corner (0, 0) gives 8192 and misses.
    const int64_t dx = p.X - w / 2, dy = p.Y - h / 2;
    const bool inside =
        p.X >= 0 && p.Y >= 0 && p.X < w && p.Y < h && dx * dx + dy * dy <= (w + h) * (w + h) / 16;
    if (!inside) {
      message.Result = 0;
      return;
    }
  }
  TFlatGadget::WndProc(message);
}

// A new size needs new looks: they are rebuilt at the next paint.
void TMacula::Resize() {
  TFlatGadget::Resize();
  const int32_t w = Width(), h = Height();
  // A resize that ends at the size the bitmap was built for keeps it; its height is compared with
  // four rows.
  if (w > 0 && h > 0) {
    if (!FImages) {
      Invalidate();
    } else if (FImages->Width != w || FImages->Height != 4 * h) {
      DropImages();
      Invalidate();
    }
  } else if (FImages) {
    DropImages();
    Invalidate();
  }
}

TMaculaFactory::TMaculaFactory(TFactoryCategory* category, const std::string& id, const std::string& caption)
    : TFlatGadgetFactory(category, id, caption, {}, {}) {
  SetControlClass(&TMacula::Class);
}

void TMaculaFactory::ShowDesignFrame(TComponent* control, TWinControl* parent) {
  TMaculaDesignFrame* frame = MaculaDesignFrame();
  ShowColorDesignFrame(frame, parent);
  frame->SetMacula(dynamic_cast<TMacula*>(control));
  frame->Show();
}

void TMaculaFactory::HideDesignFrame() {
  if (TMaculaDesignFrame* frame = ExistingMaculaDesignFrame()) {
    // The frame lets go of the blot before hiding, so it keeps no pointer to a control that may be
    // deleted later.
    frame->SetMacula(nullptr);
    frame->Hide();
  }
}
