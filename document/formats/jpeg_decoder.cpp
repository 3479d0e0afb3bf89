#include "document/formats/jpeg_decoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/formats/jpeg_color.h"
#include "document/formats/jpeg_refine.h"
#include "document/formats/load_allowance.h"
#include "foundation/error_messages.h"
#include "foundation/geometry.h"
#include "foundation/load_notes.h"
#include "foundation/texts/txt_consts.h"
#include "platform/prefault.h"
#include "platform/streams.h"
#include "raster/pixels.h"

namespace {

// EXTEND of T.81 F.2.2.1: the Size-bit value V as a signed difference.
inline int32_t Extend(uint32_t v, int32_t size) {
  return size == 0 ? 0 : int32_t(v) < (1 << (size - 1)) ? int32_t(v) - (1 << size) + 1 : int32_t(v);
}

// A magnitude category beyond 16 bits cannot come from an 8-bit picture.
inline int32_t CheckSize(int32_t s) {
  if (s > 16) throw EJPegError("Invalid Huffman code");
  return s;
}

inline int16_t ToWord(int32_t v) { return static_cast<int16_t>(v); }

// Zeroes the 64 coefficients of a block (16-byte aligned) with vector
// stores: a plain memset of 128 bytes becomes a string instruction whose
// start-up costs more than the stores.
inline void ClearBlock(int16_t* block) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  auto* to = reinterpret_cast<__m128i*>(block);
  // Spelt out: the compiler turns a loop of them back into the string form.
  _mm_store_si128(to, zero), _mm_store_si128(to + 1, zero), _mm_store_si128(to + 2, zero);
  _mm_store_si128(to + 3, zero), _mm_store_si128(to + 4, zero), _mm_store_si128(to + 5, zero);
  _mm_store_si128(to + 6, zero), _mm_store_si128(to + 7, zero);
#else
  std::memset(block, 0, 64 * sizeof(int16_t));
#endif
}

// Zeroes one block of a paired layout: its eight columns, 32 bytes apart.
inline void ClearPairedBlock(int16_t* block) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (int col = 0; col < 8; ++col) _mm_store_si128(reinterpret_cast<__m128i*>(block + col * 16), zero);
#else
  for (int col = 0; col < 8; ++col) std::memset(block + col * 16, 0, 8 * sizeof(int16_t));
#endif
}

int32_t CeilDiv(int32_t a, int32_t b) { return (a + b - 1) / b; }

// A scan walks every block of its components whether or not its data reaches
// them, so a file of empty scans over a large frame would cost a pass over
// the picture for every few bytes. Honest files go over each block a handful
// of times (one pass per spectral band and refinement); the walks a file may
// take are these passes over its frame and more for every byte of it.
constexpr int64_t FreeBlockPasses = 32;
constexpr int64_t BlockWalksPerFileByte = 32;

// Pictures of this many bytes and more are written past the caches.
constexpr int64_t BypassCacheBytes = int64_t(16) << 20;

// Block planes kept between decodes on this thread: a large fresh block costs
// a page fault per page on every decode (tens of megabytes for a photograph,
// and on a busy or virtual machine most of a decode's time). Up to KeepBytes
// of planes wait for the next decode; the rest is freed. A plane given back
// as zeros (a progressive file's coefficients, cleared as they were used)
// says so when taken, and need not be cleared again.
template <class TPlane>
class TPlanePool {
 public:
  static constexpr size_t KeepBytes = size_t(96) << 20;

  // V (empty) gets the kept plane that fits N items most closely, or the
  // largest; its memory is reused when it is large enough. True when every
  // item of the plane (its size) is zero.
  bool Take(TPlane& v, size_t n) {
    if (FKept.empty()) return false;
    size_t best = 0;
    for (size_t i = 1; i < FKept.size(); ++i) {
      const size_t c = FKept[i].Plane.capacity(), b = FKept[best].Plane.capacity();
      if (c >= n ? (b < n || c < b) : (b < n && c > b)) best = i;
    }
    FBytes -= FKept[best].Plane.capacity() * sizeof(T);
    v.swap(FKept[best].Plane);
    const bool zero = FKept[best].Zero;
    FKept.erase(FKept.begin() + std::ptrdiff_t(best));
    return zero;
  }
  void Clear() {
    std::vector<TKept>().swap(FKept);
    FBytes = 0;
  }

  // Keeps V's memory when there is room; V is left empty. Zero: every item
  // of V is zero.
  void Give(TPlane& v, bool zero = false) {
    const size_t bytes = v.capacity() * sizeof(T);
    if (bytes == 0 || FBytes + bytes > KeepBytes) {
      TPlane().swap(v);
      return;
    }
    FBytes += bytes;
    FKept.emplace_back();
    FKept.back().Plane.swap(v);
    FKept.back().Zero = zero;
  }

 private:
  using T = typename TPlane::value_type;
  struct TKept {
    TPlane Plane;
    bool Zero = false;
  };
  std::vector<TKept> FKept;
  size_t FBytes = 0;
};

thread_local TPlanePool<std::vector<uint8_t>> SamplePool;
thread_local TPlanePool<TJPegCoefficientPlane> CoefficientPool;

}  // namespace

void FreeKeptJpegPlanes() {
  SamplePool.Clear();
  CoefficientPool.Clear();
}

TJPegDecoder::TJPegDecoder(TPixels& target, TStream& stream)
    : Target(target), Input(stream), FileBytes(stream.GetSize() - stream.GetPosition()) {}

TJPegDecoder::~TJPegDecoder() {
  for (auto& c : Components)
    if (c) {
      SamplePool.Give(c->Samples);
      CoefficientPool.Give(c->Coefficients);
    }
}

