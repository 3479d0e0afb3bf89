// The GIF block structure, colour tables, extensions, image composition and
// disposal. The LZW decompression is in gif_lzw.cpp.
#include "document/formats/gif_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <immintrin.h>

#include "document/formats/blank_pixels.h"
#include "document/formats/byte_reader.h"
#include "document/formats/frame_store.h"
#include "document/formats/gif_colors.h"
#include "document/formats/gif_lzw.h"
#include "document/formats/load_allowance.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/prefault.h"
#include "platform/streams.h"
#include "raster/pixels.h"

void RaiseGIFError(const std::string& arg) {
  RaiseReaderError(txtGIFError, "The GIF picture is damaged: %.", arg);
}

namespace {

// The GIF error saying What, the number from the file kept to its Reason.
[[noreturn]] void RaiseGIFErrorOf(const std::string& what, const std::string& reason) {
  throw Exception(FormatText(txtGIFError.empty() ? "The GIF picture is damaged: %." : txtGIFError, what),
                  reason);
}

// Little-endian 16-bit value at At of a block the reader has read.
template <size_t N>
uint16_t Get16(const uint8_t (&block)[N], size_t at) {
  return TByteReader(block, N, RaiseGIFError, "block").U16(at);
}

uint8_t ReadByte(TStream& stream) {
  uint8_t b;
  stream.ReadBuffer(&b, 1);
  return b;
}

void SkipSubBlocks(TStream& stream) {
  for (uint8_t size; (size = ReadByte(stream)) != 0;) stream.Seek(size, TSeekOrigin::soCurrent);
}

// Appends the image data's sub-blocks to Data, without their size bytes,
// until Data holds Limit bytes or more, the terminator or the end of the
// stream; Ended is set at those two.
void AppendSubBlocks(TStream& stream, std::vector<uint8_t>& data, size_t limit, bool& ended) {
  uint8_t block[256];
  while (!ended && data.size() < limit) {
    uint8_t size;
    if (stream.Read(&size, 1) != 1 || size == 0) {
      ended = true;
      return;
    }
    const int32_t got = stream.Read(block, size);
    data.insert(data.end(), block, block + std::max(got, 0));
    if (got < size) ended = true;
  }
}

// A memory stream's image data joined into Data as ReadSubBlocks below joins
// it, each block copied from where it lies (read in pieces, every byte would
// be copied twice); the stream is left past the terminator, or at its end.
size_t JoinSubBlocksOf(TMemoryStream& stream, std::vector<uint8_t>& data) {
  const int64_t start = stream.GetPosition(), size = stream.GetSize();
  if (start < 0 || start >= size) return 0;
  const uint8_t* from = stream.Memory() + start;
  const size_t left = size_t(size - start);
  size_t used = 0, at = 0;
  while (at < left) {
    const size_t block = from[at++];
    if (block == 0) break;
    const size_t taken = std::min(block, left - at);  // less at the end of the stream
    if (taken == 0) break;                             // it ends at the size byte
    if (data.size() < used + taken) data.resize(std::max(data.size() * 2, used + 64 * 1024));
    std::memcpy(data.data() + used, from + at, taken);
    used += taken, at += taken;
  }
  stream.Seek(int64_t(at), TSeekOrigin::soCurrent);
  return used;
}

// The image data's sub-blocks joined into Data, up to the terminator or the
// end of the stream; returns their bytes. The stream is read in pieces that
// double from 512 bytes to 64 KB (so that a small image reads little past
// its data), each block moved down over the size bytes before it where it
// landed, and what was read past the terminator is given back. Data only
// grows, so that memory kept from one image to the next is not cleared again.
size_t ReadSubBlocks(TStream& stream, std::vector<uint8_t>& data) {
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) return JoinSubBlocksOf(*memory, data);
  size_t piece = 512;
  size_t used = 0;         // the blocks joined so far, at Data's start
  size_t at = 0, end = 0;  // what is read and not yet taken: at >= used
  // Reads on past End; false at the end of the stream.
  auto more = [&]() {
    if (data.size() < end + piece) data.resize(std::max(data.size() * 2, end + piece));
    const int32_t got = stream.Read(data.data() + end, int32_t(piece));
    piece = std::min<size_t>(piece * 2, 64 * 1024);
    if (got <= 0) return false;
    end += size_t(got);
    return true;
  };
  for (;;) {
    if (at == end && !more()) return used;
    const size_t size = data[at];
    if (size == 0) {
      ++at;
      break;
    }
    while (end - at < size + 1 && more()) {
    }
    const size_t taken = std::min(size, end - at - 1);  // less at the end of the stream
    std::memmove(data.data() + used, data.data() + at + 1, taken);
    used += taken, at += 1 + taken;
    if (taken < size) return used;
  }
  if (end > at) stream.Seek(-int64_t(end - at), TSeekOrigin::soCurrent);
  return used;
}

