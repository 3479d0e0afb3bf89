/*
 * Builds an animated cursor as one RIFF buffer in memory and hands it to the stream in a single
 * write at the end, so an error raised earlier leaves the stream untouched. Equal frames are
 * stored once, and a list of steps points at them. Chunks nest: each is opened with a size of 0
 * that is filled in when it closes, so inner chunks must close before outer ones.
 */
#include "document/formats/ani_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "document/formats/ico_writer.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/pixels.h"

namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Opens a chunk (or list, with its type) and returns where its size goes.
size_t Open(std::vector<uint8_t>& b, const char* id, const char* listType = nullptr) {
  b.insert(b.end(), id, id + 4);
  const size_t at = b.size();
  Put32(b, 0);
  if (listType) b.insert(b.end(), listType, listType + 4);
  return at;
}
// Fills in the size and pads the chunk to an even length.
void Close(std::vector<uint8_t>& b, size_t at) {
  // The size counts a list's type but not the chunk's own pad byte; an enclosing list does count
  // that byte, as it closes later. The name "ab" with its zero gives size 3 and one pad byte.
  Set32(b, at, uint32_t(b.size() - at - 4));
  if (b.size() & 1) b.push_back(0);
}

// Two frames are shown the same when picture and hot spot match.
bool SameFrame(const TFrame* a, const TFrame* b) {
  const TPixels& p = *a->Picture;
  const TPixels& q = *b->Picture;
  if (p.Width != q.Width || p.Height != q.Height || a->HotSpot != b->HotSpot) return false;
  for (int32_t y = 0; y < p.Height; ++y)
    if (std::memcmp(p.ScanLine(y), q.ScanLine(y), size_t(p.Width) * 4) != 0) return false;
  return true;
}

uint64_t HashFrame(const TFrame* f) {
  const TPixels& p = *f->Picture;
  // The hot spot is left out, so frames that differ only there share a hash; WriteANI calls
  // SameFrame on equal hashes, which tells them apart and also settles collisions.
  uint64_t h = 1469598103934665603ull ^ (uint64_t(uint32_t(p.Width)) << 32 | uint32_t(p.Height));
  for (int32_t y = 0; y < p.Height; ++y) {
    const uint8_t* s = p.ScanLine(y);
    for (int32_t i = 0; i < p.Width * 4; ++i) h = (h ^ s[i]) * 1099511628211ull;
  }
  return h;
}

}  // namespace

// Rounds to the nearest 1/60 second, but never below 1: 100 ms gives 6, while 5 ms rounds to 0 and
// becomes 1. The negated test also sends NaN to 1.
uint32_t DelayToJiffies(double delay) {
  const double jiffies = std::floor(delay * 60.0 / 1000.0 + 0.5);
  if (!(jiffies >= 1.0)) return 1;
  return jiffies >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(jiffies);
}

void WriteANI(const TImage& image, TStream& stream, const std::string& name) {
  const TPhase* phase = CurrentPhaseOf(image);
  if (!phase) RaiseError(txtNothingSelected, std::string());
  const std::vector<TFrame*> frames = BorrowedSlots(phase->Frames);
  if (frames.empty()) throw EInvalidGraphic("An animated cursor needs at least one frame.");

  // Each distinct frame once; the steps point at them.
  std::vector<const TFrame*> pictures;
  std::vector<uint64_t> hashes;
  std::vector<uint32_t> steps, rates;
  for (size_t i = 0; i < frames.size(); ++i) CheckIconFrame(frames[i], i);
  for (const TFrame* frame : frames) {
    const uint64_t h = HashFrame(frame);
    // Frames A, B, A give the pictures A, B and the steps 0, 1, 0.
    size_t k = 0;
    while (k < pictures.size() && !(hashes[k] == h && SameFrame(pictures[k], frame))) ++k;
    if (k == pictures.size()) {
      pictures.push_back(frame);
      hashes.push_back(h);
    }
    steps.push_back(uint32_t(k));
    rates.push_back(DelayToJiffies(frame->Delay));
  }
  // Without repeats the steps are just 0, 1, 2 and so on, the order TANI::LoadANI assumes when
  // there is no sequence; equal rates are covered by the header's rate.
  const bool withSequence = pictures.size() < steps.size();
  const bool withRates = std::any_of(rates.begin(), rates.end(), [&](uint32_t r) { return r != rates[0]; });

  std::vector<uint8_t> b;
  const size_t riff = Open(b, "RIFF", "ACON");
  const size_t anih = Open(b, "anih");
  Put32(b, 36);
  Put32(b, uint32_t(pictures.size()));
  Put32(b, uint32_t(steps.size()));
  Put32(b, uint32_t(pictures[0]->Picture->Width));
  Put32(b, uint32_t(pictures[0]->Picture->Height));
  Put32(b, 32);  // bit count
  Put32(b, 1);   // planes
  Put32(b, rates[0]);
  Put32(b, 1u | (withSequence ? 2u : 0u));  // frames are cursor files; sequence present
  Close(b, anih);

  if (!name.empty()) {
    const size_t info = Open(b, "LIST", "INFO");
    const size_t inam = Open(b, "INAM");
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    Close(b, inam);
    Close(b, info);
  }
  if (withRates) {
    const size_t rate = Open(b, "rate");
    for (uint32_t r : rates) Put32(b, r);
    Close(b, rate);
  }
  if (withSequence) {
    const size_t seq = Open(b, "seq ");
    for (uint32_t s : steps) Put32(b, s);
    Close(b, seq);
  }
  const size_t fram = Open(b, "LIST", "fram");
  for (const TFrame* picture : pictures) {
    TMemoryStream cursor;
    WriteIconDirectory({picture}, cursor, true, false);
    const size_t icon = Open(b, "icon");
    b.insert(b.end(), cursor.Memory(), cursor.Memory() + cursor.GetSize());
    Close(b, icon);
    // Keeps the total within the int32_t length passed to WriteBuffer; testing after each icon
    // stops the buffer from growing much further.
    if (b.size() > 0x7FFFFFF0u) throw EInvalidGraphic("The animated cursor is too large to be written.");
  }
  Close(b, fram);
  Close(b, riff);
  stream.WriteBuffer(b.data(), int32_t(b.size()));
}
