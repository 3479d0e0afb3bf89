// The GIF writer: its files read back through our reader and through
// giflib (loaded at run time) with every frame's pixels and delay, the loop
// flag and the current phase; the LZW encoder against our decoder; and the
// quantiser's loss on pictures of many colours.
#include "document/formats/gif_writer.h"

#include <dlfcn.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "document/formats/gif_lzw.h"
#include "document/formats/gif_lzw_encoder.h"
#include "document/formats/gif_quantizer.h"
#include "document/formats/gif_reader.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/texts/text_tables.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/pixels.h"

namespace {

using TPicture = std::unique_ptr<TPixels>;

TPicture Blank(int32_t w, int32_t h) {
  auto p = std::make_unique<TPixels>(w, h);
  p->Clear();
  return p;
}

void Put(TPixels& p, int32_t x, int32_t y, uint32_t argb) { *p.PixelAt(x, y) = TBGRA::FromValue(argb); }

// A picture of N distinct opaque colours, repeated over its pixels.
TPicture Palette(int32_t w, int32_t h, int32_t n) {
  auto p = Blank(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t i = uint32_t((y * w + x) % n);
      Put(*p, x, y, 0xFF000000u | (i * 37 % 256) << 16 | (i * 11 % 256) << 8 | i);
    }
  return p;
}

// Smooth colours of far more than 256 values.
TPicture Photo(int32_t w, int32_t h) {
  auto p = Blank(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t r = x * 255 / (w - 1), g = y * 255 / (h - 1);
      const int32_t b = int32_t(128 + 100 * std::sin((x + y) * 0.11));
      Put(*p, x, y, 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
    }
  return p;
}

void AddFrame(TPhase& phase, const TPixels& picture, double delay) {
  auto* frame = new TFrame;
  frame->Setup(const_cast<TPixels*>(&picture), 0xFFFFFF, TPoint{0, 0}, nullptr);
  frame->Delay = delay;
  phase.InsertFrame(phase.GetFrameCount(), std::unique_ptr<TFrame>(frame));
}

struct TImageFixture {
  std::unique_ptr<TImage> Image = std::make_unique<TImage>();
  TPhase* AddPhase() {
    auto* phase = new TPhase;
    Image->InsertPhase(Image->GetPhaseCount(), std::unique_ptr<TPhase>(phase));
    return phase;
  }
};

std::vector<uint8_t> Write(const TImage& image) {
  TMemoryStream out;
  WriteGIF(image, out);
  return std::vector<uint8_t>(out.Memory(), out.Memory() + out.GetSize());
}

void Read(TGIF& gif, const std::vector<uint8_t>& bytes) {
  TMemoryStream in;
  in.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  in.SetPosition(0);
  gif.LoadGIF(in);
}

// What a frame must read back as on a W x H screen: opaque where alpha is at
// least 128 (colour kept), transparent elsewhere and outside the picture.
uint32_t Expected(const TPixels& source, int32_t x, int32_t y) {
  if (x >= source.GetWidth() || y >= source.GetHeight()) return 0;
  const TBGRA p = *source.PixelAt(x, y);
  return p.A >= 128 ? (p.Value() | 0xFF000000u) : 0;
}

// Pixels as read: transparent ones compare as 0 whatever their colour.
uint32_t Shown(uint32_t argb) { return (argb >> 24) == 0 ? 0 : argb; }

void ExpectSamePixels(const TPixels& source, const TPixels& read, const char* what) {
  int32_t wrong = 0;
  for (int32_t y = 0; y < read.GetHeight(); ++y)
    for (int32_t x = 0; x < read.GetWidth(); ++x)
      if (Shown(read.PixelAt(x, y)->Value()) != Expected(source, x, y) && ++wrong <= 3)
        ADD_FAILURE() << what << " pixel " << x << "," << y << ": " << std::hex << read.PixelAt(x, y)->Value()
                      << " for " << Expected(source, x, y);
  EXPECT_EQ(wrong, 0) << what;
}

// An animation that needs every kind of frame: a sprite moving over a
// background, a frame that turns pixels transparent, a smaller frame, a
// frame equal to its predecessor, exactly 256 colours, 255 colours with
// transparency, and partly transparent pixels on both sides of the threshold.
std::vector<TPicture> Animation() {
  std::vector<TPicture> frames;
  auto background = Blank(40, 30);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) Put(*background, x, y, (x + y) % 7 == 0 ? 0xFF204080 : 0xFFE0E0C0);
  for (int32_t step = 0; step < 2; ++step) {
    auto f = std::make_unique<TPixels>(40, 30);
    f->CopyFrom(0, 0, background.get());
    for (int32_t y = 5; y < 12; ++y)
      for (int32_t x = 3 + step * 4; x < 10 + step * 4; ++x) Put(*f, x, y, 0xFFFF0000);
    frames.push_back(std::move(f));
  }
  auto holes = std::make_unique<TPixels>(40, 30);
  holes->CopyFrom(0, 0, frames.back().get());
  for (int32_t y = 0; y < 30; ++y) Put(*holes, 20, y, 0x00FFFFFF);  // a transparent column
  Put(*holes, 1, 1, 0x80123456);                                    // alpha 128: opaque
  Put(*holes, 2, 1, 0x7F123456);                                    // alpha 127: transparent
  frames.push_back(std::move(holes));
  auto same = std::make_unique<TPixels>(40, 30);
  same->CopyFrom(0, 0, frames.back().get());
  frames.push_back(std::move(same));
  frames.push_back(Palette(25, 12, 60));  // smaller than the screen
  frames.push_back(Palette(40, 30, 256));
  auto few = Palette(16, 16, 255);
  Put(*few, 15, 15, 0);
  frames.push_back(std::move(few));
  return frames;
}

TEST(GIFWriter, AnimationReadsBackWithSamePixelsDelaysAndLoop) {
  InitializeTextTables();
  const std::vector<TPicture> pictures = Animation();
  const double delays[] = {30, 120, 0, 10, 50, 70, 1000};
  for (bool loop : {true, false}) {
    TImageFixture doc;
    TPhase* phase = doc.AddPhase();
    for (size_t i = 0; i < pictures.size(); ++i) AddFrame(*phase, *pictures[i], delays[i]);
    doc.Image->IsLoop = loop;
    TGIF gif;
    Read(gif, Write(*doc.Image));
    ASSERT_EQ(gif.Count(), int32_t(pictures.size()));
    EXPECT_EQ(gif.Looping, loop);
    for (int32_t i = 0; i < gif.Count(); ++i) {
      EXPECT_EQ(gif[i].Image->GetWidth(), 40);
      EXPECT_EQ(gif[i].Image->GetHeight(), 30);
      EXPECT_EQ(gif[i].Delay, int32_t(delays[i]));
      ExpectSamePixels(*pictures[size_t(i)], *gif[i].Image, ("frame " + std::to_string(i)).c_str());
    }
  }
}

TEST(GIFWriter, DelaysRoundToHundredthsOfASecond) {
  InitializeTextTables();
  auto picture = Palette(4, 4, 3);
  TImageFixture doc;
  TPhase* phase = doc.AddPhase();
  const double delays[] = {14, 15, 996, 1000000};
  for (double d : delays) AddFrame(*phase, *picture, d);
  TGIF gif;
  Read(gif, Write(*doc.Image));
  ASSERT_EQ(gif.Count(), 4);
  EXPECT_EQ(gif[0].Delay, 10);
  EXPECT_EQ(gif[1].Delay, 20);
  EXPECT_EQ(gif[2].Delay, 1000);
  EXPECT_EQ(gif[3].Delay, 655350);  // the largest a GIF holds
}

TEST(GIFWriter, WritesTheCurrentPhaseAndRefusesAnEmptyOne) {
  InitializeTextTables();
  TImageFixture doc;
  TPhase* first = doc.AddPhase();
  auto a = Palette(5, 5, 2), b = Palette(7, 3, 9);
  AddFrame(*first, *a, 100);
  TPhase* second = doc.AddPhase();
  AddFrame(*second, *b, 100);
  AddFrame(*second, *a, 100);
  doc.Image->SetPhaseSelection(TRangeSelection{1, 1, 1});
  TGIF gif;
  Read(gif, Write(*doc.Image));
  ASSERT_EQ(gif.Count(), 2);
  ExpectSamePixels(*b, *gif[0].Image, "current phase");

  TImageFixture none;
  EXPECT_THROW(Write(*none.Image), EInvalidGraphic);
  none.AddPhase();
  EXPECT_THROW(Write(*none.Image), EInvalidGraphic);
}

// Frames lie on the screen by their hot spots, as the preview plays them: a
// 2 x 2 frame with its hot spot at (1, 1) is centred on a 4 x 4 one whose hot
// spot is at (2, 2), and one whose hot spot lies at (-3, 1) lies to the
// right of that one, past a gap of a pixel, widening the screen. Hot spots too far apart for a picture's
// largest size leave every frame at the top left of a screen as large as the largest.
TEST(GIFWriter, FramesLieOnTheScreenByTheirHotSpots) {
  InitializeTextTables();
  auto big = Palette(4, 4, 3), small = Palette(2, 2, 2);
  const struct {
    const char* Name;
    TPoint BigHot, SmallHot, SecondPlace, ThirdPlace;
    int32_t Width;
  } cases[] = {
      {"by hot spots", {2, 2}, {1, 1}, {1, 1}, {5, 1}, 7},
      {"too far apart", {2, 2}, {-20000, 1}, {0, 0}, {0, 0}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TImageFixture doc;
    TPhase* phase = doc.AddPhase();
    AddFrame(*phase, *big, 100);
    AddFrame(*phase, *small, 100);
    AddFrame(*phase, *small, 100);
    phase->GetFrame(0)->HotSpot = c.BigHot;
    phase->GetFrame(1)->HotSpot = c.SmallHot;
    phase->GetFrame(2)->HotSpot = TPoint{c.SmallHot.X == 1 ? -3 : c.SmallHot.X, c.SmallHot.Y};
    TGIF gif;
    Read(gif, Write(*doc.Image));
    ASSERT_EQ(gif.Count(), 3);
    EXPECT_EQ(gif[0].Image->GetWidth(), c.Width);
    EXPECT_EQ(gif[0].Image->GetHeight(), 4);
    const TPoint places[] = {{0, 0}, c.SecondPlace, c.ThirdPlace};
    for (int32_t i = 0; i < 3; ++i) {
      const TPixels& source = i == 0 ? *big : *small;
      const TPixels& read = *gif[i].Image;
      int32_t wrong = 0;
      for (int32_t y = 0; y < read.GetHeight(); ++y)
        for (int32_t x = 0; x < read.GetWidth(); ++x) {
          const int32_t sx = x - places[i].X, sy = y - places[i].Y;
          const uint32_t want = sx < 0 || sy < 0 ? 0 : Expected(source, sx, sy);
          wrong += Shown(read.PixelAt(x, y)->Value()) != want;
        }
      EXPECT_EQ(wrong, 0) << "frame " << i;
    }
  }
}

// Frames without pixels still make a valid file: a 1 x 1 transparent screen.
TEST(GIFWriter, EmptyPicturesGiveATransparentScreen) {
  InitializeTextTables();
  TImageFixture doc;
  TPhase* phase = doc.AddPhase();
  TPixels empty;
  AddFrame(*phase, empty, 100);
  AddFrame(*phase, empty, 200);
  TGIF gif;
  Read(gif, Write(*doc.Image));
  ASSERT_EQ(gif.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(gif[i].Image->GetWidth(), 1);
    EXPECT_EQ(gif[i].Image->GetHeight(), 1);
    EXPECT_EQ(gif[i].Image->PixelAt(0, 0)->A, 0);
  }
}

// Per channel over 4 x 4 squares: error diffusion keeps local averages.
// The second frame has a hole, so it is drawn on a cleared screen with a
// transparent index besides its 255 colours.
TEST(GIFWriter, ManyColoursAreQuantisedClosely) {
  InitializeTextTables();
  auto photo = Photo(96, 64);
  TImageFixture doc;
  AddFrame(*doc.AddPhase(), *photo, 100);
  // A second frame that changes a part, with a transparent hole.
  auto changed = std::make_unique<TPixels>(96, 64);
  changed->CopyFrom(0, 0, photo.get());
  for (int32_t y = 10; y < 40; ++y)
    for (int32_t x = 20; x < 70; ++x)
      Put(*changed, x, y, 0xFF000000u | uint32_t(255 - x * 2) << 16 | uint32_t(y * 4) << 8 | uint32_t(x + y));
  const TRect hole{40, 20, 48, 28};
  for (int32_t y = hole.Top; y < hole.Bottom; ++y)
    for (int32_t x = hole.Left; x < hole.Right; ++x) Put(*changed, x, y, 0);
  AddFrame(*doc.Image->GetPhase(0), *changed, 100);
  TGIF gif;
  Read(gif, Write(*doc.Image));
  ASSERT_EQ(gif.Count(), 2);
  const TPixels* sources[] = {photo.get(), changed.get()};
  for (int32_t f = 0; f < 2; ++f) {
    double worst = 0, total = 0;
    int32_t squares = 0;
    for (int32_t sy = 0; sy < 64; sy += 4)
      for (int32_t sx = 0; sx < 96; sx += 4, ++squares)
        for (int c = 0; c < 3; ++c) {
          double a = 0, b = 0;
          for (int32_t y = sy; y < sy + 4; ++y)
            for (int32_t x = sx; x < sx + 4; ++x) {
              const bool inHole =
                  f == 1 && x >= hole.Left && x < hole.Right && y >= hole.Top && y < hole.Bottom;
              ASSERT_EQ(gif[f].Image->PixelAt(x, y)->A, inHole ? 0 : 255) << x << "," << y;
              a += (sources[f]->PixelAt(x, y)->Value() >> (8 * c)) & 255;
              b += (gif[f].Image->PixelAt(x, y)->Value() >> (8 * c)) & 255;
            }
          const double d = std::fabs(a - b) / 16;
          worst = std::max(worst, d);
          total += d;
        }
    EXPECT_LT(total / (squares * 3), 2.0) << "frame " << f;
    EXPECT_LT(worst, 12.0) << "frame " << f;
  }
}

TEST(GIFQuantizer, ExactTableStopsPastTheLimitAndMapsBack) {
  std::vector<uint32_t> pixels;
  for (uint32_t i = 0; i < 300; ++i) pixels.push_back(0xFF000000u | (i * 7919u & 0xFFFFFFu));
  pixels.push_back(0);  // transparent: not a colour
  TGIFQuantizer q;
  TGIFColorTable table;
  EXPECT_FALSE(q.ExactTable(pixels.data(), pixels.size(), 256, table));
  ASSERT_TRUE(q.ExactTable(pixels.data() + 50, pixels.size() - 50, 251, table));
  EXPECT_EQ(table.Count, 250);
  std::vector<uint8_t> indices(pixels.size() - 50);
  q.MapExact(pixels.data() + 50, indices.size(), 250, indices.data());
  for (size_t i = 0; i < 250; ++i) {
    const uint8_t* rgb = table.RGB[indices[i]];
    EXPECT_EQ(0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2], pixels[50 + i]);
  }
  EXPECT_EQ(indices.back(), 250);
}

// Decodes LZW output of ours (sub-blocks joined) with our decoder.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& file, size_t count) {
  std::vector<uint8_t> joined;
  size_t pos = 1;
  while (file.at(pos) != 0) {
    const size_t n = file[pos];
    EXPECT_LE(pos + 1 + n, file.size());
    joined.insert(joined.end(), file.begin() + long(pos + 1), file.begin() + long(pos + 1 + n));
    pos += 1 + n;
  }
  EXPECT_EQ(pos + 1, file.size()) << "the terminator ends the data";
  auto lzw = std::make_unique<TGIFLZW>();
  lzw->Start(file[0], joined.data(), joined.size());
  std::vector<uint8_t> out(count + 16);
  out.resize(size_t(lzw->Read(out.data(), int32_t(out.size()))));
  return out;
}