void TJPegDecoder::ReadSegment(std::vector<uint8_t>& body) {
  int32_t length = Input.ReadWord();
  length = length >= 2 ? length - 2 : 0;
  body.resize(size_t(length));
  body.resize(size_t(Input.Read(body.data(), length)));
}

namespace {

// Frames of a kind this decoder does not read are refused by their kind at
// their marker: skipped, they would end in an error about a scan without a frame.
void RefuseUnreadFrameKind(uint8_t code) {
  auto refuse = [](const std::string& text, const char* fallback) {
    throw EJPegError(text.empty() ? std::string(fallback) : text);
  };
  // SOF9 to SOF11 and SOF13 to SOF15 (0xCC defines arithmetic conditioning).
  if (code >= 0xC9 && code <= 0xCF && code != 0xCC)
    refuse(txtJPegArithmetic, "Arithmetic-coded JPEG pictures are not supported.");
  if (code == 0xC3) refuse(txtJPegLossless, "Lossless JPEG pictures are not supported.");
  // SOF5 to SOF7 are the differential frames, DHP the header before them.
  if ((code >= 0xC5 && code <= 0xC7) || code == 0xDE)
    refuse(txtJPegHierarchical, "Hierarchical JPEG pictures are not supported.");
}

}  // namespace

void TJPegDecoder::Decode() {
  if (Input.ReadByte() != 0xFF || Input.ReadByte() != 0xD8) RaiseJPegFormatError("no start of image");
  std::vector<uint8_t> body;
  while (!Ended && !Input.IsEOF()) {
    if (Input.ReadByte() != 0xFF) continue;
    uint8_t code = 0;
    // Fill bytes and codes that are not markers of ours are skipped. Only a
    // code right after an $FF is a marker: a skipped byte is no frame kind.
    for (bool afterFF = true;;) {
      if (Input.IsEOF()) break;
      code = Input.ReadByte();
      if (afterFF) RefuseUnreadFrameKind(code);
      afterFF = code == 0xFF;
      if ((code >= 0xC0 && code <= 0xC2) || code == 0xC4 || code == 0xDB || code == 0xDD || code == 0xDA ||
          code == 0xD8 || code == 0xD9 || (code >= 0xE0 && code <= 0xEF) || code == 0xFE)
        break;
      code = 0;
    }
    if (code == 0 || code == 0xD8) continue;
    if (code == 0xD9) {
      Ended = true;
      continue;
    }
    ReadSegment(body);
    TJPegSegment s{body.data(), int32_t(body.size()), 0};
    switch (code) {
      case 0xC0:
      case 0xC1:
      case 0xC2:
        IsProgressive = code == 0xC2;
        ReadFrame(s);
        break;
      case 0xC4:
        ReadHuffmanTables(s);
        break;
      case 0xDB:
        ReadQuantizationTables(s);
        break;
      case 0xDD:
        RestartInterval = s.Word();
        break;
      case 0xDA:
        ReadScan(s);
        break;
      case 0xEE:
        if (s.Size >= 12) {
          HasAdobe = true;
          AdobeTransform = s.Data[11];
        }
        break;
      default:
        break;  // other APPn and COM
    }
  }
  // The picture is there, but the file stops before its end marker.
  IsCutShort = !Ended;
  Finish();
}

void TJPegDecoder::ReadFrame(TJPegSegment& s) {
  if (HasFrame) RaiseJPegFormatError("second frame");  // one frame per file
  HasFrame = true;
  s.Byte();  // sample precision: 8 bits are assumed
  Height = s.Word();
  Width = s.Word();
  ComponentCount = s.Byte();
  if (ComponentCount != 1 && ComponentCount != 3 && ComponentCount != 4) ComponentCount = 3;
  if (Width == 0 || Height == 0) RaiseJPegFormatError("empty frame");
  if (Width > MaxPixelsSize || Height > MaxPixelsSize || int64_t(Width) * Height > MaxPixels) {
    std::string text = txtPictureTooLarge.empty()
                           ? "The picture is too large (%): a picture is at most 16384 x 16384 pixels."
                           : txtPictureTooLarge;
    throw EJPegError(FormatText(text, std::to_string(Width) + " x " + std::to_string(Height)));
  }
  FrameOrder.clear();
  MaxH = MaxV = 1;
  for (int32_t i = 0; i < ComponentCount; ++i) {
    uint8_t id = s.Byte();
    uint8_t sampling = s.Byte();
    uint8_t q = s.Byte();
    if (q > 3) throw EJPegError("Bad Quantization Table Index");
    if (!Components[id]) Components[id] = std::make_unique<TJPegDecoderComponent>();
    TJPegDecoderComponent& c = *Components[id];
    c.H = sampling >> 4;
    c.V = sampling & 15;
    if (c.H < 1 || c.H > 4 || c.V < 1 || c.V > 4)
      throw EJPegError("Invalid sampling factors", "factor out of 1..4");
    c.QuantizationIndex = q;
    if (!QuantizationTables[q]) QuantizationTables[q] = std::make_unique<TJPegDecoderQuantizationTable>();
    MaxH = std::max<int32_t>(MaxH, c.H);
    MaxV = std::max<int32_t>(MaxV, c.V);
    FrameOrder.push_back(id);
  }
  MCUsAcross = CeilDiv(Width, 8 * MaxH);
  MCUsDown = CeilDiv(Height, 8 * MaxV);
  for (uint8_t id : FrameOrder) {
    TJPegDecoderComponent& c = *Components[id];
    // Each component must cover whole pixels of the largest sampling.
    if (MaxH % c.H || MaxV % c.V)
      throw EJPegError("Invalid sampling factors", "factor not dividing the largest");
    c.UpH = MaxH / c.H;
    c.UpV = MaxV / c.V;
    c.BlocksAcross = MCUsAcross * c.H;
    c.BlocksDown = MCUsDown * c.V;
    c.OwnAcross = CeilDiv(Width, 8 * c.UpH);
    c.OwnDown = CeilDiv(Height, 8 * c.UpV);
  }
  ChooseScale();
}

