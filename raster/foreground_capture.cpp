/*
 * Turns a platform capture of the active window into a new picture.
 */
#include "raster/foreground_capture.h"

#include <memory>

#include "platform/screen_capture.h"
#include "raster/pixels.h"

TPixels* CaptureForegroundWindow() {
  TWindowCapture capture;
  if (!CaptureActiveWindow(capture) || capture.Width <= 0 || capture.Height <= 0) return nullptr;
  // The unique_ptr frees the picture if the copy below throws.
  auto pixels = std::make_unique<TPixels>(capture.Width, capture.Height);
  pixels->CopyFromBits32(capture.Pixels.data(), capture.Width * 4, capture.Height, capture.Width);
  return pixels.release();
}
