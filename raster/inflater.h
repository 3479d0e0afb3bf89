#pragma once
// A zlib stream (a deflate stream with its two-byte header and Adler-32
// check) inflated as it is fed, into output buffers of the caller's that the
// caller may change once a call returns (the inflater keeps the last 32 KB of
// output for the matches that reach back into it).
//
// It gives zlib's inflate's results exactly: the same bytes, the same point
// at which a cut-short stream stops (every complete literal and match, and as
// much of a stored block as has come), and an error for every stream zlib
// refuses, found at the same place. Like zlib it goes on past a full output
// through steps that write nothing (the end of a block, the next block's
// header, the check) with the input it has. Its own work is a faster loop
// over the symbols: a 64-bit bit buffer filled eight bytes at a time, tables
// of 10 and 8 bits that give a length or distance with its extra bits in one
// look-up, and matches copied eight bytes at a time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TInflater {
 public:
  enum TResult {
    irOutputFull,      // the output is full
    irNeedInput,       // everything fed is used up, as far as it goes
    irStreamEnd,       // the stream and its check are complete
    irDataError,       // the stream is damaged (zlib's Z_DATA_ERROR)
    irNeedDictionary,  // the stream asks for a preset dictionary (Z_NEED_DICT)
  };

  TInflater();

  // More input, after what is left of the input before.
  void Feed(const uint8_t* data, size_t size);
  // The same written in place: room for Size bytes of input, then how many
  // of them were written there.
  uint8_t* InputSpace(size_t size);
  void InputWritten(size_t size);

  // Inflates into [Out, Out + Size); Produced receives how many bytes came.
  // After irStreamEnd or an error every further call answers the same.
  TResult Inflate(uint8_t* out, size_t size, size_t& produced);

  // One decoding table entry: what Op says with Val, after Bits bits.
  struct TCode {
    uint8_t Op;    // 0 literal, 0x10 | extra: a base, 0x20 end of block, 0x40 invalid, 0x80 | bits: sub-table
    uint8_t Bits;  // the bits this entry's level of the code takes
    uint16_t Val;  // literal, length or distance base, or the sub-table's offset
  };

 private:
  // Where the stream stands, as zlib's inflate names its modes.
  enum TMode { mHeader, mDictionary, mType, mStored, mCopy, mTable, mLenLens, mCodeLens, mLen, mLiteral, mMatch,
               mCheck, mDone, mBad, mNeedDictionary };

  struct TState;
  TResult Run(TState& s);
  void FastLoop(TState& s);
  void CopyBack(TState& s, uint32_t distance, uint32_t length);
  void KeepHistory(const uint8_t* out, size_t size);

  std::vector<uint8_t> FInput;  // the unread input, then zero bytes for the eight-byte loads
  size_t FInputAt = 0, FInputEnd = 0;
  uint64_t FHold = 0;  // bits not yet used, the first in the lowest bit
  uint32_t FBits = 0;
  TMode FMode = mHeader;
  bool FLast = false;  // the current block is the final one
  uint32_t FLength = 0, FDistance = 0;  // a stored block's bytes, or the pending match
  uint8_t FLiteral = 0;
  uint32_t FAdler = 1;
  uint64_t FTotal = 0;  // bytes out so far
  // Dynamic block header.
  uint32_t FLengthCount = 0, FDistanceCount = 0, FCodeCount = 0, FHave = 0;
  std::array<uint8_t, 320> FLens{};
  // The tables in use: the fixed ones, or these.
  const TCode* FLengthCode = nullptr;
  const TCode* FDistanceCode = nullptr;
  std::vector<TCode> FLengthTable, FDistanceTable, FCodeTable;
  // The last output, for matches reaching back before the current buffer.
  std::array<uint8_t, 32768> FHistory{};
  size_t FHistoryHave = 0;
};

// The Adler-32 of [Data, Data + Size) continued from Adler, as zlib computes it.
uint32_t ComputeAdler32(uint32_t adler, const uint8_t* data, size_t size);
