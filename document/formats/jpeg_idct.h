#pragma once
// Dequantisation and the inverse DCT of the JPEG decoder: an integer
// transform with 10-bit fixed-point multipliers folded into the
// dequantisation table.
#include <cstdint>
#include <cstring>

// One quantisation table (DQT): the quantisers in zig-zag order and the
// dequantisation multipliers derived from them in row-major order.
class TJPegDecoderQuantizationTable {
 public:
  // Reads the table body of the given precision (0: bytes, 1: 16-bit values).
  void Read(struct TJPegSegment& segment, int32_t precision);
  // Sets the quantisers (zig-zag order) and derives the multipliers.
  void SetQuantizers(const uint16_t* zigzag);

  uint16_t Quantizers[64] = {};
  // The quantisers in row-major order, for the reduced transform.
  uint16_t Dequantizers[64] = {};
  int32_t Multipliers[64] = {};
  // The same column by column (entry column * 8 + row), for block pairs.
  int32_t ColumnMultipliers[64] = {};
  // Column by column too: the largest coefficient magnitude whose
  // dequantised value stays below JPegTransformLimit32 (and below 2048).
  uint16_t ColumnLimits[64] = {};
  // A quantiser above 255 (16-bit tables): the products need 64 bits, so
  // blocks go through JPegTransformBlockWide.
  bool IsWide = false;
};

// Dequantises and transforms one block of 64 coefficients (row-major) into
// 64 samples written row by row at Out, Stride bytes apart.
void JPegTransformBlock(const int16_t* coefficients, const int32_t* multipliers, uint8_t* out,
                        int32_t stride);
// The same for a block known to have a non-zero AC coefficient (no test
// for a flat block first).
void JPegTransformBlockWithAC(const int16_t* coefficients, const int32_t* multipliers, uint8_t* out,
                              int32_t stride);
// The same for a block whose AC coefficients are all zero: one flat block
// (in line: a third of a photograph's blocks can be flat).
inline void JPegTransformFlatBlock(int16_t dc, int32_t multiplier, uint8_t* out, int32_t stride) {
  const int64_t v = (int64_t(dc) * multiplier + 131584) >> 10;  // as the transform's last step
  const uint64_t row = uint64_t(v < 0 ? 0 : v > 255 ? 255 : v) * 0x0101010101010101ull;
  for (int r = 0; r < 8; ++r) std::memcpy(out + r * stride, &row, 8);
}
// The same with every product and pass in 64 bits, for any multipliers.
void JPegTransformBlockWide(const int16_t* coefficients, const int32_t* multipliers, uint8_t* out,
                            int32_t stride);
// The same one block at a time without vector instructions: the reference
// the vector form must match byte for byte.
void JPegTransformBlockScalar(const int16_t* coefficients, const int32_t* multipliers, uint8_t* out,
                              int32_t stride);

// Below this magnitude every step of a pass fits in 32 bits; larger values
// (only damaged files have them) take the 64-bit pass.
constexpr int64_t JPegTransformLimit32 = int64_t(1) << 19;

// Two blocks of the same table transformed together, where the processor
// has 512-bit vectors or AVX2 (JPegHasBlockPairs): the paired layout holds their
// coefficients column by column, entry column * 16 + row for the first block
// and column * 16 + 8 + row for the second (128 entries, 64-byte aligned);
// JPegPairedOrder maps a zig-zag position (0..79, as JPegZigZag) to its
// entry in the first block. Both blocks have a non-zero AC coefficient;
// their samples are those of JPegTransformBlock.
bool JPegHasBlockPairs();
// For the benchmarks: with false the decoder leaves its 512-bit forms (block
// pairs and colour writers) unused, as on a processor without them; set
// before decoding.
void JPegAllowAVX512(bool allow);
// The processor has the 512-bit forms' instructions and they are allowed.
bool JPegHasAVX512();
// The pair in 256-bit vectors, one block after the other, where the
// processor has AVX2 (JPegHasEightLanes); false where a block needs the
// one-block path (the first block may have been written already: the
// one-block path writes it again with the same samples).
bool JPegHasEightLanes();
bool JPegTransformPairEightLanes(const int16_t* pair, const TJPegDecoderQuantizationTable& table,
                                 uint8_t* outA, int32_t strideA, uint8_t* outB, int32_t strideB);
const uint8_t* JPegPairedOrder();
void JPegTransformBlockPair(const int16_t* pair, const TJPegDecoderQuantizationTable& table, uint8_t* outA,
                            int32_t strideA, uint8_t* outB, int32_t strideB);
// One block (Half 0 or 1) of a paired layout, alone.
void JPegTransformPairedBlock(const int16_t* pair, int32_t half, const int32_t* multipliers, uint8_t* out,
                              int32_t stride);

// A block decoded at reduced size: Side x Side samples (Side 1, 2 or 4),
// each the mean of the (8 / Side)-square of samples the full transform
// gives. Dequantizers are the quantisers in row-major order.
void JPegTransformBlockReduced(const int16_t* coefficients, const uint16_t* dequantizers, int32_t side,
                               uint8_t* out, int32_t stride);