void TJPegDecoder::ChooseScale() {
  Scale = 1;
  if (!KeepPlanes && ReduceToWidth > 0 && ReduceToHeight > 0) {
    int32_t fittedWidth = 0, fittedHeight = 0;
    ShrinkSize(Width, Height, ReduceToWidth, ReduceToHeight, fittedWidth, fittedHeight);
    for (int32_t d : {8, 4, 2})
      if (CeilDiv(Width, d) >= fittedWidth && CeilDiv(Height, d) >= fittedHeight) {
        Scale = d;
        break;
      }
  }
  BlockSide = 8 / Scale;
  OutWidth = CeilDiv(Width, Scale);
  OutHeight = CeilDiv(Height, Scale);
}

void TJPegDecoder::TransformBlock(const int16_t* block, const TJPegDecoderQuantizationTable& table,
                                  bool hasAC, uint8_t* out, int32_t stride) const {
  if (BlockSide < 8) return JPegTransformBlockReduced(block, table.Dequantizers, BlockSide, out, stride);
  if (!hasAC) return JPegTransformFlatBlock(block[0], table.Multipliers[0], out, stride);
  (table.IsWide ? JPegTransformBlockWide : JPegTransformBlockWithAC)(block, table.Multipliers, out, stride);
}

// The block storage is made when the first scan starts, after the size test.
void TJPegDecoder::AllocateBlocks() {
  if (Allocated) return;
  Allocated = true;
  // Streaming: one MCU row of an interleaved scan, one block row of a
  // single component's scan. A progressive file holds coefficients for the
  // whole picture and transforms one MCU row of them at a time.
  const bool byRows = Streaming || (IsProgressive && !KeepPlanes);
  const size_t perBlock = size_t(BlockSide) * size_t(BlockSide);
  auto heldBlocks = [&](const TJPegDecoderComponent& c) {
    const int32_t blockRows = !byRows ? c.BlocksDown : FrameOrder.size() == 1 ? 1 : c.V;
    return size_t(c.BlocksAcross) * size_t(blockRows);
  };
  // The header alone must not make a few bytes of file take gigabytes.
  int64_t needed = int64_t(OutWidth) * OutHeight * 4;
  for (uint8_t id : FrameOrder) {
    const TJPegDecoderComponent& c = *Components[id];
    needed += int64_t(heldBlocks(c) * perBlock);
    if (IsProgressive) needed += int64_t(c.BlocksAcross) * c.BlocksDown * 64 * int64_t(sizeof(int16_t));
  }
  if (needed > LoadAllowance(FileBytes))
    throw EJPegError(PictureNeedsMemoryText(needed), "memory for the file's size");
  for (uint8_t id : FrameOrder) {
    TJPegDecoderComponent& c = *Components[id];
    const size_t blocks = heldBlocks(c);
    c.FirstBlockRow = 0;
    // Every sample that makes a pixel is written: by the scans of the
    // component, by the progressive transform, or (for a component that no
    // scan reached) by the grey fill of Finish.
    SamplePool.Take(c.Samples, blocks * perBlock);
    c.Samples.resize(blocks * perBlock);
    if (IsProgressive) {
      const size_t all = size_t(c.BlocksAcross) * size_t(c.BlocksDown) * 64;
      const bool zero = CoefficientPool.Take(c.Coefficients, all);
      c.Coefficients.ResizeZeroed(all, zero);
    }
  }
}

void TJPegDecoder::ReadHuffmanTables(TJPegSegment& s) {
  while (!s.AtEnd()) {
    uint8_t b = s.Byte();
    int32_t index = b & 15;
    if (index > 3) throw EJPegError("Huffman table index out of range");
    auto& slot = (b >> 4) ? ACTables[index] : DCTables[index];
    if (!slot) slot = std::make_unique<TJPegHuffmanDecoder>(Input);
    slot->ReadTable(s, (b >> 4) != 0);
  }
}

void TJPegDecoder::ReadQuantizationTables(TJPegSegment& s) {
  while (!s.AtEnd()) {
    uint8_t b = s.Byte();
    int32_t index = b & 15;
    if (index > 3) throw EJPegError("Quantization Table Index out of range");
    if (!QuantizationTables[index])
      QuantizationTables[index] = std::make_unique<TJPegDecoderQuantizationTable>();
    QuantizationTables[index]->Read(s, b >> 4);
    QuantizationDefined[index] = true;
  }
}

