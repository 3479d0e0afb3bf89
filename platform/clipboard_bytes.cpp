/*
 * Keeps the bytes in one malloc block that the last copy to go releases with free.
 */
#include "platform/clipboard_bytes.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

void FreeBlock(const uint8_t* memory) { std::free(const_cast<uint8_t*>(memory)); }

}  // namespace

TClipboardBytes::TClipboardBytes(const uint8_t* bytes, size_t size) {
  // Returns before Bytes is read, so it may be null here.
  if (size == 0) return;
  void* memory = std::malloc(size);
  if (!memory) throw std::bad_alloc();
  std::memcpy(memory, bytes, size);
  *this = Adopt(memory, size);
}

TClipboardBytes TClipboardBytes::Adopt(void* memory, size_t size) {
  TClipboardBytes result;
  // Without memory the result is empty, whatever Size says.
  if (!memory) return result;
  result.Block = std::shared_ptr<const uint8_t>(static_cast<const uint8_t*>(memory), FreeBlock);
  result.Size = size;
  return result;
}