// The image data's sub-blocks joined a piece at a time, for a decoder that
// reads them as it goes: the compressed data is never held whole.
struct TSubBlockSource {
  TStream* Stream = nullptr;
  std::vector<uint8_t> Piece;
  bool Ended = false;

  static constexpr size_t PieceBytes = 64 * 1024;

  // The decoder's refill: the next piece, 0 bytes at the end.
  static size_t Next(void* context, const uint8_t*& data) {
    auto& source = *static_cast<TSubBlockSource*>(context);
    source.Piece.clear();
    AppendSubBlocks(*source.Stream, source.Piece, PieceBytes, source.Ended);
    data = source.Piece.data();
    return source.Piece.size();
  }
  // Reads what the decoder left, up to the terminator.
  void Finish() {
    const uint8_t* data;
    while (!Ended) Next(this, data);
  }
};

// A band of screen rows, Top to Bottom (exclusive); empty when Top >= Bottom.
struct TRows {
  int32_t Top = 0, Bottom = 0;

  bool Empty() const { return Top >= Bottom; }
  void Add(int32_t top, int32_t bottom) {
    if (top >= bottom) return;
    if (Empty()) {
      Top = top, Bottom = bottom;
      return;
    }
    Top = std::min(Top, top), Bottom = std::max(Bottom, bottom);
  }
  bool Covers(int32_t height) const { return !Empty() && Top <= 0 && Bottom >= height; }
  TRows Within(int32_t top, int32_t bottom) const {
    const TRows r{std::max(Top, top), std::min(Bottom, bottom)};
    return r.Empty() ? TRows{} : r;
  }
};

struct TLoad {
  TStream& Stream;
  TGIF& Gif;
  std::unique_ptr<TPixels> Canvas;
  TGIFColors Colors;
  std::vector<uint8_t> GlobalTable;
  bool GlobalLoaded = false;
  uint8_t Background = 0;
  bool HasControl = false;
  uint8_t ControlPacked = 0;
  uint16_t ControlDelay = 0;
  uint8_t ControlTransparent = 0;
  std::vector<uint8_t> Data, Indices;
  TSubBlockSource Source;
  TGIFLZW Lzw;
  int64_t ImagesLeft = 0;  // as the walk over the file counted them
  // The picture memory the file may still take, in bytes, and what it took.
  int64_t ScreenBytesLeft = 0, ScreenBytesTaken = 0;
  // The screen rows images have drawn on the canvas (every pixel outside them
  // is still clear), and those the image being read has written.
  TRows Painted, Written;
  TFrameStore Frames;  // the storage of the pictures written whole
  // The canvas's copy into the frame of the image composed onto it last,
  // made while the next image's codes are decoded: the stores to the
  // frame's memory, which is not in the cache, go on beside the decoding
  // rather than after it. The frame takes rows Rows, Done bytes of them so
  // far, Step more between two pieces; then, when its storage did not start
  // clear (NotClear), the rest of it is cleared.
  struct TPendingCopy {
    TPixels* Frame = nullptr;
    TRows Rows;
    size_t Done = 0, Step = 0;
    bool NotClear = false;
    // The bytes the copy takes in all.
    size_t Bytes() const {
      return Frame && !Rows.Empty() ? size_t(Frame->Width) * size_t(Rows.Bottom - Rows.Top) * 4 : 0;
    }
  } Pending;
};

void LoadColors(TLoad& load, const uint8_t* rgb, size_t count) {
  for (size_t i = 0; i < count; ++i, rgb += 3)
    load.Colors.Table[i] = uint32_t(rgb[2]) | (uint32_t(rgb[1]) << 8) | (uint32_t(rgb[0]) << 16) | 0xFF000000u;
  load.Colors.Update(0, int32_t(count));
}

// The bytes of an extension's head after its label, before its sub-blocks,
// as the reader takes them: the walk that counts the images must step over
// them the same way.
int32_t ExtensionHeadBytes(uint8_t label) {
  switch (label) {
    case 0x01: return 13;  // plain text
    case 0xF9: return 5;   // graphic control
    case 0xFF: return 12;  // application
    default: return 0;
  }
}

