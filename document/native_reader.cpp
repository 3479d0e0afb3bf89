// Reading the native document format in its three signatures, and the legacy
// QVW layout. Every level reads inside a window over its chunk, so a size or
// count that does not fit the data gives the load-format error (or the
// stream's read error) and never reads outside it; counts are checked against
// the bytes left before anything is made for them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/formats/animation_frame.h"
#include "document/formats/load_allowance.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/native_chunks.h"
#include "document/native_format.h"
#include "document/native_zlib.h"
#include "document/phases.h"
#include "foundation/changes.h"
#include "foundation/undo.h"
#include "platform/exceptions.h"
#include "raster/allocation_budget.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"

namespace {

// The smallest frame and phase record (a chunk count), and a chunk header.
constexpr int64_t MinRecordSize = 4;
constexpr int64_t ChunkHeaderSize = 8;
// The largest payload an "IMZ1" chunk may unpack to: what a picture of the
// largest size takes as a BMP file, for every 4096 compressed bytes, is far
// beyond what deflate can reach (1032:1); the true limit is the data itself.
constexpr int64_t MaxInflateRatio = 1032;
// What a bitmap or picture chunk of an image deflated whole (the legacy
// form) may make beyond the file's own allowance, for each of its bytes: the
// bitmap read from it and the 32-bit picture that becomes take less than
// four. Only those chunks widen it: padding, and pictures deflated again
// inside the image, which would make a thousand times as much, are held to
// the file's size.
constexpr int64_t UnpackedImageBytesAllowed = 4;

// The open's allowance while an image deflated whole is read; nil otherwise.
thread_local TLoadAllowance* UnpackedImageAllowance = nullptr;

// Runs Make, which reads what SourceBytes of unpacked image data become: the
// open may make that much more, up to the limit above.
template <typename TMake>
void CoveredByUnpackedImage(int64_t sourceBytes, TMake make) {
  TLoadAllowance* allowance = UnpackedImageAllowance;
  if (!allowance || sourceBytes <= 0) return make();
  const int64_t most = UnpackedImageBytesAllowed * sourceBytes;
  allowance->Widen(most);
  const int64_t before = allowance->Left();
  make();
  const int64_t made = before - allowance->Left();
  allowance->Widen(-(most - std::clamp<int64_t>(made, 0, most)));
}

// Bytes read ahead, then the rest of Source: lets the header be checked
// before the picture reader sees the stream. MostBytes, when known, is the
// most the whole can hold: given as its size, so that the picture reader
// reads straight into the picture rather than staging a copy of its pixels
// first (a shorter stream then fails in the read, after the picture is
// charged to the open's allowance).
class TPrefixedStream : public TStream {
 public:
  TPrefixedStream(const uint8_t* prefix, int32_t count, TStream& source, int64_t mostBytes = -1)
      : Prefix(prefix, prefix + count), Source(source), MostBytes(mostBytes) {}
  int32_t Read(void* buffer, int32_t count) override {
    int32_t done = 0;
    if (Used < Prefix.size() && count > 0) {
      const size_t n = std::min(Prefix.size() - Used, size_t(count));
      std::memcpy(buffer, Prefix.data() + Used, n);
      Used += n;
      done = int32_t(n);
    }
    if (done < count) {
      const int32_t n = Source.Read(static_cast<uint8_t*>(buffer) + done, count - done);
      if (n > 0) done += n;
    }
    Position += done;
    return done;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    if (offset == 0 && origin == TSeekOrigin::soCurrent) return Position;
    throw EInvalidOperation("Invalid stream operation");
  }
  int64_t GetSize() override { return MostBytes >= 0 ? MostBytes : TStream::GetSize(); }