TEST(GIFLZWEncoder, RoundTripsThroughOurDecoder) {
  struct TCase {
    const char* Name;
    int32_t MinimumSize;
    size_t Count;
    int Pattern;  // 0 constant, 1 noise, 2 ramp, 3 noise over few values
  };
  const TCase cases[] = {
      {"one pixel", 2, 1, 0},     {"empty", 2, 0, 0},
      {"constant", 8, 100000, 0}, {"noise", 8, 300000, 1},
      {"ramp", 8, 70000, 2},      {"two bits", 2, 200000, 3},
      {"four bits", 4, 5000, 3},  {"width 1 code growth", 2, 9, 2},
  };
  auto encoder = std::make_unique<TGIFLZWEncoder>();
  for (const TCase& c : cases) {
    std::vector<uint8_t> indices(c.Count);
    uint32_t seed = 12345;
    const uint32_t mask = (1u << c.MinimumSize) - 1;
    for (size_t i = 0; i < c.Count; ++i) {
      seed = seed * 1664525u + 1013904223u;
      indices[i] = uint8_t(c.Pattern == 0 ? 1 : c.Pattern == 2 ? i & mask : (seed >> 24) & mask);
    }
    std::vector<uint8_t> file;
    encoder->Encode(indices.data(), indices.size(), c.MinimumSize, file);
    EXPECT_EQ(Decode(file, c.Count), indices) << c.Name;
    for (size_t pos = 1; pos < file.size() && file[pos] != 0; pos += 1 + file[pos])
      EXPECT_LE(file[pos], 255) << c.Name;
  }
}