void ReadExtension(TLoad& load) {
  TStream& stream = load.Stream;
  const uint8_t label = ReadByte(stream);
  uint8_t head[13];
  switch (label) {
    case 0x01:
      stream.ReadBuffer(head, ExtensionHeadBytes(label));
      load.HasControl = false;
      SkipSubBlocks(stream);
      break;
    case 0xF9:
      stream.ReadBuffer(head, ExtensionHeadBytes(label));
      load.HasControl = true;
      load.ControlPacked = head[1];
      load.ControlDelay = Get16(head, 2);
      load.ControlTransparent = head[4];
      SkipSubBlocks(stream);
      break;
    case 0xFF: {
      stream.ReadBuffer(head, ExtensionHeadBytes(label));
      const bool animation =
          std::memcmp(head + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(head + 1, "ANIMEXTS1.0", 11) == 0;
      if (!animation) {
        SkipSubBlocks(stream);
        break;
      }
      uint8_t block[256];
      for (uint8_t size; (size = ReadByte(stream)) != 0;) {
        stream.ReadBuffer(block, size);
        if ((block[0] & 7) == 1 && size >= 3) load.Gif.Looping = Get16(block, 1) != 1;
      }
      break;
    }
    default:
      SkipSubBlocks(stream);
  }
}

// Interlaced images store every 8th row from 0, every 8th from 4, every 4th
// from 2 and every 2nd from 1; others take pass 3 alone.
constexpr int32_t PassStarts[4] = {0, 4, 2, 1}, PassSteps[4] = {8, 8, 4, 2};

// Where an image lands on the screen, clipped.
struct TPlacement {
  int32_t Left, Top, Width, Height;
  int32_t X0, X1, Y0, Y1;
  bool Interlaced;
};

// Maps the rows an image writes ahead of the writes, in bands that double as
// the rows come: a large image costs a few calls rather than a fault a page,
// and one cut short maps no more than twice the rows it reached. Images
// narrower than half the screen are left to fault where they write, and
// those whose rows Target has written already (Mapped) need no mapping.
class TRowMapping {
 public:
  TRowMapping(TPixels& target, const TPlacement& m, const TRows& mapped)
      : FTarget(target),
        FOn(int64_t(m.X1 - m.X0) * 2 >= target.Width && !(mapped.Top <= m.Y0 && mapped.Bottom >= m.Y1)),
        FBottom(m.Y1) {}
  void Before(int32_t y) {
    if (!FOn || (y >= FTop && y < FNext)) return;
    if (FTop >= FNext) FTop = FNext = y;
    if (y < FTop) return;
    const int32_t next = std::min(FBottom, std::max(y + 1, FNext + (FNext - FTop)));
    PrefaultUnmappedForWriting(FTarget.ScanLine(next - 1), size_t(FTarget.Width) * size_t(next - FNext) * 4);
    FNext = next;
  }

 private:
  TPixels& FTarget;
  bool FOn;
  int32_t FBottom;
  int32_t FTop = 0, FNext = 0;  // the rows mapped so far
};

// Clears what of a frame's storage that did not start clear lies outside the
// canvas's rows Rows, which the copy of the canvas overwrote.
void ClearOutsidePainted(const TRows& rows, TPixels& frame) {
  const size_t bytes = size_t(frame.Bits.Size);
  uint8_t* memory = frame.ScanLine(frame.Height - 1);
  const size_t row = size_t(frame.Width) * 4;
  size_t from = bytes, to = bytes;  // the painted rows' bytes; none: everything is cleared
  if (!rows.Empty()) from = size_t(frame.Height - rows.Bottom) * row, to = size_t(frame.Height - rows.Top) * row;
  std::memset(memory, 0, std::min(bytes, from));
  if (bytes > to) std::memset(memory + to, 0, bytes - to);
}

// Copies the bytes before D's next 64-byte boundary, at most Bytes, and
// returns how many.
inline size_t CopyToLine(uint8_t* d, const uint8_t* s, size_t bytes) {
  const size_t head = std::min(bytes, size_t(-reinterpret_cast<uintptr_t>(d)) & 63);
  std::memcpy(d, s, head);
  return head;
}

// With AVX a line is two stores.
__attribute__((target("avx"))) void CopyPastCachesAVX(uint8_t* d, const uint8_t* s, size_t bytes) {
  const size_t head = CopyToLine(d, s, bytes);
  d += head, s += head, bytes -= head;
  for (; bytes >= 64; bytes -= 64, d += 64, s += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d), low);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 32), high);
  }
  std::memcpy(d, s, bytes);
}

