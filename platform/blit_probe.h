#pragma once
// A screen-like target for measuring and checking the blit of bottom-up
// surfaces without a window: it owns a top-down 32-bit image of its size
// and puts surfaces into it exactly as widgets put their buffers on screen.
#include <cstdint>
#include <memory>

#include "platform/canvas.h"

class TBlitProbe {
 public:
  TBlitProbe(int32_t width, int32_t height);
  ~TBlitProbe();

  // Blits the whole surface with its top-left at (X, Y) of the target.
  void Blit(const TSurface& surface, int32_t x = 0, int32_t y = 0);
  // Blits SourceRect (top-down coordinates of the surface) with its top-left at (X, Y).
  void Blit(const TSurface& surface, const TRect& sourceRect, int32_t x, int32_t y);
  // A target pixel as 0xAARRGGBB (the alpha of an opaque target is 255).
  uint32_t Pixel(int32_t x, int32_t y) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