void TJPegDecoder::ReadScan(TJPegSegment& s) {
  int32_t count = s.Byte();
  // A scan holds one to four components of the frame.
  if (count < 1 || count > 4 || !HasFrame) throw EJPegError("Invalid ComponentIndex", "scan component count");
  TJPegDecoderComponent* comps[4];
  for (int32_t i = 0; i < count; ++i) {
    uint8_t id = s.Byte();
    uint8_t tables = s.Byte();
    if (std::find(FrameOrder.begin(), FrameOrder.end(), id) == FrameOrder.end())
      throw EJPegError("Invalid ComponentIndex", "scan component not in the frame");
    int32_t dc = tables >> 4, ac = tables & 15;
    if (dc > 3 || ac > 3) throw EJPegError("Invalid table indexes");
    comps[i] = Components[id].get();
    comps[i]->DCTable = DCTables[dc].get();
    comps[i]->ACTable = ACTables[ac].get();
  }
  int32_t ss = s.Byte(), se = s.Byte(), a = s.Byte();
  int32_t ah = a >> 4, al = a & 15;
  if (IsProgressive) {
    // Spectral selection within the block, DC alone, AC of one component;
    // the point transform keeps coefficients within 16 bits.
    if (ss > se || se > 63 || (ss == 0 && se != 0) || (ss > 0 && count != 1) || al > 13 || ah > 13)
      throw EJPegError("Invalid spectral selection");
  } else {
    ss = 0;
    se = 63;
    ah = al = 0;
  }
  for (int32_t i = 0; i < count; ++i) {
    TJPegDecoderComponent& c = *comps[i];
    if (!IsProgressive) {
      if (!c.DCTable) throw EJPegError("Wrong DCTable", "sequential scan");
      if (!c.ACTable) throw EJPegError("Wrong ACTable", "sequential scan");
    } else if (ss > 0) {
      if (!c.ACTable) throw EJPegError("Wrong ACTable", "progressive AC scan");
    } else if (!c.DCTable) {
      throw EJPegError("Wrong DCTable", "progressive DC scan");
    }
    if (!QuantizationDefined[c.QuantizationIndex]) throw EJPegError("Wrong QuantizationTable");
  }
  if (!IsProgressive) {
    // A later scan (only a damaged file has one) is decoded like the first:
    // its data must be read through for the markers after it to be found,
    // and its blocks replace what the earlier scans gave.
    bool all = !KeepPlanes;
    for (uint8_t id : FrameOrder)
      all = all && std::find(comps, comps + count, Components[id].get()) != comps + count;
    // A sequential file whose first scan holds every component is turned
    // into pixels as it is decoded; a later scan of every component makes
    // them again. The samples of the other components are not held, so a
    // later scan of some of them only has its data read.
    DiscardRows = Streaming && !all;
    if (ScanCount == 0 && all) {
      Streaming = true;
      AllocateBlocks();
      Target.SetSize(OutWidth, OutHeight);
    }
    if (Streaming) {  // the rows are made afresh
      Space = ColorSpace();
      ChromaTermsRow = -1;
    }
  }
  AllocateBlocks();
  ChargeScanWalk(comps, count);
  for (int32_t i = 0; i < count; ++i) comps[i]->Scanned = true;
  ++ScanCount;
  UsePairs = PairBlocks && !IsProgressive && BlockSide == 8 && JPegHasBlockPairs();
  PairOrder = JPegPairedOrder();
  for (TBlockPair& pair : Pairs) pair.Waiting = false;
  Input.BeginBits();
  DecodeScan(comps, count, ss, se, ah, al);
  FlushPairs();
  Input.EndBits();
}

void TJPegDecoder::ChargeScanWalk(TJPegDecoderComponent** comps, int32_t count) {
  int64_t frameBlocks = 0, blocksPerMCU = 0;
  for (uint8_t id : FrameOrder)
    frameBlocks += int64_t(Components[id]->BlocksAcross) * Components[id]->BlocksDown;
  for (int32_t i = 0; i < count; ++i) blocksPerMCU += int64_t(comps[i]->H) * comps[i]->V;
  BlockWalks += count == 1 ? int64_t(comps[0]->OwnAcross) * comps[0]->OwnDown
                           : int64_t(MCUsAcross) * MCUsDown * blocksPerMCU;
  if (BlockWalks > FreeBlockPasses * frameBlocks + BlockWalksPerFileByte * FileBytes)
    throw EJPegError(FormatText("The picture has more scans (%) than a file of its size may take.",
                                std::to_string(ScanCount + 1)),
                     "block walks for the file's size");
}

void TJPegDecoder::ProcessRestart(TJPegDecoderComponent** comps, int32_t count) {
  Input.EndBits();
  uint8_t b;
  do b = Input.ReadByte();
  while (b == 0xFF && !Input.IsEOF());
  RestartNumber = (RestartNumber + 1) & 7;
  for (int32_t i = 0; i < count; ++i) {
    comps[i]->Prediction = 0;
    comps[i]->EOBRun = 0;
  }
  Input.BeginBits();
}

// The blocks of a scan in their order (Decode), with the restarts between
// them (Restart), until EndsHere says the data is done at the start of a row
// of blocks; when streaming, each row of MCUs (or of a single
// component's blocks) becomes pixels once decoded.
template <class TSpent, class TDecode, class TRestart>
[[gnu::always_inline]] inline void TJPegDecoder::WalkScan(TJPegDecoderComponent** comps, int32_t count,
                                                          TSpent&& endsHere, TDecode&& decode,
                                                          TRestart&& restart) {
  int32_t todo = RestartInterval;
  auto nextUnit = [&]() __attribute__((always_inline)) {
    if (RestartInterval) {
      if (todo == 0) {
        restart();
        todo = RestartInterval;
      }
      --todo;
    }
  };
  auto rowDone = [&](int32_t firstRow, int32_t rows) {
    if (!Streaming) return;
    FlushPairs();
    if (!DiscardRows) ConvertRows(firstRow, std::min(OutHeight, firstRow + rows));
  };
  if (count == 1) {
    TJPegDecoderComponent& c = *comps[0];
    for (int32_t by = 0; by < c.OwnDown; ++by) {
      if (endsHere()) return;
      if (Streaming) c.FirstBlockRow = by;
      for (int32_t bx = 0; bx < c.OwnAcross; ++bx) {
        nextUnit();
        decode(c, bx, by);
      }
      rowDone(by * BlockSide * c.UpV, BlockSide * c.UpV);
    }
    return;
  }
  for (int32_t my = 0; my < MCUsDown; ++my) {
    if (endsHere()) return;
    if (Streaming)
      for (int32_t i = 0; i < count; ++i) comps[i]->FirstBlockRow = my * comps[i]->V;
    for (int32_t mx = 0; mx < MCUsAcross; ++mx) {
      nextUnit();
      for (int32_t i = 0; i < count; ++i) {
        TJPegDecoderComponent& c = *comps[i];
        for (int32_t v = 0; v < c.V; ++v)
          for (int32_t h = 0; h < c.H; ++h) decode(c, mx * c.H + h, my * c.V + v);
      }
    }
    rowDone(my * BlockSide * MaxV, BlockSide * MaxV);
  }
}