// Bytes from S to D, with stores that go past the caches for D's whole
// 64-byte lines: a frame is written once and not read while the file is
// read, so its memory need neither be fetched first nor push the canvas and
// the indices out of the cache.
void CopyPastCaches(uint8_t* d, const uint8_t* s, size_t bytes) {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) return CopyPastCachesAVX(d, s, bytes);
  const size_t head = CopyToLine(d, s, bytes);
  d += head, s += head, bytes -= head;
  for (; bytes >= 64; bytes -= 64, d += 64, s += 64)
    for (int i = 0; i < 64; i += 16)
      _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
  std::memcpy(d, s, bytes);
}

// Copies up to Bytes more of the pending copy.
void CopyPending(TLoad& load, size_t bytes) {
  TLoad::TPendingCopy& c = load.Pending;
  const size_t all = c.Bytes();
  if (all == 0) return;
  bytes = std::min(bytes, all - c.Done);
  const int32_t bottom = c.Rows.Bottom - 1;  // the rows' first bytes
  CopyPastCaches(c.Frame->ScanLine(bottom) + c.Done, load.Canvas->ScanLine(bottom) + c.Done, bytes);
  c.Done += bytes;
}

// The rest of the pending copy, and the clearing after it: before the
// canvas changes, and before the file's frames are handed on.
void FinishPending(TLoad& load) {
  TLoad::TPendingCopy& c = load.Pending;
  if (!c.Frame) return;
  CopyPending(load, SIZE_MAX);
  _mm_sfence();  // the stores past the caches are ordered before any later store
  if (c.NotClear) ClearOutsidePainted(c.Rows, *c.Frame);
  c = TLoad::TPendingCopy{};
}

// The decoder's call between its pieces: the next share of the pending copy.
void CopyPendingStep(void* context) {
  auto& load = *static_cast<TLoad*>(context);
  CopyPending(load, load.Pending.Step);
}

// The image row by row from the decoder into Target, as the codes come: for
// images too large to hold all their indices at once.
void StreamImage(TLoad& load, const TPlacement& m, TPixels& target, int32_t transparent,
                 const TRows& mapped) {
  TRowMapping mapping(target, m, mapped);
  for (int32_t pass = m.Interlaced ? 0 : 3; pass < 4; ++pass) {
    const int32_t step = m.Interlaced ? PassSteps[pass] : 1;
    for (int32_t row = m.Interlaced ? PassStarts[pass] : 0; row < m.Height; row += step) {
      const int32_t y = m.Top + row;
      if (!m.Interlaced && y >= m.Y1) return;  // nothing further can land
      const uint8_t* indices = nullptr;
      const int32_t got = load.Lzw.ReadInPlace(indices, m.Width);
      if (y >= m.Y0 && y < m.Y1 && m.X0 < m.X1) {
        const int32_t end = std::min(m.X1, m.Left + got);
        if (end > m.X0) {
          mapping.Before(y);
          WriteIndices(reinterpret_cast<uint32_t*>(target.ScanLine(y)) + m.X0, indices + (m.X0 - m.Left),
                       end - m.X0, load.Colors, transparent);
          load.Written.Add(y, y + 1);
        }
      }
      if (got < m.Width) return;
    }
  }
}

// The whole image decoded at once into Indices (Count + TGIFLZW::OutSlack
// bytes), then its rows placed into Target.
void DecodeImage(TLoad& load, const TPlacement& m, TPixels& target, int32_t transparent, const TRows& mapped,
                 uint8_t* indices, int64_t count) {
  int64_t got;
  if (load.Pending.Frame) {
    // The copy spread evenly over the decoder's pieces, the rest after them.
    TLoad::TPendingCopy& c = load.Pending;
    const size_t all = c.Bytes();
    const int64_t pieces = (count + TGIFLZW::Piece - 1) / TGIFLZW::Piece;
    c.Step = ((all - c.Done) / size_t(std::max<int64_t>(pieces, 1)) + 63) & ~size_t(63);
    got = load.Lzw.Decode(indices, count, CopyPendingStep, &load);
    FinishPending(load);
  } else {
    got = load.Lzw.Decode(indices, count);
  }
  int64_t at = 0;  // the next row's first index
  TRowMapping mapping(target, m, mapped);
  for (int32_t pass = m.Interlaced ? 0 : 3; pass < 4; ++pass) {
    const int32_t step = m.Interlaced ? PassSteps[pass] : 1;
    for (int32_t row = m.Interlaced ? PassStarts[pass] : 0; row < m.Height; row += step, at += m.Width) {
      if (at >= got) return;
      const int32_t y = m.Top + row;
      if (y < m.Y0 || y >= m.Y1) continue;
      const int32_t end = int32_t(std::min<int64_t>(m.X1, m.Left + (got - at)));
      if (end > m.X0) {
        mapping.Before(y);
        WriteIndices(reinterpret_cast<uint32_t*>(target.ScanLine(y)) + m.X0, indices + at + (m.X0 - m.Left),
                     end - m.X0, load.Colors, transparent);
        load.Written.Add(y, y + 1);
      }
    }
  }
}

