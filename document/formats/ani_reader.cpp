// The animated cursor: a RIFF "ACON" form with an "anih" header, a "fram"
// list of icon chunks, and optional "seq " and "rate" chunks.
#include "document/formats/ani_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/formats/byte_reader.h"
#include "document/formats/ico_reader.h"
#include "foundation/error_messages.h"
#include "foundation/numbers.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/allocation_budget.h"
#include "raster/pixels.h"

namespace {

struct TChunk {
  char Id[4];
  int64_t DataStart;
  int64_t Size;  // clipped to what its container holds
  int64_t End;   // DataStart + Size, rounded up to even
  bool IsCut;    // its size said more than its container holds
};

// Reads a chunk head at the stream's position inside [.., Limit). A size that
// passes its container is cut to the container (real files lie about it).
bool ReadChunk(TStream& stream, int64_t limit, TChunk& chunk) {
  const int64_t at = stream.GetPosition();
  if (limit - at < 8) return false;
  uint8_t head[8];
  stream.ReadBuffer(head, 8);
  std::memcpy(chunk.Id, head, 4);
  chunk.DataStart = at + 8;
  const int64_t said = TByteReader(head, sizeof head, RaiseLoadFormatError, "RIFF chunk").U32(4);
  chunk.Size = std::min<int64_t>(said, limit - chunk.DataStart);
  chunk.IsCut = said > chunk.Size;
  chunk.End = std::min<int64_t>(chunk.DataStart + chunk.Size + (chunk.Size & 1), limit);
  return true;
}

bool IdIs(const char* id, const char* name) { return std::memcmp(id, name, 4) == 0; }

// Up to Size / 4 little-endian 32-bit values of a "seq " or "rate" chunk.
std::vector<uint32_t> ReadValues(TStream& stream, int64_t size) {
  std::vector<uint8_t> bytes(size_t(size / 4) * 4);
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), int32_t(bytes.size()));
  const TByteReader in(bytes.data(), bytes.size(), RaiseLoadFormatError, "RIFF values");
  std::vector<uint32_t> values(bytes.size() / 4);
  for (size_t i = 0; i < values.size(); ++i) values[i] = in.U32(i * 4);
  return values;
}

int32_t JiffiesToMilliseconds(uint32_t v) { return v <= 600 ? int32_t(uint64_t(v) * 1000 / 60) : 10000; }

// Where the data of a non-empty "icon" chunk lies.
struct TIconChunk {
  int64_t DataStart;
  int64_t Size;
  bool IsCut;      // the file, or its list, ended before the chunk did
  int32_t Number;  // the frame's number in the file, from 1
};

// Appends the "icon" chunks of the "fram" list from the stream's position.
// IsCut: the list itself was cut short.
void ListIcons(TStream& stream, int64_t limit, bool isCut, std::vector<TIconChunk>& icons) {
  TChunk sub;
  while (ReadChunk(stream, limit, sub)) {
    if (IdIs(sub.Id, "icon") && sub.Size > 0)
      icons.push_back(TIconChunk{sub.DataStart, sub.Size, sub.IsCut || isCut, int32_t(icons.size()) + 1});
    stream.SetPosition(sub.End);
  }
}

// Whether E is the load-format error (rather than an unsupported picture,
// a picture too large or the memory running out).
bool IsLoadFormatError(const Exception& e) {
  const std::string text =
      txtLoadFormatError.empty() ? "The file is damaged or not in a known format: %." : txtLoadFormatError;
  return e.Message.starts_with(text.substr(0, text.find('%')));
}

// Raises the load-format error of a frame whose icon the icon reader
// refused, Reason saying why: the file ended inside it, or the frame (by
// its number, not the icon directory's entry) is damaged.
[[noreturn]] void RaiseDamagedFrame(const TIconChunk& icon, const std::string& reason) {
  const std::string what =
      icon.IsCut
          ? std::string(txtFileEndsEarly.empty() ? "the file ends before its picture does" : txtFileEndsEarly)
          : "frame " + std::to_string(icon.Number) + " of the animated cursor is damaged";
  throw Exception(FormatText(txtLoadFormatError.empty() ? "The file is damaged or not in a known format: %."
                                                        : txtLoadFormatError,
                             what),
                  reason);
}

// Appends the first image of the icon's directory to Frames (none when the
// directory is empty).
void ReadIcon(TStream& stream, const TIconChunk& icon, TANI& frames) {
  // The directory reads from a copy of exactly its chunk, so that its offsets
  // cannot reach the rest of the file.
  TMemoryStream copy;
  copy.SetSize(icon.Size);
  stream.SetPosition(icon.DataStart);
  stream.ReadBuffer(copy.Memory(), int32_t(icon.Size));
  copy.SetPosition(0);
  try {
    frames.LoadIconDirectory(copy, true);
  } catch (const EReadError&) {
    RaiseDamagedFrame(icon, "icon chunk");
  } catch (const Exception& e) {
    if (!IsLoadFormatError(e)) throw;
    RaiseDamagedFrame(icon, e.Reason);
  }
}

