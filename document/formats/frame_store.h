#pragma once
// TFrameStore: the storage of an animation's frames that a reader writes
// whole, several frames to one block of memory. A block starts on a large
// page boundary, and fresh blocks ask the system for large pages, so that a
// new block is mapped 2 MB at a time rather than 4 KB at a time: on a virtual
// machine, mapping a frame's small pages costs more than decoding the frame.
// Every frame holds its block, and a block is freed with the last frame that
// holds it, so frames deleted one by one give their memory back only with
// the rest of their block. A frame given storage of another size later takes
// its own, as any picture does.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "raster/pixels.h"

struct TFrameBlock;

class TFrameStore {
 public:
  // A Width x Height picture in the next free place of the current block,
  // its pixels not cleared; a new block when that one is full, made for up to
  // FramesToCome frames of this size (the reader's count, this one included).
  std::unique_ptr<TPixels> NewFrame(int32_t width, int32_t height, int64_t framesToCome);

 private:
  std::shared_ptr<TFrameBlock> FBlock;
  size_t FSlotBytes = 0, FSlots = 0, FNext = 0;
};
