#pragma once
// TLastPaint: the client picture a widget painted last, for widgets that
// paint from the documents. While the documents change (a long load with its
// progress dialog up) they cannot be read, and a repaint then shows this
// picture again rather than a blank widget.
#include <cstdint>

#include "raster/pixels.h"

class TLastPaint {
 public:
  // Takes what Pixels now holds inside its clip rectangle (client
  // coordinates through its origin) for a client of Width x Height. The
  // picture is held from a paint of the whole client on: parts painted
  // before that, or after a change of the client size, are not kept.
  void Keep(const TPixels& pixels, int32_t width, int32_t height);
  // Copies the kept picture into Pixels' clip rectangle; false when there
  // is none.
  bool Show(TPixels& pixels) const;
  bool IsHeld() const { return Held; }

 private:
  TPixels Picture;
  bool Held = false;
};
