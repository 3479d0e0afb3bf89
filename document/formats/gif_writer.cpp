#include "document/formats/gif_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "document/formats/gif_lzw_encoder.h"
#include "document/formats/gif_quantizer.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "platform/exceptions.h"
#include "raster/pixels.h"

namespace {

using TBytes = std::vector<uint8_t>;

// A frame on the logical screen with its top left corner at Place, rows top
// to bottom: $FFRRGGBB for opaque pixels, 0 for transparent ones (alpha
// below 128, or outside the picture).
void ScreenPixels(const TPixels& picture, TPoint place, int32_t width, int32_t height,
                  std::vector<uint32_t>& out) {
  out.assign(size_t(width) * size_t(height), 0);
  const int32_t w = std::min(picture.GetWidth(), width - place.X);
  const int32_t h = std::min(picture.GetHeight(), height - place.Y);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* s = picture.ScanLine(y);
    uint32_t* d = out.data() + size_t(place.Y + y) * size_t(width) + size_t(place.X);
    for (int32_t x = 0; x < w; ++x, s += 4)
      d[x] = s[3] >= 128 ? 0xFF000000u | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0] : 0;
  }
}

// Whether Next can be drawn over Current left in place: GIF pixels cannot
// turn transparent, so every transparent pixel of Next must be so in Current.
bool CanDrawOver(const std::vector<uint32_t>& next, const std::vector<uint32_t>& current) {
  const size_t n = next.size();
  const uint32_t* a = next.data();
  const uint32_t* b = current.data();
  for (size_t i = 0; i < n; ++i)
    if (a[i] == 0 && b[i] != 0) return false;
  return true;
}

void Append(TBytes& out, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) out.push_back(b);
}

