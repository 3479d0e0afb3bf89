/*
 * Draws an eye that polls the cursor instead of waiting for mouse events, so the pupil also
 * follows a pointer outside the gadget. On the timer, Tick stores the position in gadget
 * coordinates and invalidates; Paint then gets the pupil's place from PupilCentre.
 */
#include "controls/eye.h"

#include <cmath>

#include "foundation/numbers.h"
#include "platform/forms.h"
#include "platform/system.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/skin_size.h"

constinit const TControlClass TEye::Class{"TEye", &TGadget::Class, NewControl<TEye>};

TEye::TEye(TComponent* owner) : TGadget(owner) {
  Timer = std::make_unique<TTimer>();
  Timer->SetInterval(50);
  Timer->SetOnTimer(TNotifyEvent(this, &TEye::Tick));
  Timer->SetEnabled(true);
}

TEye::~TEye() = default;

void TEye::Tick(TObject*) {
  TPoint p = GetCursorPos();
  if (Parent()) p = Parent()->ScreenToClient(p);
  p.X -= Left();
  p.Y -= Top();
  if (p.X == MouseX && p.Y == MouseY) return;
  MouseX = p.X;
  MouseY = p.Y;
  Invalidate();
}

TPoint TEye::PupilCentre() const {
  const int32_t w = Width(), h = Height();
  const int32_t rx = w / 2 - w / 16 - 1, ry = h / 2 - h / 5 - 1;
  const double dx = MouseX - w / 2.0, dy = MouseY - h / 2.0;
  double d = std::sqrt(dx * dx + dy * dy);
  const double sw = Screen ? Screen->Width() : 1024, sh = Screen ? Screen->Height() : 768;
  const double g = std::max(1.0, std::sqrt(sw * sw + sh * sh));
  // Shrunk this way, 32 + d equals the true distance when the pointer is one screen diagonal away,
  // where the pupil reaches the radius less its own 3 pixels. For a 64 by 64 eye (rx 27) and a
  // 1024 by 768 screen (g 1280), a pointer 320 pixels to the right gives d = 312 and px = 24 * 320
  // / 344, about 22.
  d = d - 32 * d / g;
  double px = (rx - 3) * dx / (32 + d), py = (ry - 3) * dy / (32 + d);
  const double e = std::sqrt(px * px * ry * ry + py * py * rx * rx);
  const double l = std::sqrt(std::pow((w / 2.0 - 1) * ry, 2) + std::pow((h / 2.0 - 1) * rx, 2));
  if (e > l && e > 0) px *= l / e, py *= l / e;
  return {RoundInt(w / 2.0 + px), RoundInt(h / 2.0 + py)};
}

void TEye::Paint(TPixels* pixels) {
  const int32_t w = Width(), h = Height();
  // The same radii as in PupilCentre; changed in one place alone, pupil and outline no longer fit
  // together.
  const int32_t rx = w / 2 - w / 16 - 1, ry = h / 2 - h / 5 - 1;
  const TPoint c = PupilCentre();
  pixels->FillEllipse(w / 2 - rx, h / 2 - ry, w / 2 + rx, h / 2 + ry, Scheme.Highlight, true);
  pixels->DrawEllipse(w / 2 - rx, h / 2 - ry, w / 2 + rx, h / 2 + ry, Scheme.Shadow, true);
  pixels->FillEllipse(c.X - 3, c.Y - 3, c.X + 3, c.Y + 3, Scheme.Shadow, true);
  pixels->FillEllipse(c.X - 2, c.Y - 2, c.X, c.Y, Scheme.Highlight, true);
  pixels->DrawPixelOver(c.X + 1, c.Y + 1, Scheme.Highlight);
}

bool TEye::GetPreferredSize(int32_t& width, int32_t& height) {
  width = height = MulDiv64(SkinSize(), 64, 100);
  return true;
}

TEyeFactory::TEyeFactory(TFactoryCategory* category, const std::string& id, const std::string& caption)
    : TGadgetFactory(category, id, caption, {}, {}) {
  SetControlClass(&TEye::Class);
}
