#include "document/formats/frame_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/exceptions.h"
#include "raster/allocation_budget.h"

namespace {

constexpr size_t LargePage = size_t(2) << 20;
// Large enough for a few large pages, small enough that a frame deleted
// keeps little memory of others.
constexpr size_t BlockBytes = size_t(16) << 20;

}  // namespace

struct TFrameBlock {
  uint8_t* Memory = nullptr;
  TFrameBlock(const TFrameBlock&) = delete;
  TFrameBlock& operator=(const TFrameBlock&) = delete;
  explicit TFrameBlock(size_t bytes) {
    void* memory = nullptr;
    if (posix_memalign(&memory, LargePage, bytes) != 0) throw EOutOfMemory("Out of memory");
    Memory = static_cast<uint8_t*>(memory);
    // Memory the heap gives back already mapped keeps its pages; only a
    // fresh block gains by the advice.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    if (mincore(Memory, page, &resident) == 0 && !(resident & 1)) madvise(Memory, bytes, MADV_HUGEPAGE);
  }
  ~TFrameBlock() { std::free(Memory); }
};

namespace {

// A picture whose first storage is a place in a block.
class TStoredFrame : public TPixels {
 public:
  TStoredFrame(int32_t width, int32_t height, std::shared_ptr<TFrameBlock> block, uint8_t* place)
      : FBlock(std::move(block)), FPlace(place) {
    SetSize(width, height);
  }
  // The storage may be the block's: let go here, before the base would free it.
  ~TStoredFrame() override { FreeBits(Bits); }

  void AllocBits(int32_t width, int32_t height, TPixelBits& bits, BITMAPINFOHEADER& header) override {
    const int64_t bytes = int64_t(width) * height * 4;
    if (FPlace && !bits.Memory && bytes != 0) {
      TAllocationBudget::Charge(bytes);
      bits.Memory = FPlace;
      bits.Size = int32_t(bytes);
    }
    TPixels::AllocBits(width, height, bits, header);  // sizes the header, or takes storage of its own
  }
  void FreeBits(TPixelBits& bits) override {
    if (bits.Memory && bits.Memory == FPlace) {
      bits.Memory = nullptr;
      bits.Size = 0;
      FPlace = nullptr;
      FBlock.reset();
      return;
    }
    TPixels::FreeBits(bits);
  }

 private:
  std::shared_ptr<TFrameBlock> FBlock;
  uint8_t* FPlace;
};

}  // namespace

std::unique_ptr<TPixels> TFrameStore::NewFrame(int32_t width, int32_t height, int64_t framesToCome) {
  const size_t bytes = size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4;
  if (bytes == 0) return std::make_unique<TPixels>(width, height);
  const size_t slot = (bytes + 63) & ~size_t(63);  // every frame on a cache line
  if (!FBlock || FNext >= FSlots || slot != FSlotBytes) {
    const int64_t fit = int64_t(std::max<size_t>(1, BlockBytes / slot));
    const size_t slots = size_t(std::clamp<int64_t>(framesToCome, 1, fit));
    FBlock = std::make_shared<TFrameBlock>(slots * slot);
    FSlotBytes = slot, FSlots = slots, FNext = 0;
  }
  uint8_t* place = FBlock->Memory + FNext * slot;
  auto frame = std::make_unique<TStoredFrame>(width, height, FBlock, place);
  ++FNext;
  return frame;
}