 private:
  std::vector<uint8_t> Prefix;
  size_t Used = 0;
  TStream& Source;
  int64_t MostBytes;
  int64_t Position = 0;
};

int32_t Int32At(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A BMP file read by TDIB from Stream (the whole of it is the payload). A
// picture wider or taller than a picture can be is refused before the
// reader sees it: no frame could hold it, and some such headers cost the
// reader a pass over billions of empty rows.
std::unique_ptr<TDIB> ReadBMP(TStream& stream) {
  uint8_t head[26];
  const int32_t got = stream.Read(head, sizeof head);
  if (got == int32_t(sizeof head) && head[0] == 'B' && head[1] == 'M' && Int32At(head + 14) != 12) {
    const int64_t width = Int32At(head + 18), height = Int32At(head + 22);
    if (width > MaxPixelsSize || height > MaxPixelsSize || height < -MaxPixelsSize) RaiseNativeFormatError();
  }
  auto dib = std::make_unique<TDIB>();
  if (auto* window = dynamic_cast<TStreamWindow*>(&stream)) {
    window->Seek(-int64_t(std::max(got, 0)), TSeekOrigin::soCurrent);
    dib->LoadFromStream(*window);
  } else {
    TPrefixedStream whole(head, std::max(got, 0), stream);
    dib->LoadFromStream(whole);
  }
  return dib;
}

// A 32-bit picture chunk, deflated or not, read straight into a picture.
// Anything but a 32-bit BMP file (an empty payload included) is the
// load-format error.
std::unique_ptr<TPixels> ReadPictureChunk(TStreamWindow& payload, bool zip) {
  std::unique_ptr<TZDecompressionStream> z;
  const int64_t mostInflated = payload.Remaining() * MaxInflateRatio + 1024;
  if (zip) z = std::make_unique<TZDecompressionStream>(payload, payload.Remaining(), mostInflated);
  TStream& in = zip ? static_cast<TStream&>(*z) : payload;
  uint8_t head[30];
  const int32_t got = in.Read(head, sizeof head);
  if (got != int32_t(sizeof head) || head[0] != 'B' || head[1] != 'M' || Int32At(head + 14) != 40 ||
      (head[28] | head[29] << 8) != 32)
    RaiseNativeFormatError();
  const int64_t width = Int32At(head + 18), height = Int32At(head + 22);
  if (width > MaxPixelsSize || height > MaxPixelsSize || height < -MaxPixelsSize) RaiseNativeFormatError();
  // Pixels the compressed data cannot unpack to are refused before they are made.
  if (zip && std::max<int64_t>(width, 0) * std::abs(height) * 4 > mostInflated) RaiseNativeFormatError();
  auto pixels = std::make_unique<TPixels>();
  if (!zip) {
    payload.Seek(-got, TSeekOrigin::soCurrent);
    TPixelsStoredForms::LoadFromStream(*pixels, payload);
  } else {
    TPrefixedStream whole(head, got, *z, mostInflated);
    TPixelsStoredForms::LoadFromStream(*pixels, whole);
  }
  return pixels;
}

// The first Count inflated bytes into Memory, made that size at once (its
// pages are only taken as the bytes arrive); fewer gives the stream's read
// error.
void InflateInto(TStream& z, TMemoryStream& memory, int64_t count) {
  memory.SetSize(count);
  for (int64_t done = 0; done < count;) {
    const int32_t n = z.Read(memory.Memory() + done, int32_t(std::min<int64_t>(count - done, 1 << 20)));
    if (n <= 0) throw EReadError("Stream read error");
    done += n;
  }
}

// Window over Stream, which may itself be one.
TStreamWindow ReadWindow(TStream& stream) {
  if (auto* window = dynamic_cast<TStreamWindow*>(&stream))
    return TStreamWindow(*window, window->Remaining());
  return WindowToEnd(stream);
}

// New frames read from Count frame records.
std::vector<std::unique_ptr<TFrame>> ReadFrameRecords(TStreamWindow& in, int32_t count,
                                                      const TLoadOptions& options) {
  std::vector<std::unique_ptr<TFrame>> frames;
  CheckCount(in, count, MinRecordSize);
  frames.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    // A record of four bytes makes a whole frame: it counts as one.
    TAllocationBudget::Charge(FrameRecordBytes);
    frames.push_back(std::make_unique<TFrame>());
    frames.back()->ReadChunks(in, options);
  }
  return frames;
}

}  // namespace

