/*
 * Reads WMF and EMF data from a stream, works out its frame and physical size, and writes or
 * copies it. Loading classifies the first bytes, walks the records to check their sizes, and only
 * then replaces the current picture. The frame stays in the records' own coordinates, while the
 * size in hundredths of a millimetre is kept separately; the pixel size is computed from the
 * latter at the screen's resolution. Saving a WMF rebuilds a placeable header from both.
 */
#include "platform/metafile.h"

#include <algorithm>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/fonts.h"
#include "platform/metafile_records.h"
#include "platform/picture.h"
#include "platform/streams.h"

namespace {

// 268,435,456 bytes, which also keeps the int32_t cast of the byte count in LoadFromStream in
// range.
constexpr int64_t kMaxMetafileBytes = int64_t(256) << 20;

[[noreturn]] void InvalidMetafile() { throw EInvalidGraphic("Metafile is not valid"); }

// Checks that the records of a WMF (after its 18-byte header) fit the data.
void ValidateWmf(const std::vector<uint8_t>& data) {
  TRecordReader all(data.data(), data.size());
  if (data.size() < 18 || (all.U16(0) != 1 && all.U16(0) != 2) || all.U16(2) != 9) InvalidMetafile();
  size_t at = 18;
  while (at < data.size()) {
    if (data.size() - at < 6) InvalidMetafile();
    // Record sizes count 16-bit words. The 64-bit product matters: a size of 0x80000000 would wrap
    // to 0 in 32 bits.
    uint64_t bytes = uint64_t(all.U32(at)) * 2;
    // Six bytes hold the size and function fields, so this minimum also guarantees that the walk
    // advances.
    if (bytes < 6 || bytes > data.size() - at) InvalidMetafile();
    if (all.U16(at + 4) == 0) return;  // end of file
    at += size_t(bytes);
  }
}

// Checks that the records of an EMF fit the data; the header comes first.
void ValidateEmf(const std::vector<uint8_t>& data) {
  TRecordReader all(data.data(), data.size());
  size_t at = 0;
  while (at < data.size()) {
    if (data.size() - at < 8) InvalidMetafile();
    uint32_t type = all.U32(at), bytes = all.U32(at + 4);
    if (bytes < 8 || bytes % 4 != 0 || bytes > data.size() - at) InvalidMetafile();
    // The 88-byte minimum lets LoadFromStream read header fields up to offset 84 without a further
    // length check.
    if (at == 0 && (type != 1 || bytes < 88)) InvalidMetafile();
    if (type == 14) return;  // end of file
    at += bytes;
  }
}

// The first window origin and extent a WMF sets, as its frame.
bool WmfWindow(const std::vector<uint8_t>& data, double& left, double& top, double& width, double& height) {
  TRecordReader all(data.data(), data.size());
  bool org = false, ext = false;
  for (size_t at = 18; at + 6 <= data.size();) {
    size_t bytes = size_t(all.U32(at)) * 2;
    uint16_t function = all.U16(at + 4);
    if (function == 0 || bytes < 6) break;
    // Both records store y before x. Only the first of each kind counts, since later ones may
    // change the mapping in mid-picture.
    if (bytes >= 10 && function == 0x020B && !org) {
      top = all.S16(at + 6), left = all.S16(at + 8), org = true;
    } else if (bytes >= 10 && function == 0x020C && !ext) {
      height = all.S16(at + 6), width = all.S16(at + 8), ext = true;
    }
    at += bytes;
  }
  // An origin alone gives no frame. With an extent but no origin, left and top keep the values the
  // caller put in.
  return ext;
}

int32_t ScreenPpi() { return GetScreenPixelsPerInch(); }

}  // namespace

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

// Does not call Changed; callers do so once the new state is complete. Enhanced is left as it was.
void TMetafile::Clear() {
  FData.clear();
  FIsEmf = false;
  FFrameLeft = FFrameTop = FFrameWidth = FFrameHeight = 0;
  FMMWidth = FMMHeight = 0;
}

// An inch is 2540 hundredths of a millimetre, and adding 1270 rounds to the nearest pixel. At 96
// pixels per inch, 2645 gives 255190 / 2540, so 100.
int32_t TMetafile::GetWidth() const { return int32_t((int64_t(FMMWidth) * ScreenPpi() + 1270) / 2540); }
int32_t TMetafile::GetHeight() const { return int32_t((int64_t(FMMHeight) * ScreenPpi() + 1270) / 2540); }