// ---- giflib as the reference reader, loaded at run time ----

struct TGiflib {
  decltype(&DGifOpen) Open = nullptr;
  decltype(&DGifSlurp) Slurp = nullptr;
  decltype(&DGifCloseFile) Close = nullptr;
  decltype(&DGifSavedExtensionToGCB) GCB = nullptr;
  bool Load() {
    void* lib = dlopen("libgif.so.7", RTLD_NOW);
    if (!lib) return false;
    Open = reinterpret_cast<decltype(Open)>(dlsym(lib, "DGifOpen"));
    Slurp = reinterpret_cast<decltype(Slurp)>(dlsym(lib, "DGifSlurp"));
    Close = reinterpret_cast<decltype(Close)>(dlsym(lib, "DGifCloseFile"));
    GCB = reinterpret_cast<decltype(GCB)>(dlsym(lib, "DGifSavedExtensionToGCB"));
    return Open && Slurp && Close && GCB;
  }
};

struct TGiflibFrame {
  std::vector<uint32_t> Pixels;  // $AARRGGBB, transparent 0
  int32_t Delay;                 // hundredths
};

struct TGiflibInput {
  const std::vector<uint8_t>* Bytes;
  size_t Pos;
};

int ReadInput(GifFileType* gif, GifByteType* data, int size) {
  auto* in = static_cast<TGiflibInput*>(gif->UserData);
  const size_t n = std::min(size_t(size), in->Bytes->size() - in->Pos);
  std::memcpy(data, in->Bytes->data() + in->Pos, n);
  in->Pos += n;
  return int(n);
}