void TFrame::ReadChunks(TStream& stream, const TLoadOptions&) {
  TStreamWindow in = ReadWindow(stream);
  TUpdateScope scope(*Changes);
  const int32_t count = ReadInt32(in);
  CheckCount(in, count, ChunkHeaderSize);
  if (count == 0) return;
  DropThumbnail();
  bool gotHeader = false, gotPaperColor = false, gotPicture = false;
  std::unique_ptr<TPixels> picture, paper;
  std::unique_ptr<TDIB> legacyImage, legacyMask;
  TPoint hotSpot = HotSpot;
  int32_t delay = 0;
  TColor paperColor = PaperColor;
  int64_t legacyBytes = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TChunkHeader chunk = ReadChunkHeader(in);
    TStreamWindow payload(in, chunk.Size);
    switch (chunk.Tag) {
      case ctFrame:
        if (!gotHeader) {
          hotSpot.X = ReadInt32(payload);
          hotSpot.Y = ReadInt32(payload);
          delay = ReadInt32(payload);
          gotHeader = true;
        }
        break;
      case ctPicture:
        if (!picture) CoveredByUnpackedImage(chunk.Size, [&] { picture = ReadPictureChunk(payload, false); });
        break;
      case ctPictureZip:
        if (!picture) picture = ReadPictureChunk(payload, true);
        break;
      case ctPaper:
        if (!paper) CoveredByUnpackedImage(chunk.Size, [&] { paper = ReadPictureChunk(payload, false); });
        break;
      case ctPaperZip:
        if (!paper) paper = ReadPictureChunk(payload, true);
        break;
      case ctLegacyImage:
        if (!picture && !legacyImage) {
          CoveredByUnpackedImage(chunk.Size, [&] { legacyImage = ReadBMP(payload); });
          legacyBytes += chunk.Size;
        }
        break;
      case ctLegacyMask:
        if (!picture && !legacyMask) {
          CoveredByUnpackedImage(chunk.Size, [&] { legacyMask = ReadBMP(payload); });
          legacyBytes += chunk.Size;
        }
        break;
      case ctPaperColor:
      case ctPaperColor2:
        if (!gotPaperColor) {
          if (chunk.Tag == ctPaperColor2) ReadByte(payload);
          paperColor = ReadInt32(payload);
          gotPaperColor = true;
        }
        break;
      default:
        break;
    }
    SkipChunk(in, chunk);
  }
  // Everything is read: only now does the frame change. The pictures read
  // take the place of the frame's own (the reader fills new frames).
  if (picture) {
    Picture = std::move(picture);
    gotPicture = true;
  } else if (legacyImage) {
    CoveredByUnpackedImage(legacyBytes, [&] {
      TPixelsStoredForms::AssignImageAndMask(*Picture, legacyImage.get(), legacyMask.get());
    });
  }
  const bool gotPaper = paper != nullptr;
  if (paper) PaperPicture = std::move(paper);
  if (gotHeader) {
    HotSpot = hotSpot;
    Delay = double(delay);  // limited by the model
  }
  if (gotPaperColor) PaperColor = paperColor;
  if (gotHeader || gotPicture || legacyImage || gotPaper) Changes->Changed(dcFrameAll);
}

void TPhase::ReadChunks(TStream& stream, const TLoadOptions& options) {
  TStreamWindow in = ReadWindow(stream);
  TUpdateScope scope(*Changes);
  const int32_t count = ReadInt32(in);
  CheckCount(in, count, ChunkHeaderSize);
  if (count == 0) return;
  bool done = false;
  for (int32_t i = 0; i < count; ++i) {
    const TChunkHeader chunk = ReadChunkHeader(in);
    if (chunk.Tag == ctFrames && !done) {
      done = true;
      TStreamWindow payload(in, chunk.Size);
      const int32_t frames = ReadInt32(payload);
      if (frames < 0) RaiseNativeFormatError();
      if (frames > 0) {
        auto made = ReadFrameRecords(payload, options.IsFirstOnly ? 1 : frames, options);
        InsertSlots(options.FrameIndex, int32_t(made.size()));
        for (size_t k = 0; k < made.size(); ++k)
          PutFrame(options.FrameIndex + int32_t(k), std::move(made[k]));
        Changes->Changed(dcPhaseStructure);
        SetFrameSelection(TRangeSelection{options.FrameIndex, 1, options.FrameIndex});
      }
    }
    SkipChunk(in, chunk);
  }
}