// The coefficients of a sequential block into Block (cleared), Order placing
// each zig-zag position; true when an AC coefficient was set. Bits is the
// input's bit buffer, kept in registers by the caller; the long ways (codes
// longer than the look-ups) go through the input itself.
[[gnu::always_inline]] inline bool TJPegDecoder::DecodeCoefficients(TJPegDecoderComponent& c, int16_t* block,
                                                                    const uint8_t* order,
                                                                    TJPegInput::TBits& bits) {
  TJPegInput& in = Input;
  constexpr int32_t lookupShift = 64 - TJPegHuffmanDecoder::LookupBits;
  // A look-up needs its 9 bits in the buffer (the long way tops it up to 16 itself).
  auto fastEntry = [&](const TJPegHuffmanDecoder& table) {
    if (bits.Count < TJPegHuffmanDecoder::LookupBits) in.FillBits(bits);
    return table.FastValue[bits.Buffer >> lookupShift];
  };
  // Drops the bits a look-up entry took: its low six bits are the count.
  auto dropFast = [&](int32_t entry) {
    bits.Buffer <<= entry & 63;
    bits.Count -= TJPegHuffmanDecoder::FastBits(entry);
  };
  auto decodeLong = [&](TJPegHuffmanDecoder& table) -> int32_t {
    in.PutBits(bits);
    const int32_t symbol = table.Decode();
    in.TakeBits(bits);
    return symbol;
  };

  // The DC difference: code and magnitude bits in one look-up when short.
  TJPegHuffmanDecoder& dc = *c.DCTable;
  int32_t difference;
  if (const int32_t entry = fastEntry(dc)) {
    dropFast(entry);
    difference = TJPegHuffmanDecoder::FastNumber(entry);
  } else {
    const int32_t s = CheckSize(decodeLong(dc));
    difference = Extend(in.ReadBits(bits, s), s);
  }
  c.Prediction = ToWord(c.Prediction + difference);
  block[0] = int16_t(c.Prediction);
  bool hasAC = false;
  TJPegHuffmanDecoder& ac = *c.ACTable;
  for (int32_t k = 1; k < 64; ++k) {
    // Short codes with their magnitude bits in one look-up.
    const int32_t fast = fastEntry(ac);
    if (fast) {
      dropFast(fast);
      const int32_t value = TJPegHuffmanDecoder::FastNumber(fast);
      if (value == 0) {  // the end of the block, or a run of 16 zeros
        if (TJPegHuffmanDecoder::FastRun(fast) != 15) break;
        k += 15;
        continue;
      }
      // A run past the end (a damaged file) lands on the last coefficient:
      // Order has 16 entries past it for that.
      k += TJPegHuffmanDecoder::FastRun(fast);
      block[order[k]] = ToWord(value);
      hasAC = true;
      continue;
    }
    const int32_t rs = decodeLong(ac);
    const int32_t s = rs & 15;
    if (s) {
      k += rs >> 4;
      block[order[k]] = ToWord(Extend(in.ReadBits(bits, s), s));
      hasAC = true;
    } else if (rs == 0xF0) {
      k += 15;
    } else {
      break;
    }
  }
  return hasAC;
}

// A block of a sequential scan, decoded and transformed into the samples.
// With block pairs, a block with AC coefficients waits for the next of its
// table, and the two are transformed together.
[[gnu::always_inline]] inline void TJPegDecoder::DecodeSequentialBlock(TJPegDecoderComponent& c, int32_t bx,
                                                                       int32_t by, TJPegInput::TBits& bits) {
  const int32_t side = BlockSide, stride = c.BlocksAcross * side;
  uint8_t* out = c.Samples.data() + size_t(by - c.FirstBlockRow) * size_t(side) * size_t(stride) +
                 size_t(bx) * size_t(side);
  const TJPegDecoderQuantizationTable& table = *QuantizationTables[c.QuantizationIndex];
  alignas(16) int16_t block[64];
  if (Input.IsSpent(bits)) {
    // The data ran out before this block: no further coefficients (DC
    // difference 0), so the rest of the picture continues plainly.
    ClearBlock(block);
    block[0] = int16_t(c.Prediction);
    return TransformBlock(block, table, false, out, stride);
  }
  if (UsePairs && !table.IsWide) {
    TBlockPair& pair = Pairs[c.QuantizationIndex];
    int16_t* paired = pair.Coefficients + (pair.Waiting ? 8 : 0);
    ClearPairedBlock(paired);
    if (!DecodeCoefficients(c, paired, PairOrder, bits))
      return JPegTransformFlatBlock(paired[0], table.Multipliers[0], out, stride);
    if (!pair.Waiting) {
      pair.Waiting = true;
      pair.Out = out;
      pair.Stride = stride;
      return;
    }
    pair.Waiting = false;
    return JPegTransformBlockPair(pair.Coefficients, table, pair.Out, pair.Stride, out, stride);
  }
  ClearBlock(block);
  const bool hasAC = DecodeCoefficients(c, block, JPegZigZag, bits);
  TransformBlock(block, table, hasAC, out, stride);
}

