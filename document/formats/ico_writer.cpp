/*
 * Builds an icon or cursor file in memory and then writes it to a stream. WriteICO picks the phase
 * and hands its frames to WriteIconDirectory, which checks them before it fills two buffers side
 * by side: the head with the directory entries and the body with the picture data. A frame's data
 * is appended before its entry is finished, since the entry records the data's size and offset.
 * The stream is touched only when both buffers are complete, so a refused frame leaves it as it
 * was.
 */
#include "document/formats/ico_writer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "document/images.h"
#include "document/phases.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "raster/png_conversions.h"
#include "raster/png_image.h"

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// The colour bitmap bottom-up as stored, then the AND mask: a set bit where
// the pixel is fully transparent.
void AppendBitmapEntry(std::vector<uint8_t>& b, const TPixels& p) {
  const int32_t w = p.Width, h = p.Height;
  // Mask rows hold one bit per pixel, padded to 4 bytes: width 33 gives (33 + 31) / 32 * 4 = 8
  // bytes.
  const uint32_t maskRow = uint32_t((w + 31) / 32 * 4);
  Put32(b, 40);
  Put32(b, uint32_t(w));
  Put32(b, uint32_t(h * 2));
  Put16(b, 1);
  Put16(b, 32);
  Put32(b, 0);  // BI_RGB
  Put32(b, uint32_t(w * 4 * h) + maskRow * uint32_t(h));
  for (int i = 0; i < 4; ++i) Put32(b, 0);
  const size_t colorAt = b.size();
  // The zero fill leaves the mask clear, so the loop only has to set bits. The pointers are taken
  // after this call because it may move the buffer.
  b.resize(colorAt + size_t(w) * 4 * size_t(h) + size_t(maskRow) * size_t(h), 0);
  uint8_t* color = b.data() + colorAt;
  uint8_t* mask = color + size_t(w) * 4 * size_t(h);
  for (int32_t r = 0; r < h; ++r, color += size_t(w) * 4, mask += maskRow) {
    const uint8_t* s = p.ScanLine(h - 1 - r);
    std::copy(s, s + size_t(w) * 4, color);
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of the row.
    for (int32_t x = 0; x < w; ++x)
      if (s[size_t(x) * 4 + 3] == 0) mask[x >> 3] |= uint8_t(0x80 >> (x & 7));
  }
}

void AppendPNGEntry(std::vector<uint8_t>& b, const TPixels& p) {
  TPNGImage png;
  AssignPixelsToPNG(p, png);
  TMemoryStream data;
  png.SaveToStream(data);
  b.insert(b.end(), data.Memory(), data.Memory() + data.GetSize());
}

}  // namespace

void CheckIconFrame(const TFrame* frame, size_t index) {
  const TPixels* p = frame ? frame->Picture.get() : nullptr;
  if (!p || p->GetEmpty() || p->Width > IconMaxSide || p->Height > IconMaxSide) {
    const std::string size = p ? std::to_string(p->Width) + " x " + std::to_string(p->Height) : "empty";
    throw EInvalidGraphic("Icon and cursor pictures must be 1 to 256 pixels each way; frame " +
                          std::to_string(index + 1) + " is " + size + ".");
  }
}

namespace {

// Size must be at least 1, or the clamp range is reversed. For size 32, 40 becomes 31 and -3
// becomes 0.
uint16_t Limit(int32_t v, int32_t size) { return uint16_t(std::clamp(v, 0, size - 1)); }

}  // namespace

TPhase* CurrentPhaseOf(const TImage& image) {
  if (image.CurrentPhase) return image.CurrentPhase;
  const TRangeSelection& s = image.PhaseSelection;
  if (s.Count > 0 && s.Current >= 0 && s.Current < image.GetPhaseCount()) return image.GetPhase(s.Current);
  return nullptr;
}

void WriteIconDirectory(const std::vector<const TFrame*>& frames, TStream& stream, bool cursor,
                        bool pngForLargest) {
  if (frames.empty() || frames.size() > 0xFFFF)
    throw EInvalidGraphic("An icon or cursor file holds 1 to 65535 pictures, not " +
                          std::to_string(frames.size()) + ".");
  for (size_t i = 0; i < frames.size(); ++i) CheckIconFrame(frames[i], i);
  std::vector<uint8_t> head, body;
  Put16(head, 0);
  Put16(head, cursor ? 2 : 1);
  Put16(head, uint32_t(frames.size()));
  // Offsets count from the file's start: two frames put the data at 6 + 32 = 38, and a first
  // bitmap of 32 x 32 (40 + 4096 + 128 bytes) puts the second at 4302.
  const size_t dataStart = 6 + 16 * frames.size();
  for (const TFrame* frame : frames) {
    const TPixels& p = *frame->Picture;
    const size_t at = body.size();
    if (pngForLargest && (p.Width == IconMaxSide || p.Height == IconMaxSide))
      AppendPNGEntry(body, p);
    else
      AppendBitmapEntry(body, p);
    // A byte cannot hold 256, so that side is written as 0.
    head.push_back(uint8_t(p.Width == IconMaxSide ? 0 : p.Width));
    head.push_back(uint8_t(p.Height == IconMaxSide ? 0 : p.Height));
    head.push_back(0);  // no colour table
    head.push_back(0);
    if (cursor) {
      // A hot spot outside the picture cannot be stored: it is moved to the nearest edge.
      Put16(head, Limit(frame->HotSpot.X, p.Width));
      Put16(head, Limit(frame->HotSpot.Y, p.Height));
    } else {
      Put16(head, 1);
      Put16(head, 32);
    }
    if (dataStart + body.size() > 0xFFFFFFFFu)
      throw EInvalidGraphic("The pictures are too many for one icon or cursor file.");
    Put32(head, uint32_t(body.size() - at));
    Put32(head, uint32_t(dataStart + at));
  }
  stream.WriteBuffer(head.data(), int32_t(head.size()));
  // The count passed to WriteBuffer is a signed 32-bit number, while the body may come near 4 GB,
  // so it goes out in pieces of at most 1 GB.
  for (size_t done = 0; done < body.size();) {
    const size_t n = std::min<size_t>(body.size() - done, size_t(1) << 30);
    stream.WriteBuffer(body.data() + done, int32_t(n));
    done += n;
  }
}

void WriteICO(const TImage& image, TStream& stream, bool cursor) {
  const TPhase* phase = CurrentPhaseOf(image);
  if (!phase) RaiseError(txtNothingSelected, std::string());
  const std::vector<TFrame*> frames = BorrowedSlots(phase->Frames);
  WriteIconDirectory(std::vector<const TFrame*>(frames.begin(), frames.end()), stream, cursor);
}