// A new picture of the screen's size, charged to what the file may take.
// Unless the reader writes it whole it starts clear, and only the rows the
// images paint are ever written: a small image on a large screen leaves the
// rest of every frame unmapped. One written whole is not cleared (clearing
// reused memory first would write every frame twice) and shares its block
// of memory with the frames after it.
std::unique_ptr<TPixels> NewScreenPicture(TLoad& load, int32_t width, int32_t height, bool writtenWhole) {
  const int64_t bytes = int64_t(width) * height * 4;
  load.ScreenBytesTaken += bytes;
  if (bytes > load.ScreenBytesLeft) RaisePicturesNeedMemory(load.ScreenBytesTaken);
  load.ScreenBytesLeft -= bytes;
  // The frames still to come: this one and the images after it but the last,
  // which mostly takes the canvas itself.
  if (writtenWhole) return load.Frames.NewFrame(width, height, std::max<int64_t>(load.ImagesLeft, 1));
  return std::make_unique<TBlankPixels>(width, height);
}

// The canvas into a frame still clear: its painted rows, the rest being clear
// in both. Both are bottom-up with rows of exactly Width pixels, so the rows
// are one block.
void CopyPainted(const TLoad& load, TPixels& dest, const TPixels& source) {
  const TRows& rows = load.Painted;
  if (rows.Empty()) return;
  const size_t bytes = size_t(source.Width) * size_t(rows.Bottom - rows.Top) * 4;
  uint8_t* to = dest.ScanLine(rows.Bottom - 1);
  PrefaultUnmappedForWriting(to, bytes);
  std::memcpy(to, source.ScanLine(rows.Bottom - 1), bytes);
}