// Transforms the blocks still waiting for a partner, alone.
void TJPegDecoder::FlushPairs() {
  for (int32_t i = 0; i < 4; ++i)
    if (Pairs[i].Waiting) {
      Pairs[i].Waiting = false;
      JPegTransformPairedBlock(Pairs[i].Coefficients, 0, QuantizationTables[i]->Multipliers, Pairs[i].Out,
                               Pairs[i].Stride);
    }
}

void TJPegDecoder::DecodeScan(TJPegDecoderComponent** comps, int32_t count, int32_t ss, int32_t se,
                              int32_t ah, int32_t al) {
  for (int32_t i = 0; i < count; ++i) {
    comps[i]->Prediction = 0;
    comps[i]->EOBRun = 0;
  }
  if (!IsProgressive) {
    // The bit buffer stays in registers from block to block; it goes back
    // to the input for restarts and the long ways only.
    TJPegInput::TBits bits;
    Input.TakeBits(bits);
    WalkScan(
        comps, count, [] { return false; },
        [&](TJPegDecoderComponent & c, int32_t bx, int32_t by)
            __attribute__((always_inline)) { DecodeSequentialBlock(c, bx, by, bits); },
        [&]() __attribute__((always_inline)) {
          Input.PutBits(bits);
          ProcessRestart(comps, count);
          Input.TakeBits(bits);
        });
    Input.PutBits(bits);
    return;
  }
  DecodeProgressiveScan(comps, count, ss, se, ah, al);
}

// Apart from DecodeScan, so that its sequential loop is compiled as alone.
void TJPegDecoder::DecodeProgressiveScan(TJPegDecoderComponent** comps, int32_t count, int32_t ss, int32_t se,
                                         int32_t ah, int32_t al) {
  // Progressive scans: the bit buffer in registers too, one walk per kind
  // of scan. Once the data is spent, a scan that only adds to coefficients
  // (AC bands, refinements) has nothing more to give: without restarts, no
  // later block can get new data.
  const bool endsWhenSpent = (ss > 0 || ah > 0) && RestartInterval == 0;
  TJPegInput::TBits bits;
  Input.TakeBits(bits);
  auto endsHere = [&] { return endsWhenSpent && Input.IsSpent(bits); };
  auto restart = [&] {
    Input.PutBits(bits);
    ProcessRestart(comps, count);
    Input.TakeBits(bits);
  };
  auto block = [&](TJPegDecoderComponent& c, int32_t bx, int32_t by) {
    return c.Coefficients.data() + (size_t(by) * c.BlocksAcross + size_t(bx)) * 64;
  };
  if (ss == 0 && ah == 0)
    WalkScan(
        comps, count, endsHere,
        [&](TJPegDecoderComponent& c, int32_t bx, int32_t by) {
          DecodeFirstDC(c, block(c, bx, by), al, bits);
        },
        restart);
  else if (ss == 0)
    WalkScan(
        comps, count, endsHere,
        [&](TJPegDecoderComponent& c, int32_t bx, int32_t by) {
          int16_t* b = block(c, bx, by);
          if (!Input.IsSpent(bits) && Input.ReadBit(bits)) b[0] = ToWord(b[0] | (1 << al));
        },
        restart);
  else if (ah == 0)
    WalkScan(
        comps, count, endsHere,
        [&](TJPegDecoderComponent& c, int32_t bx, int32_t by) {
          DecodeFirstAC(c, block(c, bx, by), ss, se, al, bits);
        },
        restart);
  else if (DepositRefinement && JPegHasRefineBMI2())
    WalkScan(
        comps, count, endsHere,
        [&](TJPegDecoderComponent& c, int32_t bx, int32_t by) {
          if (!Input.IsSpent(bits))
            JPegRefineBandBMI2(block(c, bx, by), ss, se, al, *c.ACTable, Input, bits, c.EOBRun);
        },
        restart);
  else
    WalkScan(
        comps, count, endsHere,
        [&](TJPegDecoderComponent& c, int32_t bx, int32_t by) {
          RefineAC(c, block(c, bx, by), ss, se, al, bits);
        },
        restart);
  Input.PutBits(bits);
}

// A first DC scan's block: the difference, scaled by the point transform.
void TJPegDecoder::DecodeFirstDC(TJPegDecoderComponent& c, int16_t* block, int32_t al,
                                 TJPegInput::TBits& bits) {
  if (!Input.IsSpent(bits)) {
    const int32_t s = CheckSize(c.DCTable->Decode(bits));
    c.Prediction = ToWord(c.Prediction + Extend(Input.ReadBits(bits, s), s));
  }
  // The data ran out before this block: the difference is taken as 0.
  block[0] = ToWord(c.Prediction * (1 << al));
}