void TImage::ReadPayload(TStream& stream, const TLoadOptions& options) {
  TStreamWindow in = ReadWindow(stream);
  TUpdateScope scope(*Changes);
  const bool noPhasesBefore = GetPhaseCount() == 0;
  double zeroAngle = ReadDouble(in);
  const uint8_t isLoop = ReadByte(in);
  const uint8_t isHeading = ReadByte(in);
  const int32_t count = ReadInt32(in);
  CheckCount(in, count, MinRecordSize);
  if (count > 0) {
    std::vector<std::unique_ptr<TPhase>> made;
    if (options.IsFirstOnly) {
      for (int32_t i = 0; i < count; ++i) {
        TAllocationBudget::Charge(FrameRecordBytes);
        auto phase = std::make_unique<TPhase>();
        phase->ReadChunks(in, options);
        if (phase->GetFrameCount() > 0) {
          made.push_back(std::move(phase));
          break;
        }
      }
    } else {
      made.reserve(size_t(count));
      for (int32_t i = 0; i < count; ++i) {
        TAllocationBudget::Charge(FrameRecordBytes);  // as a frame record does
        made.push_back(std::make_unique<TPhase>());
        made.back()->ReadChunks(in, options);
      }
    }
    if (!made.empty()) {
      InsertSlots(options.PhaseIndex, int32_t(made.size()));
      for (size_t k = 0; k < made.size(); ++k) PutPhase(options.PhaseIndex + int32_t(k), std::move(made[k]));
      Changes->Changed(dcImageStructure);
    }
    SetPhaseSelection(TRangeSelection{options.PhaseIndex, made.empty() ? 0 : 1, options.PhaseIndex});
  }
  if (noPhasesBefore) {
    // Kept in [0, 360) as the model keeps it; a valid file holds no other value.
    if (!std::isfinite(zeroAngle)) zeroAngle = 0;
    zeroAngle = std::fmod(zeroAngle, 360.0);
    if (zeroAngle < 0) zeroAngle += 360.0;
    if (zeroAngle >= 360.0) zeroAngle = 0;
    IsLoop = isLoop != 0;
    IsHeading = isHeading != 0;
    ZeroAngle = zeroAngle;
    Changes->Changed(dcImageStructure);
  }
}

void TImages::LoadFromStream(TStream& stream, const TLoadOptions& options) {
  TStreamWindow in = WindowToEnd(stream);
  TUpdateScope scope(*Changes);
  TLoadAllowance allowance(in.Remaining(), TLoadAllowance::TWords::Pictures);
  char signature[5];
  if (in.Read(signature, 5) != 5 ||
      (std::memcmp(signature, "QVF04", 5) != 0 && std::memcmp(signature, "QVF05", 5) != 0 &&
       std::memcmp(signature, "QVF06", 5) != 0))
    RaiseNativeFormatError();
  const int32_t count = ReadInt32(in);
  CheckCount(in, count, ChunkHeaderSize);
  int32_t index = options.ImageIndex, inserted = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TChunkHeader chunk = ReadChunkHeader(in);
    if (chunk.Tag == ctImage || chunk.Tag == ctImageZip) {
      TStreamWindow payload(in, chunk.Size);
      auto image = std::make_unique<TImage>();
      if (chunk.Tag == ctImage) {
        image->ReadPayload(payload, options);
      } else {
        const int32_t unpacked = ReadInt32(payload);
        TMemoryStream memory;
        if (unpacked > 0) {
          // A size the data cannot unpack to is refused before anything is
          // made. The unpacked bytes are charged as pictures are, and what
          // they are read into may take a few times as much again.
          if (unpacked > payload.Remaining() * MaxInflateRatio + 1024) throw EReadError("Stream read error");
          TAllocationBudget::Charge(unpacked);
          TZDecompressionStream z(payload, payload.Remaining(), unpacked);
          InflateInto(z, memory, unpacked);
        }
        memory.SetPosition(0);
        struct TUnpackedScope {
          TLoadAllowance* Outer = UnpackedImageAllowance;
          explicit TUnpackedScope(TLoadAllowance* a) { UnpackedImageAllowance = a; }
          ~TUnpackedScope() { UnpackedImageAllowance = Outer; }
        } unpackedScope(&allowance);
        image->ReadPayload(memory, options);
      }
      const bool keep = !(options.IsFirstOnly && chunk.Tag == ctImage && image->GetPhaseCount() == 0);
      if (keep) {
        InsertImage(index, std::move(image));
        Changes->Changed(dcAll);
        ++index;
        ++inserted;
      }
      if (options.IsFirstOnly) break;
    }
    SkipChunk(in, chunk);
  }
  if (inserted > 0) SetImageSelection(TRangeSelection{options.ImageIndex, inserted, options.ImageIndex});
}