// Changes only the physical width; the frame and height stay. Negative values become 0. The
// division truncates: 100 pixels at 96 per inch store 2645, which GetWidth rounds back to 100.
void TMetafile::SetWidth(int32_t value) {
  int32_t mm = int32_t(int64_t(std::max(value, 0)) * 2540 / ScreenPpi());
  if (mm == FMMWidth) return;
  FMMWidth = mm;
  Changed(this);
}

void TMetafile::SetHeight(int32_t value) {
  int32_t mm = int32_t(int64_t(std::max(value, 0)) * 2540 / ScreenPpi());
  if (mm == FMMHeight) return;
  FMMHeight = mm;
  Changed(this);
}

TMetafileHeader MetafileHeaderOf(const uint8_t* bytes, size_t size) {
  // These lambdas do not check bounds, so each test below must compare size before it reads.
  auto u16 = [bytes](size_t at) { return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8; };
  auto u32 = [&u16](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (size >= 4 && u32(0) == 0x9AC6CDD7u) return TMetafileHeader::Placeable;
  if (size >= 44 && u32(0) == 1 && u32(40) == 0x464D4520u) return TMetafileHeader::Enhanced;
  if (size >= 4 && (u16(0) == 1 || u16(0) == 2) && u16(2) == 9) return TMetafileHeader::Plain;
  return TMetafileHeader::None;
}

void TMetafile::LoadFromStream(TStream& stream) {
  const int64_t left = stream.GetSize() - stream.GetPosition();
  // Reading starts at the stream's current position and takes everything up to its end.
  if (left < 18 || left > kMaxMetafileBytes) InvalidMetafile();
  std::vector<uint8_t> bytes(static_cast<size_t>(left));
  stream.ReadBuffer(bytes.data(), static_cast<int32_t>(left));
  TRecordReader all(bytes.data(), bytes.size());

  const TMetafileHeader kind = MetafileHeaderOf(bytes.data(), bytes.size());
  if (kind == TMetafileHeader::Placeable) {
    // Placeable header: key, handle, bounds, units per inch, reserved, checksum.
    if (bytes.size() < 22 + 18) InvalidMetafile();
    double l = all.S16(6), t = all.S16(8), r = all.S16(10), b = all.S16(12);
    int32_t inch = all.U16(14);
    // Zero would divide by zero below, so 1440 units per inch stand in.
    if (inch == 0) inch = 1440;
    std::vector<uint8_t> data(bytes.begin() + 22, bytes.end());
    // Validation comes before Clear, here and in the other branches, so rejected data leaves the
    // old picture intact.
    ValidateWmf(data);
    Clear();
    FData = std::move(data);
    // The corners may come in either order, so the smaller coordinate becomes the origin and the
    // size is made positive.
    FFrameLeft = std::min(l, r), FFrameTop = std::min(t, b);
    FFrameWidth = std::abs(r - l), FFrameHeight = std::abs(b - t);
    FMMWidth = int32_t(FFrameWidth * 2540 / inch + 0.5);
    FMMHeight = int32_t(FFrameHeight * 2540 / inch + 0.5);
  } else if (kind == TMetafileHeader::Enhanced && bytes.size() >= 88) {
    ValidateEmf(bytes);
    Clear();
    FData = std::move(bytes);
    FIsEmf = true;
    TRecordReader header(FData.data(), FData.size());
    // Frame in hundredths of a millimetre; the reference device's size in
    // pixels and millimetres turns it into device pixels.
    double fl = header.S32(24), ft = header.S32(28), fr = header.S32(32), fb = header.S32(36);
    double devW = header.S32(72), devH = header.S32(76), mmW = header.S32(80), mmH = header.S32(84);
    // Falls back to 96 pixels per inch when the device size is unusable. With 1920 pixels over 508
    // mm, a frame 2540 wide becomes 96 pixels.
    double pxPerMmX = (devW > 0 && mmW > 0) ? devW / mmW : 96 / 25.4;
    double pxPerMmY = (devH > 0 && mmH > 0) ? devH / mmH : 96 / 25.4;
    // The clamp keeps the value within int32_t and turns an inverted frame into 0.
    FMMWidth = int32_t(std::clamp(fr - fl, 0.0, 1e9));
    FMMHeight = int32_t(std::clamp(fb - ft, 0.0, 1e9));
    FFrameLeft = fl * pxPerMmX / 100, FFrameTop = ft * pxPerMmY / 100;
    FFrameWidth = (fr - fl) * pxPerMmX / 100, FFrameHeight = (fb - ft) * pxPerMmY / 100;
    if (FFrameWidth <= 0 || FFrameHeight <= 0) {
      // No frame: the bounds in device pixels (inclusive).
      double bl = header.S32(8), bt = header.S32(12), br = header.S32(16), bb = header.S32(20);
      FFrameLeft = bl, FFrameTop = bt, FFrameWidth = br - bl + 1, FFrameHeight = bb - bt + 1;
      FMMWidth = int32_t(std::clamp(FFrameWidth * 2540 / 96, 0.0, 1e9));
      FMMHeight = int32_t(std::clamp(FFrameHeight * 2540 / 96, 0.0, 1e9));
    }
  } else {
    // Unrecognised data and enhanced headers shorter than 88 bytes also arrive here, and the WMF
    // header check rejects them.
    ValidateWmf(bytes);
    Clear();
    FData = std::move(bytes);
    double l = 0, t = 0, w = 0, h = 0;
    if (WmfWindow(FData, l, t, w, h)) {
      // A negative extent runs backwards from the origin: left 100 with width -100 becomes left 0,
      // width 100.
      FFrameLeft = w < 0 ? l + w : l, FFrameTop = h < 0 ? t + h : t;
      FFrameWidth = std::abs(w), FFrameHeight = std::abs(h);
    }
    // Without a placeable header the units are taken as screen pixels.
    FMMWidth = int32_t(FFrameWidth * 2540 / 96);
    FMMHeight = int32_t(FFrameHeight * 2540 / 96);
  }
  Changed(this);
}

void TMetafile::SaveToStream(TStream& stream) {
  if (FData.empty()) return;
  // A WMF without a frame is written bare, as is an EMF, which carries its frame in its own
  // header.
  if (!FIsEmf && FFrameWidth > 0) {
    // A placeable header keeps the frame; the units per inch follow from it.
    uint8_t header[22] = {};
    auto put16 = [&](size_t at, int32_t v) {
      header[at] = uint8_t(v);
      header[at + 1] = uint8_t(v >> 8);
    };
    const uint32_t key = 0x9AC6CDD7u;
    std::memcpy(header, &key, 4);
    put16(6, int32_t(FFrameLeft));
    put16(8, int32_t(FFrameTop));
    put16(10, int32_t(FFrameLeft + FFrameWidth));
    put16(12, int32_t(FFrameTop + FFrameHeight));
    // Inverts the load formula, so a width changed by SetWidth survives: 1440 units over 2540
    // hundredths give 1440 per inch.
    int32_t inch = FMMWidth > 0 ? int32_t(FFrameWidth * 2540 / FMMWidth + 0.5) : 96;
    // Zero is kept out because loading would read it as 1440; the upper limit is what the 16-bit
    // field holds.
    put16(14, std::clamp(inch, 1, 65535));
    uint16_t sum = 0;
    // The checksum XORs the ten words before it, so every other field must already be filled in.
    for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(header[i] | (header[i + 1] << 8));
    put16(20, sum);
    stream.WriteBuffer(header, sizeof(header));
  }
  stream.WriteBuffer(FData.data(), static_cast<int32_t>(FData.size()));
}

void TMetafile::Assign(TPersistent* source) {
  // A picture is replaced by the graphic it holds; if it holds none, the null case below empties
  // this metafile.
  if (auto* picture = dynamic_cast<TPicture*>(source)) source = picture->GetGraphic();
  if (!source) {
    Clear();
    Changed(this);
    return;
  }
  if (auto* other = dynamic_cast<TMetafile*>(source)) {
    if (other == this) return;
    FData = other->FData;
    FIsEmf = other->FIsEmf;
    FFrameLeft = other->FFrameLeft, FFrameTop = other->FFrameTop;
    FFrameWidth = other->FFrameWidth, FFrameHeight = other->FFrameHeight;
    FMMWidth = other->FMMWidth, FMMHeight = other->FMMHeight;
    Enhanced = other->Enhanced;
    Changed(this);
    return;
  }
  TGraphic::Assign(source);
}