// A first AC scan's band of one block (or one block of an end-of-band run).
void TJPegDecoder::DecodeFirstAC(TJPegDecoderComponent& c, int16_t* block, int32_t ss, int32_t se, int32_t al,
                                 TJPegInput::TBits& scanBits) {
  if (Input.IsSpent(scanBits)) return;  // the data ran out before this block
  if (c.EOBRun > 0) {
    --c.EOBRun;
    return;
  }
  TJPegInput::TBits bits = scanBits;  // in registers, not through the reference
  struct TPut {
    TJPegInput::TBits& To;
    const TJPegInput::TBits& From;
    ~TPut() { To = From; }
  } put{scanBits, bits};
  TJPegHuffmanDecoder& ac = *c.ACTable;
  for (int32_t k = ss; k <= se; ++k) {
    if (bits.Count < TJPegHuffmanDecoder::LookupBits) Input.FillBits(bits);
    const int32_t fast = ac.FastValue[bits.Buffer >> (64 - TJPegHuffmanDecoder::LookupBits)];
    if (const int32_t value = TJPegHuffmanDecoder::FastNumber(fast)) {
      // A coefficient (the end-of-band codes go the long way).
      bits.Buffer <<= TJPegHuffmanDecoder::FastBits(fast);
      bits.Count -= TJPegHuffmanDecoder::FastBits(fast);
      k += TJPegHuffmanDecoder::FastRun(fast);
      if (k > 63) k = 63;
      block[JPegZigZag[k]] = ToWord(value * (1 << al));
      continue;
    }
    const int32_t rs = ac.Decode(bits);
    const int32_t r = rs >> 4, s = rs & 15;
    if (s) {
      k += r;
      if (k > 63) k = 63;
      block[JPegZigZag[k]] = ToWord(Extend(Input.ReadBits(bits, s), s) * (1 << al));
    } else if (r == 15) {
      k += 15;
    } else {
      c.EOBRun = int32_t(Input.ReadBits(bits, r)) + (1 << r) - 1;
      break;
    }
  }
}

// A refinement scan's band of one block.
void TJPegDecoder::RefineAC(TJPegDecoderComponent& c, int16_t* block, int32_t ss, int32_t se, int32_t al,
                            TJPegInput::TBits& bits) {
  if (Input.IsSpent(bits)) return;  // the data ran out before this block
  JPegRefineBand(block, ss, se, al, *c.ACTable, Input, bits, c.EOBRun);
}

// Transforms the coefficients into samples and pixels: the whole planes
// when KeepPlanes is set, else one MCU row at a time, each turned into pixels
// while its samples are still in the caches.
void TJPegDecoder::FinishProgressive() {
  const bool byRows = !KeepPlanes;
  const int32_t bands =
      byRows ? (FrameOrder.size() == 1 ? Components[FrameOrder[0]]->BlocksDown : MCUsDown) : 1;
  // A picture that already had this size has its pages in use: giving the
  // coefficients back then lowers no peak, and would only cost the next
  // decode its page faults again.
  bool release = false;
  if (byRows) {
    Space = ColorSpace();
    ChromaTermsRow = -1;
    release = Target.GetWidth() != OutWidth || Target.GetHeight() != OutHeight;
    Target.SetSize(OutWidth, OutHeight);
  }
  const int32_t side = BlockSide;
  for (int32_t band = 0; band < bands; ++band) {
    int32_t rowsPerBand = 0;
    for (uint8_t id : FrameOrder) {
      TJPegDecoderComponent& c = *Components[id];
      const TJPegDecoderQuantizationTable& table = *QuantizationTables[c.QuantizationIndex];
      const int32_t* m = table.Multipliers;
      const auto transform = table.IsWide ? JPegTransformBlockWide : JPegTransformBlock;
      const int32_t stride = c.BlocksAcross * side;
      const int32_t blockRows = !byRows ? c.BlocksDown : FrameOrder.size() == 1 ? 1 : c.V;
      c.FirstBlockRow = band * blockRows;
      rowsPerBand = blockRows * side * c.UpV;
      for (int32_t by = c.FirstBlockRow; by < c.FirstBlockRow + blockRows; ++by)
        for (int32_t bx = 0; bx < c.BlocksAcross; ++bx) {
          int16_t* coefficients = c.Coefficients.data() + (size_t(by) * c.BlocksAcross + size_t(bx)) * 64;
          uint8_t* out =
              c.Samples.data() + (size_t(by - c.FirstBlockRow) * side * stride + size_t(bx) * side);
          if (side < 8)
            JPegTransformBlockReduced(coefficients, table.Dequantizers, side, out, stride);
          else
            transform(coefficients, m, out, stride);
          // Cleared while in the caches, so that the next decode's plane
          // needs no clearing pass of its own.
          std::memset(coefficients, 0, 64 * sizeof(int16_t));
        }
      // Everything before the band's end is done with; the last band gives
      // the whole plane back.
      if (release)
        c.Coefficients.GiveBackBefore(band == bands - 1
                                          ? c.Coefficients.size()
                                          : size_t(c.FirstBlockRow + blockRows) * c.BlocksAcross * 64);
    }
    if (byRows) {
      const int32_t y0 = band * rowsPerBand, y1 = std::min(OutHeight, (band + 1) * rowsPerBand);
      // The rows of a new picture are mapped with one call, as their
      // coefficients' pages went back.
      if (release && y1 > y0)
        PrefaultForWriting(Target.ScanLine(y1 - 1), size_t(y1 - y0) * size_t(OutWidth) * 4);
      ConvertRows(y0, y1);
    }
  }
  for (uint8_t id : FrameOrder) CoefficientPool.Give(Components[id]->Coefficients, true);
}

void TJPegDecoder::Finish() {
  if (ScanCount == 0) RaiseJPegFormatError("no scan");
  if (Streaming) return;  // every row was made as its scan went
  if (IsProgressive) {
    FinishProgressive();
    if (!KeepPlanes) return;  // its rows were made band by band
  } else {
    // A component the file ended before shows as mid-grey.
    for (uint8_t id : FrameOrder) {
      TJPegDecoderComponent& c = *Components[id];
      if (!c.Scanned) std::fill(c.Samples.begin(), c.Samples.end(), uint8_t(128));
    }
  }
  Space = ColorSpace();
  ChromaTermsRow = -1;
  Target.SetSize(OutWidth, OutHeight);
  ConvertRows(0, OutHeight);
}

