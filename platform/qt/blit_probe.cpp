/*
 * Blits surfaces with BlitSurface onto an off-screen QImage that starts black, and lets the result
 * be read back pixel by pixel.
 */
#include "platform/blit_probe.h"

#include "platform/qt/qt_surface.h"

struct TBlitProbe::TImpl {
  QImage Target;
};

TBlitProbe::TBlitProbe(int32_t width, int32_t height) : FImpl(std::make_unique<TImpl>()) {
  // The format of an opaque window's backing store.
  FImpl->Target = QImage(width, height, QImage::Format_RGB32);
  FImpl->Target.fill(Qt::black);
}

TBlitProbe::~TBlitProbe() = default;

void TBlitProbe::Blit(const TSurface& surface, int32_t x, int32_t y) {
  QPainter painter(&FImpl->Target);
  BlitSurface(painter, surface, QRect(0, 0, surface.Width, surface.Height), QPoint(x, y));
}

void TBlitProbe::Blit(const TSurface& surface, const TRect& sourceRect, int32_t x, int32_t y) {
  QPainter painter(&FImpl->Target);
  BlitSurface(painter, surface,
              QRect(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height()), QPoint(x, y));
}

uint32_t TBlitProbe::Pixel(int32_t x, int32_t y) const {
  // RGB32 pixels read back with alpha 255, so black gives 0xFF000000 and the 0 for a position
  // outside cannot be mistaken for a colour.
  if (!FImpl->Target.valid(x, y)) return 0;
  return FImpl->Target.pixel(x, y);
}
