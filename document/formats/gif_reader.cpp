// The GIF block structure, colour tables, extensions, image composition and
// disposal. The LZW decompression is in gif_lzw.cpp.
#include "document/formats/gif_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "document/formats/byte_reader.h"
#include "document/formats/gif_lzw.h"
#include "foundation/texts/txt_consts.h"
#include "platform/streams.h"
#include "raster/pixels.h"

void RaiseGIFError(const std::string& arg) {
  RaiseReaderError(txtGIFError, "The GIF picture is damaged: %.", arg);
}

namespace {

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

// The image data's sub-blocks joined, up to the terminator or the end of the stream.
void ReadSubBlocks(TStream& stream, std::vector<uint8_t>& data) {
  data.clear();
  uint8_t block[256];
  for (;;) {
    uint8_t size;
    if (stream.Read(&size, 1) != 1 || size == 0) return;
    const int32_t got = stream.Read(block, size);
    data.insert(data.end(), block, block + std::max(got, 0));
    if (got < size) return;
  }
}

struct TLoad {
  TStream& Stream;
  TGIF& Gif;
  std::unique_ptr<TPixels> Canvas;
  uint32_t Table[256];  // bytes blue, green, red, alpha
  std::vector<uint8_t> GlobalTable;
  bool GlobalLoaded = false;
  uint8_t Background = 0;
  bool HasControl = false;
  uint8_t ControlPacked = 0;
  uint16_t ControlDelay = 0;
  uint8_t ControlTransparent = 0;
  std::vector<uint8_t> Data, Row;
  TGIFLZW Lzw;
};

void LoadColors(TLoad& load, const uint8_t* rgb, size_t count) {
  for (size_t i = 0; i < count; ++i, rgb += 3)
    load.Table[i] = uint32_t(rgb[2]) | (uint32_t(rgb[1]) << 8) | (uint32_t(rgb[0]) << 16) | 0xFF000000u;
}

void ReadExtension(TLoad& load) {
  TStream& stream = load.Stream;
  const uint8_t label = ReadByte(stream);
  uint8_t head[13];
  switch (label) {
    case 0x01:
      stream.ReadBuffer(head, 13);
      load.HasControl = false;
      SkipSubBlocks(stream);
      break;
    case 0xF9:
      stream.ReadBuffer(head, 5);
      load.HasControl = true;
      load.ControlPacked = head[1];
      load.ControlDelay = Get16(head, 2);
      load.ControlTransparent = head[4];
      SkipSubBlocks(stream);
      break;
    case 0xFF: {
      stream.ReadBuffer(head, 12);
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

void ReadImage(TLoad& load) {
  TStream& stream = load.Stream;
  TPixels& canvas = *load.Canvas;
  uint8_t d[9];
  stream.ReadBuffer(d, 9);
  const int32_t left = Get16(d, 0), top = Get16(d, 2), width = Get16(d, 4), height = Get16(d, 6);
  const uint8_t packed = d[8];
  uint8_t local[768];
  const size_t localCount = (packed & 0x80) ? size_t(2) << (packed & 7) : 0;
  if (localCount) stream.ReadBuffer(local, int32_t(localCount * 3));

  load.Gif.TakeBudget(canvas.Width, canvas.Height);
  auto frame = std::make_unique<TPixels>(canvas.Width, canvas.Height);
  frame->CopyFrom(0, 0, &canvas);

  if (localCount) {
    LoadColors(load, local, localCount);
    load.GlobalLoaded = false;
  } else if (!load.GlobalTable.empty() && !load.GlobalLoaded) {
    LoadColors(load, load.GlobalTable.data(), load.GlobalTable.size() / 3);
    load.GlobalLoaded = true;
  }
  const int32_t transparent = load.HasControl && (load.ControlPacked & 1) ? load.ControlTransparent : -1;

  const uint8_t minimum = ReadByte(stream);
  if (minimum > 11) RaiseGIFError("LZW code size " + std::to_string(minimum));
  ReadSubBlocks(stream, load.Data);
  load.Lzw.Start(std::max<int32_t>(minimum, 1), load.Data.data(), load.Data.size());

  const int32_t x0 = std::max(left, 0), x1 = std::min(left + width, frame->Width);
  const int32_t y0 = std::max(top, 0), y1 = std::min(top + height, frame->Height);
  load.Row.resize(size_t(width) + 1);
  uint8_t* indices = load.Row.data();
  const uint32_t* table = load.Table;
  static const int32_t Starts[4] = {0, 4, 2, 1}, Steps[4] = {8, 8, 4, 2};
  const bool interlaced = packed & 0x40;
  for (int32_t pass = interlaced ? 0 : 3; pass < 4 && width > 0; ++pass) {
    const int32_t step = interlaced ? Steps[pass] : 1;
    bool ended = false;
    for (int32_t row = interlaced ? Starts[pass] : 0; row < height; row += step) {
      const int32_t y = top + row;
      if (!interlaced && y >= y1) break;  // nothing further can land
      const int32_t got = load.Lzw.Read(indices, width);
      if (y >= y0 && y < y1 && x0 < x1) {
        uint32_t* p = reinterpret_cast<uint32_t*>(frame->ScanLine(y));
        const int32_t end = std::min(x1, left + got);
        for (int32_t x = x0; x < end; ++x) {
          const uint8_t i = indices[x - left];
          if (i != transparent) p[x] = table[i];
        }
      }
      if (got < width) {
        ended = true;
        break;
      }
    }
    if (ended) break;
  }

  const uint32_t back = table[load.Background];
  const TColor backColor = TColor(((back >> 16) & 0xFF) | (back & 0xFF00) | ((back & 0xFF) << 16));
  const int32_t delay = load.HasControl ? int32_t(load.ControlDelay) * 10 : 100;
  const int32_t disposal = load.HasControl ? (load.ControlPacked >> 2) & 7 : 0;
  if (x0 < x1 && y0 < y1) {
    if (disposal <= 1) {
      for (int32_t y = y0; y < y1; ++y)
        std::memcpy(canvas.ScanLine(y) + size_t(x0) * 4, frame->ScanLine(y) + size_t(x0) * 4,
                    size_t(x1 - x0) * 4);
    } else if (disposal == 2) {
      for (int32_t y = y0; y < y1; ++y) {
        uint8_t* p = canvas.ScanLine(y) + size_t(x0) * 4 + 3;
        for (int32_t x = x0; x < x1; ++x, p += 4) *p = 0;
      }
    }
  }
  load.Gif.Add(std::move(frame), delay, canvas.Width / 2, canvas.Height / 2, backColor);
  load.HasControl = false;
}

// The screen area that needs no backing by images: small screens are taken as
// they are, whatever their images cover.
constexpr int64_t FreeScreenPixels = int64_t(2048) * 2048;

// The pixels of the screen that the file's images can fill, summed over the
// images (clipped to the screen), from the stream's position to the trailer,
// the end of the data or the first bad block; the stream's position is kept.
// An image fills no more than its data can give: an LZW code is at least two
// bits and gives at most 4096 pixels.
int64_t CoveredPixels(TStream& stream, int32_t screenWidth, int32_t screenHeight) {
  const int64_t start = stream.GetPosition();
  int64_t covered = 0;
  // The bytes of the sub-blocks up to the terminator.
  auto skip = [&stream] {
    int64_t bytes = 0;
    for (uint8_t size; stream.Read(&size, 1) == 1 && size != 0; bytes += size)
      stream.Seek(size, TSeekOrigin::soCurrent);
    return bytes;
  };
  for (uint8_t block; stream.Read(&block, 1) == 1 && block != ';';) {
    if (block == '!') {
      uint8_t label;
      if (stream.Read(&label, 1) != 1) break;
      skip();
    } else if (block == ',') {
      uint8_t d[9];
      if (stream.Read(d, 9) != 9) break;
      const int64_t left = d[0] | d[1] << 8, top = d[2] | d[3] << 8;
      const int64_t right = std::min<int64_t>(left + (d[4] | d[5] << 8), screenWidth);
      const int64_t bottom = std::min<int64_t>(top + (d[6] | d[7] << 8), screenHeight);
      if (d[8] & 0x80) stream.Seek(int64_t(6) << (d[8] & 7), TSeekOrigin::soCurrent);
      uint8_t minimum;
      if (stream.Read(&minimum, 1) != 1) break;
      const int64_t data = skip();
      if (right > left && bottom > top) covered += std::min((right - left) * (bottom - top), data * 4 * 4096);
    } else if (block != 0) {
      break;
    }
  }
  stream.SetPosition(start);
  return covered;
}

}  // namespace

void TGIF::LoadGIF(TStream& stream) {
  uint8_t head[13];
  stream.ReadBuffer(head, 6);
  if (std::memcmp(head, "GIF87a", 6) != 0 && std::memcmp(head, "GIF89a", 6) != 0) RaiseGIFError("signature");
  stream.ReadBuffer(head, 7);
  auto load =
      std::make_unique<TLoad>(TLoad{stream, *this, nullptr, {}, {}, false, 0, false, 0, 0, 0, {}, {}, {}});
  load->Background = head[5];
  if (head[4] & 0x80) {
    load->GlobalTable.resize((size_t(2) << (head[4] & 7)) * 3);
    stream.ReadBuffer(load->GlobalTable.data(), int32_t(load->GlobalTable.size()));
  }
  const int32_t width = std::clamp<int32_t>(Get16(head, 0), 1, MaxPixelsSize);
  const int32_t height = std::clamp<int32_t>(Get16(head, 2), 1, MaxPixelsSize);
  // A large screen must be backed by images that fill a fair part of it: a few
  // bytes of file could otherwise ask for frames of a gigabyte each.
  const int64_t screen = int64_t(width) * height;
  if (screen > FreeScreenPixels && CoveredPixels(stream, width, height) < screen / 4)
    RaiseGIFError("logical screen " + std::to_string(width) + " x " + std::to_string(height) +
                  " without pictures to fill it");
  load->Canvas = std::make_unique<TPixels>(width, height);
  load->Canvas->Clear();
  for (int32_t i = 0; i < 256; ++i) load->Table[i] = uint32_t(i) * 0x010101u | 0xFF000000u;
  for (;;) {
    const uint8_t block = ReadByte(stream);
    if (block == 0) continue;
    if (block == ';') break;
    if (block == '!')
      ReadExtension(*load);
    else if (block == ',')
      ReadImage(*load);
    else
      RaiseGIFError("block " + std::to_string(block));
  }
}