void TFrame::ReadLegacy(TStream& stream, const TLoadOptions&, bool longHeader) {
  TStreamWindow in = ReadWindow(stream);
  TUpdateScope scope(*Changes);
  const int64_t headerSize = longHeader ? 14 : 8;
  int64_t frameSize, imageSize;
  int32_t hotX, hotY;
  if (longHeader) {
    frameSize = ReadInt32(in);
    hotX = int16_t(ReadUInt16(in));
    hotY = int16_t(ReadUInt16(in));
    ReadUInt16(in);
    imageSize = ReadInt32(in);
  } else {
    frameSize = ReadUInt16(in);
    const uint16_t hot = ReadUInt16(in);
    hotX = int8_t(uint8_t(hot));
    hotY = int8_t(uint8_t(hot >> 8));
    ReadUInt16(in);
    imageSize = ReadUInt16(in);
  }
  // The record is read inside its own extent and left by it.
  if (frameSize < headerSize || frameSize - headerSize > in.Remaining()) RaiseNativeFormatError();
  TStreamWindow record(in, frameSize - headerSize);
  std::unique_ptr<TDIB> image = ReadBMP(record);
  std::unique_ptr<TDIB> mask;
  if (frameSize > imageSize + headerSize) mask = ReadBMP(record);
  TPixelsStoredForms::AssignImageAndMask(*Picture, image.get(), mask.get());
  DropThumbnail();
  HotSpot = TPoint{hotX, hotY};
  Delay = 100.0;
  Changes->Changed(dcFrameAll);
  record.Seek(0, TSeekOrigin::soEnd);
}

void TImage::ReadLegacyQVW(TStream& stream, const TLoadOptions& options) {
  TStreamWindow in = ReadWindow(stream);
  TUpdateScope scope(*Changes);
  const TLoadAllowance allowance(in.Remaining(), TLoadAllowance::TWords::Pictures);
  const uint16_t count = ReadUInt16(in);
  if (count == 0) return;
  const bool longHeader = ReadUInt16(in) == 0;
  if (!longHeader) in.Seek(-2, TSeekOrigin::soCurrent);
  const int32_t frames = options.IsFirstOnly ? 1 : count;
  CheckCount(in, frames, longHeader ? 14 : 8);
  std::vector<std::unique_ptr<TPhase>> made;
  made.reserve(size_t(frames));
  for (int32_t i = 0; i < frames; ++i) {
    auto frame = std::make_unique<TFrame>();
    frame->ReadLegacy(in, options, longHeader);
    auto phase = std::make_unique<TPhase>();
    phase->InsertSlots(0, 1);
    phase->PutFrame(0, std::move(frame));
    phase->SetFrameSelection(TRangeSelection{0, 1, 0});
    made.push_back(std::move(phase));
  }
  InsertSlots(options.PhaseIndex, frames);
  for (int32_t k = 0; k < frames; ++k) PutPhase(options.PhaseIndex + k, std::move(made[size_t(k)]));
  Changes->Changed(dcImageStructure);
  SetPhaseSelection(TRangeSelection{options.PhaseIndex, 1, options.PhaseIndex});
  if (!IsHeading) {
    IsHeading = true;
    Changes->Changed(dcImageIsHeading);
  }
  if (ZeroAngle != 0) {
    ZeroAngle = 0;
    Changes->Changed(dcImageZeroAngle);
  }
}
