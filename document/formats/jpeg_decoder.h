#pragma once
// The JPEG decoder: baseline and extended sequential Huffman files and
// progressive Huffman files (spectral selection and successive
// approximation), grey, YCbCr, RGB, CMYK and YCCK, with restart intervals.
// Bad files raise EJPegError; a file with no picture raises the load-format
// error; once a scan's data runs out (a cut file), its remaining blocks take
// no further coefficients.
#include <cstdint>
#include <memory>
#include <vector>

#include "document/formats/jpeg_color.h"
#include "document/formats/jpeg_common.h"
#include "document/formats/jpeg_huffman.h"
#include "document/formats/jpeg_idct.h"
#include "document/formats/jpeg_input.h"
#include "document/formats/jpeg_plane.h"

class TPixels;
class TStream;
class TJPegDecoder;

// One colour component of the frame: its sampling, tables, block grid and
// decoded samples (and, for progressive files, coefficients).
class TJPegDecoderComponent {
 public:
  uint8_t H = 1;  // sampling factors, 1..4
  uint8_t V = 1;
  int32_t QuantizationIndex = 0;
  TJPegHuffmanDecoder* DCTable = nullptr;
  TJPegHuffmanDecoder* ACTable = nullptr;
  int32_t Prediction = 0;  // DC prediction (16-bit)
  int32_t EOBRun = 0;
  // The block grid (whole MCUs) and the blocks a one-component scan covers.
  int32_t BlocksAcross = 0;
  int32_t BlocksDown = 0;
  int32_t OwnAcross = 0;
  int32_t OwnDown = 0;
  int32_t UpH = 1;  // maxH / H and maxV / V
  int32_t UpV = 1;
  // A scan of this component was read (its own blocks are all decoded).
  bool Scanned = false;
  // Samples of the block grid, BlocksAcross * 8 wide, rows top to bottom;
  // when the picture is converted as its rows arrive, only the block rows
  // from FirstBlockRow on (one MCU row) are held.
  std::vector<uint8_t> Samples;
  int32_t FirstBlockRow = 0;
  // Progressive files: 64 coefficients (row-major) per block, row by row.
  TJPegCoefficientPlane Coefficients;
};

class TJPegDecoder {
 public:
  // Decodes Stream into Target (24-bit content, alpha 255).
  TJPegDecoder(TPixels& target, TStream& stream);
  ~TJPegDecoder();

  void Decode();

  // The components in frame order; their Samples stay until the decoder is
  // freed (the planes are padded to whole MCUs; unless KeepPlanes is set, a
  // file whose one scan holds every component keeps only its last MCU row,
  // as the pixels are made row by row while the scan is decoded).
  int32_t FrameComponentCount() const { return int32_t(FrameOrder.size()); }
  const TJPegDecoderComponent& FrameComponent(int32_t index) const { return *Components[FrameOrder[index]]; }

  // Keeps every component's samples for the whole picture (for
  // FrameComponent) instead of turning each MCU row into pixels as it comes.
  bool KeepPlanes = false;

  // Blocks are transformed two at a time where the processor allows it;
  // false takes them one at a time (the same samples).
  bool PairBlocks = true;

  // Refinement scans read each run of correction bits at once and drop them
  // into place where the processor allows it (JPegRefineBandBMI2); false
  // takes them one at a time (the same coefficients).
  bool DepositRefinement = true;

  // A picture wanted only fitted into this box (0: at full size): the
  // decoder takes the largest reduction of 1/2, 1/4 and 1/8 that still
  // covers the fitted size, straight from the coefficients. Not with KeepPlanes.
  int32_t ReduceToWidth = 0;
  int32_t ReduceToHeight = 0;

  // Largest picture accepted (width times height); pictures are also held
  // to 16384 pixels each way.
  int64_t MaxPixels = int64_t(16384) * 16384;

  int32_t Width = 0;
  int32_t Height = 0;
  // The reduction taken (1, 2, 4 or 8) and the size of the picture made.
  int32_t Scale = 1;
  int32_t OutWidth = 0;
  int32_t OutHeight = 0;
  bool IsProgressive = false;
  bool HasAdobe = false;
  uint8_t AdobeTransform = 0;
  int32_t ScanCount = 0;
  // The file ended before its end marker: the blocks its data did not reach
  // continue the last colour of each component plainly.
  bool IsCutShort = false;

