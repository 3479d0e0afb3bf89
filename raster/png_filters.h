#pragma once
// The five row filters of PNG filter method 0 (None, Sub, Up, Average,
// Paeth), both ways. Rows are Bytes long without their filter byte; PixelBytes
// is the distance to the left neighbour; Prev is the unfiltered row above
// (all zero for a pass's first row).
#include <cstdint>

// Undoes filter Type on Row in place; types 0 and above 4 leave it as it is.
// Pixels of 3, 4 and 8 bytes go whole words at a time, so Row and Prev must be
// readable, and Row writable, for PNGUnfilterSlack bytes past Bytes (those
// bytes are stored back as they were).
constexpr int32_t PNGUnfilterSlack = 32;
void PNGUnfilterRow(uint8_t type, uint8_t* row, const uint8_t* prev, int64_t bytes, int32_t pixelBytes);

// Undoes filters Type1 on Row1 and Type2 on Row2, the row below it, at once
// where that is faster than one after the other (rows of 1-byte pixels whose
// filters both depend on the byte to the left); false, with nothing changed,
// where it is not.
bool PNGUnfilterRowPair(uint8_t type1, uint8_t* row1, uint8_t type2, uint8_t* row2, const uint8_t* prev,
                        int64_t bytes, int32_t pixelBytes);

// Writes Row filtered by Type (1 to 4) into Out.
void PNGFilterRow(uint8_t type, const uint8_t* row, const uint8_t* prev, uint8_t* out, int64_t bytes,
                  int32_t pixelBytes);

// The Paeth predictor with the format's tie order: left, above, upper left.
inline uint8_t PNGPaeth(int a, int b, int c) {
  int pa = b - c, pb = a - c, pc = pa + pb;
  pa = pa < 0 ? -pa : pa;
  pb = pb < 0 ? -pb : pb;
  pc = pc < 0 ? -pc : pc;
  if (pa <= pb && pa <= pc) return uint8_t(a);
  return uint8_t(pb <= pc ? b : c);
}

// The seven passes of Adam7 interlacing: first row, row step, first column,
// column step.
struct TPNGPass {
  int32_t FirstRow, RowStep, FirstColumn, ColumnStep;
};
constexpr TPNGPass PNGAdam7Passes[7] = {{0, 8, 0, 8}, {0, 8, 4, 8}, {4, 8, 0, 4}, {0, 4, 2, 4},
                                        {2, 4, 0, 2}, {0, 2, 1, 2}, {1, 2, 0, 1}};
// The one pass of a picture without interlacing.
constexpr TPNGPass PNGWholePass = {0, 1, 0, 1};

// Pixels of a pass over Size pixels (columns or rows) that start at First and step by Step.
inline int32_t PNGPassCount(int32_t size, int32_t first, int32_t step) {
  return size > first ? (size - first + step - 1) / step : 0;
}