void ReadImage(TLoad& load) {
  TStream& stream = load.Stream;
  if (!load.Canvas) {
    // An image after the one that took the canvas as its frame (the walk
    // counted fewer): the canvas is that frame as it stands.
    const TPixels& last = *load.Gif[load.Gif.Count() - 1].Image;
    load.Canvas = NewScreenPicture(load, last.Width, last.Height, load.Painted.Covers(last.Height));
    CopyPainted(load, *load.Canvas, last);
  }
  TPixels& canvas = *load.Canvas;
  uint8_t d[9];
  stream.ReadBuffer(d, 9);
  TPlacement m{};
  m.Left = Get16(d, 0), m.Top = Get16(d, 2), m.Width = Get16(d, 4), m.Height = Get16(d, 6);
  const uint8_t packed = d[8];
  m.Interlaced = packed & 0x40;
  uint8_t local[768];
  const size_t localCount = (packed & 0x80) ? size_t(2) << (packed & 7) : 0;
  if (localCount) stream.ReadBuffer(local, int32_t(localCount * 3));

  load.Gif.TakeBudget(canvas.Width, canvas.Height);

  if (localCount) {
    LoadColors(load, local, localCount);
    load.GlobalLoaded = false;
  } else if (!load.GlobalTable.empty() && !load.GlobalLoaded) {
    LoadColors(load, load.GlobalTable.data(), load.GlobalTable.size() / 3);
    load.GlobalLoaded = true;
  }
  const int32_t transparent = load.HasControl && (load.ControlPacked & 1) ? load.ControlTransparent : -1;
  const int32_t disposal = load.HasControl ? (load.ControlPacked >> 2) & 7 : 0;

  const uint8_t minimum = ReadByte(stream);
  if (minimum > 11)
    RaiseGIFErrorOf("a picture is packed with codes of an unknown size",
                    "LZW code size " + std::to_string(minimum));

  load.Written = TRows{};
  m.X0 = std::max(m.Left, 0), m.X1 = std::min(m.Left + m.Width, canvas.Width);
  m.Y0 = std::max(m.Top, 0), m.Y1 = std::min(m.Top + m.Height, canvas.Height);
  // The indices that can land: all rows of an interlaced image, those down to
  // the screen's bottom of the others.
  const int64_t rows = m.Interlaced ? m.Height : std::clamp(m.Y1 - m.Top, 0, m.Height);
  const int64_t count = rows * m.Width;
  // An image that stays on the screen (nearly all) is decoded whole into
  // indices no larger than the frame; others, which may reach far past the
  // screen, row by row.
  const bool whole = count <= int64_t(canvas.Width) * canvas.Height * 2 + 65536;
  // An image the canvas keeps is composed there and the frame copied from it;
  // otherwise the frame is the canvas's copy with the image over it.
  const bool ontoCanvas = disposal <= 1 && whole;
  // The file's last image composed onto the canvas takes the canvas itself as
  // its frame: no copy, and no memory for its indices (it is read row by row).
  const bool lastImage = --load.ImagesLeft <= 0;
  const bool handOver = ontoCanvas && lastImage;
  // The frame takes the canvas's painted rows, and those of an image composed
  // there first; when they cover the screen the frame is written whole (were
  // the image's data to end early, the rows it missed are cleared after).
  TRows frameRows = load.Painted;
  if (ontoCanvas && m.X0 < m.X1) frameRows.Add(m.Y0, m.Y1);
  const bool frameWhole = frameRows.Covers(canvas.Height);
  std::unique_ptr<TPixels> frame =
      handOver ? nullptr : NewScreenPicture(load, canvas.Width, canvas.Height, frameWhole);
  // The last frame's copy of the canvas goes on while an image composed onto
  // the canvas is decoded whole; other images need the canvas at once.
  if (!(ontoCanvas && whole && count > 0 && !handOver)) FinishPending(load);
  if (!ontoCanvas) CopyPainted(load, *frame, canvas);
  TPixels& target = ontoCanvas ? canvas : *frame;
  // The canvas's painted rows are mapped, as are those of the frame the
  // canvas was copied into.
  const TRows mapped = load.Painted;
  // An image decoded whole takes its data whole; one read row by row takes
  // it a piece at a time as the rows need it.
  const bool byRows = !(count > 0 && whole && !handOver);
  if (byRows) {
    load.Source = TSubBlockSource{&stream, std::move(load.Source.Piece), false};
    load.Lzw.Start(std::max<int32_t>(minimum, 1), nullptr, 0);
    load.Lzw.SetRefill(TSubBlockSource::Next, &load.Source);
  } else {
    const size_t bytes = ReadSubBlocks(stream, load.Data);
    load.Lzw.Start(std::max<int32_t>(minimum, 1), load.Data.data(), bytes);
  }
  if (count > 0 && whole && !handOver) {
    // The indices go to the one buffer kept for the file's images: it stays
    // in the cache from one image to the next, where the new frame's memory
    // (written past the caches) would be fetched first.
    load.Indices.resize(size_t(count) + TGIFLZW::OutSlack);
    DecodeImage(load, m, target, transparent, mapped, load.Indices.data(), count);
  } else if (count > 0) {
    StreamImage(load, m, target, transparent, mapped);
  }
  if (byRows) load.Source.Finish();
  if (ontoCanvas) load.Painted.Add(load.Written.Top, load.Written.Bottom);
  TLoad::TPendingCopy pending;  // set once the frame is the file's
  if (handOver) {
    frame = std::move(load.Canvas);
  } else if (ontoCanvas) {
    // The canvas into the frame, while the next image is decoded (or when
    // the file ends).
    const TRows& rows = load.Painted;
    pending = TLoad::TPendingCopy{frame.get(), rows, 0, 0, frameWhole};
    if (const size_t bytes = pending.Bytes()) PrefaultUnmappedForWriting(frame->ScanLine(rows.Bottom - 1), bytes);
  }

  const uint32_t back = load.Colors.Table[load.Background];
  const TColor backColor = TColor(((back >> 16) & 0xFF) | (back & 0xFF00) | ((back & 0xFF) << 16));
  const int32_t delay = load.HasControl ? int32_t(load.ControlDelay) * 10 : 100;
  // What the frame's image leaves on the canvas, in the rows it wrote (the
  // frame's other rows are the canvas's own) or, cleared, in the rows the
  // canvas has painted (the others are clear already).
  if (m.X0 < m.X1 && m.Y0 < m.Y1 && !ontoCanvas) {
    if (disposal <= 1) {
      const TRows rows = load.Written;
      load.Painted.Add(rows.Top, rows.Bottom);
      for (int32_t y = rows.Top; y < rows.Bottom; ++y)
        std::memcpy(canvas.ScanLine(y) + size_t(m.X0) * 4, frame->ScanLine(y) + size_t(m.X0) * 4,
                    size_t(m.X1 - m.X0) * 4);
    } else if (disposal == 2) {
      const TRows rows = load.Painted.Within(m.Y0, m.Y1);
      for (int32_t y = rows.Top; y < rows.Bottom; ++y) {
        uint8_t* p = canvas.ScanLine(y) + size_t(m.X0) * 4 + 3;
        for (int32_t x = m.X0; x < m.X1; ++x, p += 4) *p = 0;
      }
    }
  }
  load.Gif.Add(std::move(frame), delay, canvas.Width / 2, canvas.Height / 2, backColor);
  load.Pending = pending;
  load.HasControl = false;
}

