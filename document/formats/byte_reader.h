#pragma once
// Numbers read from a block of bytes for the picture readers, little-endian
// unless said otherwise. Every read is checked against the block: one past
// its end raises the reader's own error (Fail, given Context), so a missing
// length check cannot become an overrun.
#include <cstddef>
#include <cstdint>
#include <string>

class TByteReader {
 public:
  // Fail must raise; it receives Context.
  using TFail = void (*)(const std::string& context);
  TByteReader(const uint8_t* data, size_t size, TFail fail, const char* context)
      : FData(data), FSize(size), FFail(fail), FContext(context) {}

  uint8_t U8(size_t at) const { return *At(at, 1); }
  uint16_t U16(size_t at) const {
    const uint8_t* p = At(at, 2);
    return uint16_t(p[0] | (p[1] << 8));
  }
  uint32_t U32(size_t at) const {
    const uint8_t* p = At(at, 4);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  int32_t S32(size_t at) const { return int32_t(U32(at)); }
  uint32_t U32BE(size_t at) const {
    const uint8_t* p = At(at, 4);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
  }
  // Count bytes from At, all inside the block.
  const uint8_t* At(size_t at, size_t count) const {
    if (at > FSize || count > FSize - at) Failed();
    return FData + at;
  }
  bool Has(size_t at, size_t count) const { return at <= FSize && count <= FSize - at; }
  size_t Size() const { return FSize; }

 private:
  [[noreturn]] void Failed() const;

  const uint8_t* FData;
  size_t FSize;
  TFail FFail;
  const char* FContext;
};