// Every frame composed the way the format describes: drawn over what the
// previous frame's disposal left.
bool ReadWithGiflib(const TGiflib& lib, const std::vector<uint8_t>& bytes, int32_t& width, int32_t& height,
                    bool& loops, std::vector<TGiflibFrame>& frames) {
  TGiflibInput input{&bytes, 0};
  int error = 0;
  GifFileType* gif = lib.Open(&input, ReadInput, &error);
  if (!gif) return false;
  if (lib.Slurp(gif) != GIF_OK) {
    lib.Close(gif, &error);
    return false;
  }
  width = gif->SWidth, height = gif->SHeight;
  loops = false;
  std::vector<uint32_t> canvas(size_t(width) * size_t(height), 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) {
        const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
        loops = data.ByteCount >= 3 && data.Bytes[0] == 1 && (data.Bytes[1] | data.Bytes[2] << 8) == 0;
      }
    }
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    lib.GCB(gif, i, &gcb);
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map) break;
    const std::vector<uint32_t> before = canvas;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == gcb.TransparentColor || d.Left + x >= width || d.Top + y >= height) continue;
        const GifColorType c = map->Colors[index];
        canvas[size_t(d.Top + y) * size_t(width) + size_t(d.Left + x)] =
            0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
      }
    frames.push_back(TGiflibFrame{canvas, gcb.DelayTime});
    if (gcb.DisposalMode == DISPOSE_BACKGROUND)
      for (int y = d.Top; y < std::min(height, d.Top + d.Height); ++y)
        for (int x = d.Left; x < std::min(width, d.Left + d.Width); ++x)
          canvas[size_t(y) * size_t(width) + size_t(x)] = 0;
    else if (gcb.DisposalMode == DISPOSE_PREVIOUS)
      canvas = before;
  }
  lib.Close(gif, &error);
  return true;
}