// The screen area that needs no backing by images: small screens are taken as
// they are, whatever their images cover.
constexpr int64_t FreeScreenPixels = int64_t(2048) * 2048;

// The most pixels one byte of image data can give: an LZW code of W bits
// gives at most 2^W pixels, so 12-bit codes give the most, 4096 for 12 bits.
constexpr int64_t MaxPixelsPerDataByte = (8 * 4096 + 11) / 12;

// What the file's images ask for, from one walk over their blocks.
struct TImageSurvey {
  int64_t Covered = 0;  // screen pixels their data can fill, summed over the images
  int64_t Images = 0;
};

// The stream read ahead in pieces of 16 KB for the walk over the file's
// blocks, which takes a byte or a few at a time: a call to the stream for
// each (a read and a seek a sub-block, through a file stream two system
// calls) cost more than the walk. A memory stream's bytes are walked where
// they lie.
class TReadAhead {
 public:
  explicit TReadAhead(TStream& stream) : FStream(stream) {
    if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
      const int64_t at = memory->GetPosition(), size = memory->GetSize();
      if (at >= 0 && at < size) FPiece = memory->Memory() + at, FEnd = size_t(size - at);
      FWhole = true;
    }
  }
  // The next byte; false at the end of the stream.
  bool Byte(uint8_t& b) {
    if (FAt == FEnd && !Fill()) return false;
    b = FPiece[FAt++];
    return true;
  }
  // Count bytes into D; false when the stream ends first.
  bool Bytes(uint8_t* d, size_t count) {
    while (count > 0) {
      if (FAt == FEnd && !Fill()) return false;
      const size_t n = std::min(count, FEnd - FAt);
      std::memcpy(d, FPiece + FAt, n);
      FAt += n, d += n, count -= n;
    }
    return true;
  }
  // Steps over Count bytes, those past the piece by a seek, which may go
  // past the end of the stream (the next read then finds nothing).
  void Skip(size_t count) {
    const size_t here = std::min(count, FEnd - FAt);
    FAt += here;
    if (count > here && !FWhole) FStream.Seek(int64_t(count - here), TSeekOrigin::soCurrent);
  }

 private:
  bool Fill() {
    if (FWhole) return false;
    const int32_t got = FStream.Read(FBuffer, int32_t(sizeof FBuffer));
    FAt = 0, FEnd = size_t(std::max(got, 0));
    return FEnd > 0;
  }
  TStream& FStream;
  uint8_t FBuffer[16 * 1024];
  const uint8_t* FPiece = FBuffer;
  size_t FAt = 0, FEnd = 0;
  bool FWhole = false;  // the piece is the rest of a memory stream
};

// The images from the stream's position to the trailer, the end of the data
// or the first bad block; the stream's position is kept (what was read
// ahead is given back by going back to where the walk began). An image
// fills no more than its data can give, row after row of its own width, and
// only where it lies on the screen.
TImageSurvey SurveyImages(TStream& stream, int32_t screenWidth, int32_t screenHeight) {
  const int64_t start = stream.GetPosition();
  TImageSurvey survey;
  const auto in = std::make_unique<TReadAhead>(stream);
  // The bytes of the sub-blocks up to the terminator.
  auto skip = [&in] {
    int64_t bytes = 0;
    for (uint8_t size; in->Byte(size) && size != 0; bytes += size) in->Skip(size);
    return bytes;
  };
  for (uint8_t block; in->Byte(block) && block != ';';) {
    if (block == '!') {
      uint8_t label;
      if (!in->Byte(label)) break;
      in->Skip(size_t(ExtensionHeadBytes(label)));
      skip();
    } else if (block == ',') {
      uint8_t d[9];
      if (!in->Bytes(d, 9)) break;
      const int64_t left = d[0] | d[1] << 8, top = d[2] | d[3] << 8;
      const int64_t width = d[4] | d[5] << 8, height = d[6] | d[7] << 8;
      const int64_t right = std::min<int64_t>(left + width, screenWidth);
      const int64_t bottom = std::min<int64_t>(top + height, screenHeight);
      if (d[8] & 0x80) in->Skip(size_t(6) << (d[8] & 7));
      uint8_t minimum;
      if (!in->Byte(minimum)) break;
      const int64_t data = skip();
      ++survey.Images;
      if (right > left && bottom > top) {
        const int64_t rows = (data * MaxPixelsPerDataByte + width - 1) / width;
        survey.Covered += (right - left) * std::min(bottom - top, rows);
      }
    } else if (block != 0) {
      break;
    }
  }
  stream.SetPosition(start);
  return survey;
}