// Whether the icon's directory holds an image, from its head alone.
bool HoldsImage(TStream& stream, const TIconChunk& icon) {
  if (icon.Size < 6) RaiseDamagedFrame(icon, "icon chunk");
  stream.SetPosition(icon.DataStart);
  try {
    return ReadIconDirectoryHead(stream).Count > 0;
  } catch (const Exception& e) {
    if (!IsLoadFormatError(e)) throw;
    RaiseDamagedFrame(icon, e.Reason);
  }
}

}  // namespace

void TANI::LoadANI(TStream& stream, bool firstOnly) {
  const int64_t start = stream.GetPosition();
  const int64_t streamEnd = stream.GetSize();
  uint8_t head[12];
  stream.ReadBuffer(head, 12);
  if (!IdIs(reinterpret_cast<char*>(head), "RIFF") || !IdIs(reinterpret_cast<char*>(head + 8), "ACON"))
    RaiseLoadFormatError("not an animated cursor");
  const int64_t bodyEnd = std::min<int64_t>(
      start + 8 + int64_t(TByteReader(head, sizeof head, RaiseLoadFormatError, "RIFF ACON").U32(4)),
      streamEnd);

  ReportFrames(0, 0);  // the icons are counted first
  TANI pictures;
  std::vector<TIconChunk> icons;
  std::vector<uint32_t> sequence, rates;
  bool hasHeader = false;
  uint32_t displayRate = 0;
  TChunk chunk;
  while (ReadChunk(stream, bodyEnd, chunk)) {
    if (IdIs(chunk.Id, "LIST") && chunk.Size >= 4) {
      char type[4];
      stream.ReadBuffer(type, 4);
      if (IdIs(type, "fram")) ListIcons(stream, chunk.DataStart + chunk.Size, chunk.IsCut, icons);
    } else if (IdIs(chunk.Id, "anih") && chunk.Size >= 36) {
      uint8_t header[36];
      stream.ReadBuffer(header, 36);
      displayRate = TByteReader(header, sizeof header, RaiseLoadFormatError, "anih").U32(28);
      hasHeader = true;
    } else if (IdIs(chunk.Id, "seq ")) {
      sequence = ReadValues(stream, chunk.Size);
    } else if (IdIs(chunk.Id, "rate")) {
      rates = ReadValues(stream, chunk.Size);
    }
    stream.SetPosition(chunk.End);
  }

  // Every icon is decoded, each reported to the progress as the icons are
  // where the time goes; for the first step alone only its own icon is, the
  // others' directories checked for whether they hold an image at all.
  if (firstOnly)
    std::erase_if(icons, [&stream](const TIconChunk& icon) { return !HoldsImage(stream, icon); });
  // The bar counts the icons decoded, then the steps made of them.
  const int64_t work = int64_t(icons.size()) + int64_t(std::max(sequence.size(), icons.size()));
  ReportFrames(0, firstOnly ? 1 : work);
  if (!firstOnly)
    for (size_t i = 0; i < icons.size(); ++i) {
      ReadIcon(stream, icons[i], pictures);
      ReportFrames(int64_t(i) + 1, work);
    }
  const int32_t frameCount =
      int32_t(std::min<size_t>(firstOnly ? icons.size() : size_t(pictures.Count()), size_t(INT32_MAX)));
  if (int64_t(sequence.size()) < frameCount) {
    sequence.resize(size_t(frameCount));
    for (int32_t i = 0; i < frameCount; ++i) sequence[size_t(i)] = uint32_t(i);
  }
  const bool useRates = rates.size() >= sequence.size();
  const size_t steps = firstOnly ? std::min<size_t>(sequence.size(), 1) : sequence.size();
  CheckFrameCount(int64_t(steps));
  // Each step makes a copy of its frame: what the copies take together is
  // held to what the open may still make before any of them is made.
  if (!firstOnly) {
    int64_t stepBytes = 0;
    for (size_t i = 0; i < steps; ++i)
      if (sequence[i] < uint32_t(frameCount)) {
        const TPixels& shown = *pictures[int32_t(sequence[i])].Image;
        stepBytes += int64_t(shown.Width) * shown.Height * 4 + FrameRecordBytes;
      }
    TAllocationBudget::Check(stepBytes);
  }
  for (size_t i = 0; i < steps; ++i) {
    if (sequence[i] >= uint32_t(frameCount))
      RaiseLoadFormatError("step " + std::to_string(i + 1) + " of the animation names no frame");
    if (firstOnly) {
      ReadIcon(stream, icons[sequence[i]], pictures);
      ReportFrames(1, 1);
    }
    const TAnimationFrame& frame = pictures[firstOnly ? 0 : int32_t(sequence[i])];
    // A rate of 0 would show nothing: such a step falls back to the header's
    // rate, and a zero header rate to the frame's own delay.
    int32_t delay = frame.Delay;
    if (useRates && rates[i] != 0)
      delay = JiffiesToMilliseconds(rates[i]);
    else if (hasHeader && displayRate != 0)
      delay = JiffiesToMilliseconds(displayRate);
    TakeBudget(frame.Image->Width, frame.Image->Height);
    auto image = std::make_unique<TPixels>(frame.Image->Width, frame.Image->Height);
    image->CopyFrom(0, 0, frame.Image);
    Add(std::move(image), delay, frame.HotSpotX, frame.HotSpotY);
    if (!firstOnly) ReportFrames(int64_t(icons.size() + i) + 1, work);
  }
}