void PutWord(TBytes& out, int32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

// The hundredths of a second of a delay in milliseconds.
int32_t GIFDelay(double ms) {
  const double d = std::floor(ms / 10.0 + 0.5);
  return d <= 0 ? 0 : (d >= 65535 ? 65535 : int32_t(d));
}

int32_t TableBits(int32_t entries) {
  int32_t bits = 1;
  while ((1 << bits) < entries) ++bits;
  return bits;
}

class TGIFEncoding {
 public:
  TGIFEncoding(const TPhase& phase, bool loop) : Phase(phase), Loop(loop) {}

  void Write(TStream& stream) {
    const int32_t n = Phase.GetFrameCount();
    PlaceFrames();

    Out.clear();
    Append(Out, {'G', 'I', 'F', '8', '9', 'a'});
    PutWord(Out, Width);
    PutWord(Out, Height);
    Append(Out, {0x70, 0, 0});  // no global table, 8-bit colour resolution
    if (Loop) {
      Append(Out, {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'});
      Append(Out, {3, 1, 0, 0, 0});  // loop count 0: for ever
    }
    Flush(stream);

    Screen(0, Current);
    bool baseIsPrevious = false;  // what the previous frame left: its picture, or nothing
    for (int32_t i = 0; i < n; ++i) {
      int32_t disposal = 1;
      if (i + 1 < n) {
        Screen(i + 1, Next);
        disposal = CanDrawOver(Next, Current) ? 1 : 2;
      } else if (Loop && n > 1) {
        // Viewers that do not clear the screen between rounds draw the first
        // frame over the last.
        Screen(0, Next);
        disposal = CanDrawOver(Next, Current) ? 1 : 2;
      }
      WriteFrame(*Phase.GetFrame(i), baseIsPrevious ? &Previous : nullptr, disposal);
      Flush(stream);
      baseIsPrevious = disposal == 1;
      std::swap(Previous, Current);
      std::swap(Current, Next);
    }
    Out.push_back(0x3B);
    Flush(stream);
  }

 private:
  // The logical screen and each frame's place on it. The frames lie by their
  // hot spots, as the preview plays them, on a screen that just holds them
  // all; where that screen would pass a picture's largest size (hot spots far
  // outside their pictures) they lie at its top left corner instead, on a
  // screen as large as the largest frame.
  void PlaceFrames() {
    const int32_t n = Phase.GetFrameCount();
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    for (int32_t i = 0; i < n; ++i) {
      const TFrame* f = Phase.GetFrame(i);
      const int64_t x = -int64_t(f->HotSpot.X), y = -int64_t(f->HotSpot.Y);
      const int64_t r = x + f->Picture->GetWidth(), b = y + f->Picture->GetHeight();
      if (i == 0) left = x, top = y, right = r, bottom = b;
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, r),
      bottom = std::max(bottom, b);
    }
    const bool byHotSpot = right - left <= MaxPixelsSize && bottom - top <= MaxPixelsSize;
    Places.assign(size_t(n), TPoint{0, 0});
    Width = Height = 0;
    for (int32_t i = 0; i < n; ++i) {
      const TFrame* f = Phase.GetFrame(i);
      if (byHotSpot) Places[size_t(i)] = TPoint{int32_t(-f->HotSpot.X - left), int32_t(-f->HotSpot.Y - top)};
      Width = std::max(Width, Places[size_t(i)].X + f->Picture->GetWidth());
      Height = std::max(Height, Places[size_t(i)].Y + f->Picture->GetHeight());
    }
    Width = std::max(Width, 1);
    Height = std::max(Height, 1);
  }

  // Frame I on the logical screen.
  void Screen(int32_t i, std::vector<uint32_t>& out) const {
    ScreenPixels(*Phase.GetFrame(i)->Picture, Places[size_t(i)], Width, Height, out);
  }

  void Flush(TStream& stream) {
    if (!Out.empty()) stream.WriteBuffer(Out.data(), int32_t(Out.size()));
    Out.clear();
  }

  // The frame in Current over Base (nil: a clear screen), leaving the screen
  // to the next frame by Disposal (1: in place, 2: cleared).
  void WriteFrame(const TFrame& frame, const std::vector<uint32_t>* base, int32_t disposal) {
    // The rectangle of the changes; with disposal 2 it also holds everything
    // the frame shows, so clearing it leaves the whole screen clear.
    int32_t left = Width, top = Height, right = 0, bottom = 0;
    for (int32_t y = 0; y < Height; ++y) {
      const uint32_t* c = Current.data() + size_t(y) * size_t(Width);
      const uint32_t* b = base ? base->data() + size_t(y) * size_t(Width) : nullptr;
      int32_t first = -1, last = -1;
      for (int32_t x = 0; x < Width; ++x) {
        const uint32_t under = b ? b[x] : 0;
        if (c[x] != under || (disposal == 2 && c[x] != 0)) {
          if (first < 0) first = x;
          last = x;
        }
      }
      if (first >= 0) {
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, y);
        bottom = y + 1;
      }
    }
    if (right <= left) left = top = 0, right = bottom = 1;  // nothing changes: one unchanged pixel
    const int32_t w = right - left, h = bottom - top;

    // The pixels to draw; 0 for transparent ones (unchanged, or clear on a clear screen).
    Work.resize(size_t(w) * size_t(h));
    bool anyTransparent = false, anyClear = false;
    for (int32_t y = 0; y < h; ++y) {
      const size_t offset = size_t(top + y) * size_t(Width) + size_t(left);
      const uint32_t* c = Current.data() + offset;
      const uint32_t* b = base ? base->data() + offset : nullptr;
      uint32_t* d = Work.data() + size_t(y) * size_t(w);
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t under = b ? b[x] : 0;
        d[x] = c[x] != under ? c[x] : 0;
        anyTransparent |= d[x] == 0;
        anyClear |= c[x] == 0;
      }
    }

    // Exact colours where they fit; else the unchanged pixels drawn again
    // when that makes them fit; else a quantised table.
    bool transparent = anyTransparent;
    bool exact = Quantizer.ExactTable(Work.data(), Work.size(), transparent ? 255 : 256, Table);
    if (!exact && transparent && !anyClear) {
      for (int32_t y = 0; y < h; ++y)
        std::memcpy(Work.data() + size_t(y) * size_t(w),
                    Current.data() + size_t(top + y) * size_t(Width) + size_t(left), size_t(w) * 4);
      transparent = false;
      exact = Quantizer.ExactTable(Work.data(), Work.size(), 256, Table);
      if (!exact) {  // it did not help: keep the unchanged pixels transparent
        transparent = true;
        for (int32_t y = 0; y < h; ++y) {
          const size_t offset = size_t(top + y) * size_t(Width) + size_t(left);
          uint32_t* d = Work.data() + size_t(y) * size_t(w);
          if (base)
            for (int32_t x = 0; x < w; ++x)
              if (d[x] == (*base)[offset + size_t(x)]) d[x] = 0;
        }
      }
    }
    if (!exact) Quantizer.QuantizedTable(Work.data(), Work.size(), transparent ? 255 : 256, Table);
    const uint8_t transparentIndex = uint8_t(transparent ? Table.Count : 0);
    Indices.resize(Work.size());
    if (exact)
      Quantizer.MapExact(Work.data(), Work.size(), transparentIndex, Indices.data());
    else
      Quantizer.MapNearest(Work.data(), w, h, Table, true, transparentIndex, Indices.data());

    const int32_t bits = TableBits(Table.Count + (transparent ? 1 : 0));
    // Graphic control extension: disposal, transparency, delay.
    Append(Out, {0x21, 0xF9, 4, uint8_t(disposal << 2 | (transparent ? 1 : 0))});
    PutWord(Out, GIFDelay(frame.Delay));
    Append(Out, {transparentIndex, 0});
    // Image descriptor with a local colour table.
    Out.push_back(0x2C);
    PutWord(Out, left);
    PutWord(Out, top);
    PutWord(Out, w);
    PutWord(Out, h);
    Out.push_back(uint8_t(0x80 | (bits - 1)));
    for (int32_t i = 0; i < (1 << bits); ++i) {
      if (i < Table.Count)
        Append(Out, {Table.RGB[i][0], Table.RGB[i][1], Table.RGB[i][2]});
      else
        Append(Out, {0, 0, 0});
    }
    Encoder.Encode(Indices.data(), Indices.size(), std::max(bits, 2), Out);
  }

  const TPhase& Phase;
  const bool Loop;
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<TPoint> Places;  // each frame's top left corner on the screen
  std::vector<uint32_t> Previous, Current, Next, Work;
  std::vector<uint8_t> Indices;
  TBytes Out;
  TGIFColorTable Table;
  TGIFQuantizer Quantizer;
  TGIFLZWEncoder Encoder;
};

}  // namespace

void WriteGIFPhase(const TPhase& phase, bool loop, TStream& stream) {
  if (phase.GetFrameCount() == 0) throw EInvalidGraphic("The phase has no frame to save as GIF.");
  auto encoding = std::make_unique<TGIFEncoding>(phase, loop);  // large tables: not on the stack
  encoding->Write(stream);
}

void WriteGIF(const TImage& image, TStream& stream) {
  const TPhase* phase = image.CurrentPhase;
  if (!phase && image.GetPhaseCount() > 0) {
    const int32_t current = image.PhaseSelection.Current;
    phase = image.GetPhase(current >= 0 && current < image.GetPhaseCount() ? current : 0);
  }
  if (!phase || phase->GetFrameCount() == 0) throw EInvalidGraphic("The image has no frame to save as GIF.");
  WriteGIFPhase(*phase, image.IsLoop, stream);
}