TEST(GIFWriter, ReadsBackThroughGiflib) {
  InitializeTextTables();
  TGiflib lib;
  if (!lib.Load()) GTEST_SKIP() << "giflib (libgif.so.7) is not installed";
  const std::vector<TPicture> pictures = Animation();
  const double delays[] = {30, 120, 0, 10, 50, 70, 1000};
  TImageFixture doc;
  TPhase* phase = doc.AddPhase();
  for (size_t i = 0; i < pictures.size(); ++i) AddFrame(*phase, *pictures[i], delays[i]);
  auto photo = Photo(40, 30);
  AddFrame(*phase, *photo, 100);
  const std::vector<uint8_t> bytes = Write(*doc.Image);

  int32_t width = 0, height = 0;
  bool loops = false;
  std::vector<TGiflibFrame> frames;
  ASSERT_TRUE(ReadWithGiflib(lib, bytes, width, height, loops, frames));
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 30);
  EXPECT_TRUE(loops);
  ASSERT_EQ(frames.size(), pictures.size() + 1);
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(frames[i].Delay * 10, int32_t(delays[i]));
    int32_t wrong = 0;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        wrong += frames[i].Pixels[size_t(y * width + x)] != Expected(*pictures[i], x, y);
    EXPECT_EQ(wrong, 0) << "frame " << i;
  }
  // The quantised frame: giflib and our reader see the same pixels.
  TGIF gif;
  Read(gif, bytes);
  ASSERT_EQ(gif.Count(), int32_t(frames.size()));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      ASSERT_EQ(frames.back().Pixels[size_t(y * width + x)],
                Shown(gif[gif.Count() - 1].Image->PixelAt(x, y)->Value()));
}

}  // namespace
