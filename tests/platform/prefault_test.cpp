// Prefaulting maps pages and nothing else: whatever a block held stays as it
// was, the bytes around a block that starts or ends inside a page too, and a
// fresh block stays zero and writable.
#include "platform/prefault.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using TPrefault = void (*)(void*, size_t);

uint8_t Pattern(size_t i) { return uint8_t(i * 131 + i / 4099 + 7); }

TEST(PrefaultTest, WrittenBytesStayInEveryFormAndRange) {
  constexpr size_t Bytes = size_t(3) << 20;
  std::vector<uint8_t> memory(Bytes);
  for (size_t i = 0; i < Bytes; ++i) memory[i] = Pattern(i);
  struct Range {
    size_t From, Length;
  };
  for (TPrefault prefault : {&PrefaultForWriting, &PrefaultUnmappedForWriting, &PrefaultForReading})
    for (const Range r :
         {Range{0, Bytes}, Range{1, 4094}, Range{4095, 3 * 4096 + 2}, Range{12345, 1 << 20}, Range{5, 0}}) {
      prefault(memory.data() + r.From, r.Length);
      size_t changed = 0;
      for (size_t i = 0; i < Bytes; ++i) changed += memory[i] != Pattern(i);
      EXPECT_EQ(changed, 0u) << "from " << r.From << ", " << r.Length << " bytes";
    }
}

TEST(PrefaultTest, FreshPagesStayZeroAndWritable) {
  constexpr size_t Bytes = size_t(1) << 20;
  for (TPrefault prefault : {&PrefaultForWriting, &PrefaultUnmappedForWriting, &PrefaultForReading}) {
    void* mapped = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<uint8_t*>(mapped);
    prefault(bytes, Bytes);
    size_t nonZero = 0;
    for (size_t i = 0; i < Bytes; ++i) nonZero += bytes[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    // Written after a read prefault too: the zero page gives way to pages of the block's own.
    std::memset(bytes, 0x5A, Bytes);
    EXPECT_EQ(bytes[0], 0x5A);
    EXPECT_EQ(bytes[Bytes - 1], 0x5A);
    munmap(mapped, Bytes);
  }
}

}  // namespace
