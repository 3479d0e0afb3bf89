#pragma once
// Bounds-checked little-endian reading of metafile records: every field read
// outside the record raises TRecordTooShort, so that a short or lying record
// is skipped instead of read past.
#include <cstddef>
#include <cstdint>
#include <cstring>

struct TRecordTooShort {};

class TRecordReader {
 public:
  TRecordReader(const uint8_t* data, size_t size) : Data(data), Size(size) {}
  bool Has(size_t offset, size_t count) const { return offset <= Size && count <= Size - offset; }
  void Need(size_t offset, size_t count) const {
    if (!Has(offset, count)) throw TRecordTooShort{};
  }
  uint8_t U8(size_t at) const {
    Need(at, 1);
    return Data[at];
  }
  uint16_t U16(size_t at) const {
    Need(at, 2);
    return uint16_t(Data[at] | (Data[at + 1] << 8));
  }
  int16_t S16(size_t at) const { return int16_t(U16(at)); }
  uint32_t U32(size_t at) const {
    Need(at, 4);
    return uint32_t(Data[at]) | (uint32_t(Data[at + 1]) << 8) | (uint32_t(Data[at + 2]) << 16) |
           (uint32_t(Data[at + 3]) << 24);
  }
  int32_t S32(size_t at) const { return int32_t(U32(at)); }
  float F32(size_t at) const {
    uint32_t bits = U32(at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  const uint8_t* At(size_t at, size_t count) const {
    Need(at, count);
    return Data + at;
  }
  size_t Length() const { return Size; }

 private:
  const uint8_t* Data;
  size_t Size;
};
