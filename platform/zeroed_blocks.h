#pragma once
// Zeroed memory for the short-lived pictures of a paint. A paint draws into
// two or three fresh buffers, and the first touch of each fresh 4 KB page is
// a page fault (some 12 microseconds on a virtual machine, where a start-up's
// thirty paints spent more time in them than in painting). So freed blocks
// are kept, a few of the largest, and handed out again cleared; the memory of
// a fresh block is reserved generously, as untouched pages cost nothing.
#include <cstddef>
#include <cstdint>

// Size bytes, all zero, from a kept block where one is large enough;
// nullptr when memory runs out or Size is 0.
uint8_t* TakeZeroedBlock(size_t size);
// Gives back a block from TakeZeroedBlock: kept for the next taker or freed.
// nullptr is ignored.
void GiveBackZeroedBlock(uint8_t* block);

// Makes a start-up's worth of large blocks on a thread of its own: their
// first pages faulted in (on a virtual machine a fresh huge page's fault can
// take a millisecond or more) while the GUI thread goes on. A taker that
// finds no kept block takes one of these, zero as they are, before a fresh
// one. Later calls before the finish do nothing.
void StartMakingZeroedBlocksAhead();
// Waits for that thread and frees the blocks nobody took.
void FinishMakingZeroedBlocksAhead();

// A zeroed block for the life of the object.
class TZeroedBlock {
 public:
  explicit TZeroedBlock(size_t size) : FData(TakeZeroedBlock(size)), FSize(FData ? size : 0) {}
  ~TZeroedBlock() { GiveBackZeroedBlock(FData); }
  TZeroedBlock(const TZeroedBlock&) = delete;
  TZeroedBlock& operator=(const TZeroedBlock&) = delete;

  uint8_t* Data() const { return FData; }
  size_t Size() const { return FSize; }

 private:
  uint8_t* FData;
  size_t FSize;
};
