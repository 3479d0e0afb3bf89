#pragma once
// The data of one clipboard format: bytes that never change once made, shared
// by every copy, so that handing a format on (to the platform's clipboard, or
// from it back to this program) copies no data. A copied phase of many frames
// is hundreds of megabytes, and each fresh copy of that costs a second.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class TClipboardBytes {
 public:
  TClipboardBytes() = default;
  TClipboardBytes(const uint8_t* bytes, size_t size);
  TClipboardBytes(const std::vector<uint8_t>& bytes) : TClipboardBytes(bytes.data(), bytes.size()) {}
  TClipboardBytes(std::initializer_list<uint8_t> bytes) : TClipboardBytes(bytes.begin(), bytes.size()) {}
  // Takes over Memory, Size bytes from malloc, which is freed with free().
  static TClipboardBytes Adopt(void* memory, size_t size);

  const uint8_t* data() const { return Block.get(); }
  size_t size() const { return Size; }
  bool empty() const { return Size == 0; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + Size; }
  std::vector<uint8_t> ToVector() const { return std::vector<uint8_t>(begin(), end()); }

 private:
  std::shared_ptr<const uint8_t> Block;
  size_t Size = 0;
};
