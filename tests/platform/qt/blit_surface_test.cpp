// The one-draw blit of a paint's surface puts the same pixels on the target
// as the row-by-row blit, wherever it lands and however odd its height.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "platform/qt/qt_surface.h"

namespace {

QImage Blitted(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, QPoint at, bool once) {
  QImage target(40, 30, QImage::Format_RGB32);
  target.fill(QColor(1, 2, 3));
  std::vector<uint8_t> bits = pixels;
  TSurface surface{bits.data(), width, height};
  QPainter painter(&target);
  if (once)
    BlitSurfaceOnce(painter, surface, at);
  else
    BlitSurface(painter, surface, QRect(0, 0, width, height), at);
  painter.end();
  return target;
}

TEST(BlitSurfaceTest, OneDrawMatchesRowByRow) {
  struct Case {
    int32_t Width, Height;
    QPoint At;
  };
  for (const Case& c : {Case{7, 5, {3, 2}}, Case{16, 6, {0, 0}}, Case{1, 1, {39, 29}}, Case{30, 25, {-4, 9}}}) {
    std::vector<uint8_t> pixels(size_t(c.Width) * c.Height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 + i / 5);  // alpha bytes vary too
    EXPECT_EQ(Blitted(pixels, c.Width, c.Height, c.At, true), Blitted(pixels, c.Width, c.Height, c.At, false))
        << c.Width << "x" << c.Height;
  }
}

}  // namespace