// Refuses a file whose screen its images do not fill, or whose frames would
// take more memory than a file of its size may: Bytes is what is left of the
// file, Budget what the frame list still allows; FirstOnly counts the first
// image alone, as only that one is read. Declared is the screen as the file
// gives it, before it is held to what a picture may be. Sets the images
// that will be read and the picture memory allowed.
void CheckScreenUse(TLoad& load, int32_t width, int32_t height, TPoint declared, int64_t bytes, int64_t budget,
                    bool firstOnly) {
  TStream& stream = load.Stream;
  TImageSurvey survey = SurveyImages(stream, width, height);
  if (firstOnly) survey.Images = std::min<int64_t>(survey.Images, 1);
  // A large screen must be backed by images that fill a fair part of it: a few
  // bytes of file could otherwise ask for frames of a gigabyte each.
  const int64_t screen = int64_t(width) * height;
  if (screen > FreeScreenPixels && survey.Covered < screen / 4)
    RaiseGIFError("logical screen " + std::to_string(declared.X) + " x " + std::to_string(declared.Y) +
                  " without pictures to fill it");
  // Every image becomes a whole frame of the screen's size (and its record),
  // and the reader composes them on one more.
  const int64_t needed = (survey.Images + 1) * std::max(screen * 4, FrameRecordBytes);
  const int64_t allowed = std::min(budget, LoadAllowance(bytes));
  if (survey.Images > 0 && needed > allowed) RaisePicturesNeedMemory(needed);
  load.ImagesLeft = survey.Images;
  load.ScreenBytesLeft = allowed;
}

}  // namespace

void TGIF::LoadGIF(TStream& stream) {
  uint8_t head[13];
  stream.ReadBuffer(head, 6);
  // A file without the GIF signature is not a GIF picture, rather than a damaged one.
  if (std::memcmp(head, "GIF87a", 6) != 0 && std::memcmp(head, "GIF89a", 6) != 0)
    RaiseLoadFormatError("not a GIF picture");
  stream.ReadBuffer(head, 7);
  ReportFrames(0, 0);  // the images are counted first
  auto load = std::make_unique<TLoad>(
      TLoad{stream, *this, nullptr, {}, {}, false, 0, false, 0, 0, 0, {}, {}, {}, {}, 0, 0, 0, {}, {}, {}, {}});
  load->Background = head[5];
  if (head[4] & 0x80) {
    load->GlobalTable.resize((size_t(2) << (head[4] & 7)) * 3);
    stream.ReadBuffer(load->GlobalTable.data(), int32_t(load->GlobalTable.size()));
  }
  const int32_t width = std::clamp<int32_t>(Get16(head, 0), 1, MaxPixelsSize);
  const int32_t height = std::clamp<int32_t>(Get16(head, 2), 1, MaxPixelsSize);
  CheckScreenUse(*load, width, height, TPoint{Get16(head, 0), Get16(head, 2)},
                 stream.GetSize() - stream.GetPosition(), BudgetLimit - BudgetUsed, IsFirstOnly);
  const int64_t images = load->ImagesLeft;
  int64_t imagesRead = 0;
  ReportFrames(0, images);
  load->Canvas = NewScreenPicture(*load, width, height, false);
  // The last frame is made whole however the reading ends.
  struct TFinishing {
    TLoad& Load;
    ~TFinishing() { FinishPending(Load); }
  } finishing{*load};
  for (int32_t i = 0; i < 256; ++i) load->Colors.Table[i] = uint32_t(i) * 0x010101u | 0xFF000000u;
  load->Colors.Update(0, 256);
  for (;;) {
    const uint8_t block = ReadByte(stream);
    if (block == 0) continue;
    if (block == ';') break;
    if (block == '!')
      ReadExtension(*load);
    else if (block == ',') {
      ReadImage(*load);
      ReportFrames(++imagesRead, images);
      if (IsFirstOnly) break;
    } else
      RaiseGIFErrorOf("it holds a block of an unknown kind", "block " + std::to_string(block));
  }
}