 private:
  void ReadSegment(std::vector<uint8_t>& body);
  void ReadFrame(TJPegSegment& s);
  void ReadHuffmanTables(TJPegSegment& s);
  void ReadQuantizationTables(TJPegSegment& s);
  void ReadScan(TJPegSegment& s);
  void AllocateBlocks();
  // Counts the blocks the scan of Comps will walk; refuses the file when its
  // scans together walk more than its size allows.
  void ChargeScanWalk(TJPegDecoderComponent** comps, int32_t count);
  void ChooseScale();
  void TransformBlock(const int16_t* block, const TJPegDecoderQuantizationTable& table, bool hasAC,
                      uint8_t* out, int32_t stride) const;
  TJPegColorSpace ColorSpace() const;
  void ConvertRows(int32_t firstRow, int32_t endRow);
  void DecodeScan(TJPegDecoderComponent** comps, int32_t count, int32_t ss, int32_t se, int32_t ah,
                  int32_t al);
  void DecodeProgressiveScan(TJPegDecoderComponent** comps, int32_t count, int32_t ss, int32_t se, int32_t ah,
                             int32_t al);
  template <class TSpent, class TDecode, class TRestart>
  void WalkScan(TJPegDecoderComponent** comps, int32_t count, TSpent&& endsHere, TDecode&& decode,
                TRestart&& restart);
  // The progressive scans' blocks, with the bit buffer in registers.
  void DecodeFirstDC(TJPegDecoderComponent& c, int16_t* block, int32_t al, TJPegInput::TBits& bits);
  void DecodeFirstAC(TJPegDecoderComponent& c, int16_t* block, int32_t ss, int32_t se, int32_t al,
                     TJPegInput::TBits& bits);
  void RefineAC(TJPegDecoderComponent& c, int16_t* block, int32_t ss, int32_t se, int32_t al,
                TJPegInput::TBits& bits);
  void DecodeSequentialBlock(TJPegDecoderComponent& c, int32_t bx, int32_t by, TJPegInput::TBits& bits);
  bool DecodeCoefficients(TJPegDecoderComponent& c, int16_t* block, const uint8_t* order,
                          TJPegInput::TBits& bits);
  void FlushPairs();
  void ProcessRestart(TJPegDecoderComponent** comps, int32_t count);
  void FinishProgressive();
  void Finish();

  TPixels& Target;
  TJPegStreamInput Input;
  // The bytes from the stream's position to its end: what the picture may
  // take in memory grows with them.
  int64_t FileBytes = 0;
  // The blocks the scans read so far have walked.
  int64_t BlockWalks = 0;
  int32_t ComponentCount = 0;
  std::unique_ptr<TJPegDecoderComponent> Components[256];
  std::vector<uint8_t> FrameOrder;  // identifiers in frame order
  std::unique_ptr<TJPegDecoderQuantizationTable> QuantizationTables[4];
  bool QuantizationDefined[4] = {};
  std::unique_ptr<TJPegHuffmanDecoder> DCTables[4];
  std::unique_ptr<TJPegHuffmanDecoder> ACTables[4];
  int32_t MaxH = 1;
  // The side of a block's samples: 8 / Scale.
  int32_t BlockSide = 8;
  int32_t MaxV = 1;
  int32_t MCUsAcross = 0;
  int32_t MCUsDown = 0;
  int32_t RestartInterval = 0;
  int32_t RestartNumber = 0;
  bool HasFrame = false;
  bool Allocated = false;
  // The one scan holds every component: each MCU row becomes pixels as soon
  // as it is decoded, so the samples of the whole picture are never held.
  bool Streaming = false;
  // The scan being read while streaming lacks some component: its rows are
  // decoded but not made into pixels.
  bool DiscardRows = false;
  // Conversion state kept from one band of rows to the next.
  TJPegColorSpace Space = TJPegColorSpace::YCbCr;
  std::vector<int16_t> ChromaTerms;
  int32_t ChromaTermsRow = -1;
  std::vector<uint8_t> Upsampled;
  bool Ended = false;
  // Blocks with AC coefficients of one quantisation table, transformed two
  // at a time (JPegTransformBlockPair); one may wait for its partner until
  // its MCU row is converted or the scan ends.
  struct TBlockPair {
    alignas(64) int16_t Coefficients[128];
    uint8_t* Out = nullptr;
    int32_t Stride = 0;
    bool Waiting = false;
  };
  TBlockPair Pairs[4];
  bool UsePairs = false;
  const uint8_t* PairOrder = nullptr;
};

// Reads a JPEG file from the stream's position into Pixels (24-bit content,
// alpha 255). Raises EJPegError (or the stream's own errors); after an error
// in a scan, Pixels may hold part of the picture. With a box to reduce to,
// the picture is decoded as small as still covers its size fitted into the
// box (ReduceToWidth); FullWidth and FullHeight, when given, receive its own
// size.
void LoadJPegPixels(TStream& stream, TPixels& pixels, int32_t reduceToWidth = 0, int32_t reduceToHeight = 0,
                    int32_t* fullWidth = nullptr, int32_t* fullHeight = nullptr);
// The same into a new picture.
std::unique_ptr<TPixels> LoadJPEG(TStream& stream);

// Frees the block planes this thread keeps for its next decode, so that the
// next decode takes fresh memory.
void FreeKeptJpegPlanes();