TJPegColorSpace TJPegDecoder::ColorSpace() const {
  switch (ComponentCount) {
    case 1:
      return TJPegColorSpace::Grey;
    case 3:
      return HasAdobe && AdobeTransform == 0 ? TJPegColorSpace::RGB : TJPegColorSpace::YCbCr;
    default:
      return HasAdobe && AdobeTransform != 0 ? TJPegColorSpace::YCCK : TJPegColorSpace::CMYK;
  }
}

// Pixel rows FirstRow to EndRow from the samples held (their block rows
// start at each component's FirstBlockRow).
void TJPegDecoder::ConvertRows(int32_t firstRow, int32_t endRow) {
  const int32_t n = int32_t(FrameOrder.size());
  // A picture far larger than the caches is written past them: its rows
  // would be pushed out before anyone reads them, and the write then needs
  // no read of the old pixels.
  const bool bypass = int64_t(OutWidth) * OutHeight * 4 >= BypassCacheBytes;
  const int32_t side = BlockSide;
  auto sampleRow = [side](const TJPegDecoderComponent& c, int32_t row) {
    return c.Samples.data() + size_t(row - c.FirstBlockRow * side) * size_t(c.BlocksAcross) * size_t(side);
  };
  if (Space == TJPegColorSpace::YCbCr && n == 3) {
    const TJPegDecoderComponent& luma = *Components[FrameOrder[0]];
    const TJPegDecoderComponent& cb = *Components[FrameOrder[1]];
    const TJPegDecoderComponent& cr = *Components[FrameOrder[2]];
    if (cb.UpH == cr.UpH && cb.UpV == 1 && cr.UpV == 1 && luma.UpH == 1 && luma.UpV == 1 &&
        (cb.UpH == 1 || cb.UpH == 2)) {
      // Each chroma row serves one pixel row: its terms go straight into the pixels.
      for (int32_t y = firstRow; y < endRow; ++y)
        JPegConvertYCbCrRow(sampleRow(luma, y), sampleRow(cb, y), sampleRow(cr, y), cb.UpH, OutWidth,
                            reinterpret_cast<TBGRA*>(Target.ScanLine(y)), bypass);
      if (bypass) JPegEndBypass();
      return;
    }
    if (cb.UpH == cr.UpH && cb.UpV == cr.UpV) {
      // Chroma shared by rows and columns of pixels: its terms once per chroma row.
      const size_t width = size_t(OutWidth);
      if (ChromaTerms.size() != width * 3) ChromaTerms.assign(width * 3, 0);
      if (luma.UpH != 1 && Upsampled.size() < width) Upsampled.resize(width);
      int16_t *r = ChromaTerms.data(), *g = r + width, *b = g + width;
      for (int32_t y = firstRow; y < endRow; ++y) {
        const int32_t chromaRow = y / cb.UpV;
        if (chromaRow != ChromaTermsRow) {
          ChromaTermsRow = chromaRow;
          JPegChromaTerms(sampleRow(cb, chromaRow), sampleRow(cr, chromaRow), cb.UpH, OutWidth, r, g, b);
        }
        const uint8_t* row = sampleRow(luma, y / luma.UpV);
        if (luma.UpH != 1) {
          JPegUpsampleRow(row, luma.UpH, OutWidth, Upsampled.data());
          row = Upsampled.data();
        }
        JPegConvertLumaRow(row, r, g, b, OutWidth, reinterpret_cast<TBGRA*>(Target.ScanLine(y)), bypass);
      }
      if (bypass) JPegEndBypass();
      return;
    }
  }
  if (Space == TJPegColorSpace::Grey && n == 1) {
    const TJPegDecoderComponent& grey = *Components[FrameOrder[0]];
    for (int32_t y = firstRow; y < endRow; ++y)
      JPegConvertGreyRow(sampleRow(grey, y / grey.UpV), OutWidth,
                         reinterpret_cast<TBGRA*>(Target.ScanLine(y)), bypass);
    if (bypass) JPegEndBypass();
    return;
  }
  if (Upsampled.size() < size_t(OutWidth) * size_t(n)) Upsampled.resize(size_t(OutWidth) * size_t(n));
  const uint8_t* rows[4];
  for (int32_t y = firstRow; y < endRow; ++y) {
    for (int32_t i = 0; i < n; ++i) {
      const TJPegDecoderComponent& c = *Components[FrameOrder[i]];
      const uint8_t* row = sampleRow(c, y / c.UpV);
      if (c.UpH == 1) {
        rows[i] = row;
      } else {
        uint8_t* dest = Upsampled.data() + size_t(i) * size_t(OutWidth);
        JPegUpsampleRow(row, c.UpH, OutWidth, dest);
        rows[i] = dest;
      }
    }
    JPegConvertRow(Space, rows, OutWidth, reinterpret_cast<TBGRA*>(Target.ScanLine(y)));
  }
}

void LoadJPegPixels(TStream& stream, TPixels& pixels, int32_t reduceToWidth, int32_t reduceToHeight,
                    int32_t* fullWidth, int32_t* fullHeight) {
  TJPegDecoder decoder(pixels, stream);
  decoder.ReduceToWidth = reduceToWidth;
  decoder.ReduceToHeight = reduceToHeight;
  decoder.Decode();
  if (fullWidth) *fullWidth = decoder.Width;
  if (fullHeight) *fullHeight = decoder.Height;
  if (decoder.IsCutShort)
    NoteLoadDamage(
        FormatText(txtPictureCutShort.empty() ? "The % picture is cut short." : txtPictureCutShort, "JPEG"));
}

std::unique_ptr<TPixels> LoadJPEG(TStream& stream) {
  auto pixels = std::make_unique<TPixels>();
  LoadJPegPixels(stream, *pixels);
  return pixels;
}
