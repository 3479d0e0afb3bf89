/*
 * Runs one set of tests over two memory streams, one on local memory and one on a global memory
 * handle, then tests what is special to each. The shared tests follow size, position and capacity
 * through writes, seeks and cuts, and require that bytes never written read as zero. The later
 * tests cover ownership: a stream may use a block it does not own, writes in place while the data
 * fits, and moves to a block of its own when it must grow.
 */
#include "foundation/memory_streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/exceptions.h"

namespace {

template <typename Stream>
class MemoryStreamTest : public ::testing::Test {};
using StreamTypes = ::testing::Types<TLocalMemoryStream, TGlobalMemoryStream>;
TYPED_TEST_SUITE(MemoryStreamTest, StreamTypes);

TYPED_TEST(MemoryStreamTest, GrowsTo4096ThenByCapacitySteps) {
  TypeParam stream;
  uint8_t byte = 7;
  EXPECT_EQ(stream.Write(&byte, 1), 1);
  EXPECT_EQ(stream.GetCapacity(), 4096);
  std::vector<uint8_t> data(5000, 1);
  TypeParam big;
  EXPECT_EQ(big.Write(data.data(), 5000), 5000);
  // 5000 bytes do not fit in 4096, so the capacity goes to the next step, 6 * 1024.
  EXPECT_EQ(big.GetCapacity(), 6144);
  EXPECT_EQ(big.GetSize(), 5000);
}

TYPED_TEST(MemoryStreamTest, ReadWriteSeekAndSetSize) {
  TypeParam stream;
  const char text[] = "0123456789";
  stream.WriteBuffer(text, 10);
  EXPECT_EQ(stream.Seek(0, TSeekOrigin::soEnd), 10);
  // The offset is subtracted from the size: 10 - 3 = 7. On the next line a position below zero is
  // cut to 0.
  EXPECT_EQ(stream.Seek(3, TSeekOrigin::soEnd), 7);  // from the end counts backwards
  EXPECT_EQ(stream.Seek(-10, TSeekOrigin::soBeginning), 0);
  EXPECT_EQ(stream.Seek(4, TSeekOrigin::soCurrent), 4);
  char buffer[16] = {};
  // Position 4 of 10 leaves six bytes. The buffer was zeroed, so the text is still terminated.
  EXPECT_EQ(stream.Read(buffer, 16), 6);  // only what is left
  EXPECT_STREQ(buffer, "456789");
  EXPECT_EQ(stream.Read(buffer, 1), 0);
  EXPECT_EQ(stream.Read(buffer, -1), 0);
  EXPECT_EQ(stream.Write(buffer, 0), 0);

  stream.SetSize(4);
  EXPECT_EQ(stream.GetSize(), 4);
  EXPECT_EQ(stream.GetPosition(), 4);  // cut to the size
  // SetSize allocates just what is asked, where Write rounds up to a capacity step.
  stream.SetSize(20000);
  EXPECT_EQ(stream.GetCapacity(), 20000);  // exactly
  stream.SetPosition(0);
  std::memset(buffer, 0, sizeof buffer);
  stream.ReadBuffer(buffer, 4);
  EXPECT_STREQ(buffer, "0123");
  // A negative size counts as 0.
  stream.SetSize(-3);
  EXPECT_EQ(stream.GetSize(), 0);
}

// An owned block grows where it lies; the written bytes stay, and every byte
// after them reads as zero, also where older data lay past a cut size.
TYPED_TEST(MemoryStreamTest, GrowingKeepsTheDataAndZerosWhatFollows) {
  TypeParam stream;
  std::vector<uint8_t> data(300000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + 1);
  // Writing in pieces of 1000 makes the block grow many times, so data lost in a move would show.
  for (size_t at = 0; at < data.size(); at += 1000) stream.WriteBuffer(data.data() + at, 1000);
  // The old pattern still lies past byte 5000 in the block; growing again must clear it.
  stream.SetSize(5000);
  stream.SetCapacity(stream.GetCapacity() * 3);
  stream.SetSize(900000);
  // Filled with 0xEE so that a zero found later must have come from the stream.
  std::vector<uint8_t> back(900000, 0xEE);
  stream.SetPosition(0);
  stream.ReadBuffer(back.data(), 900000);
  EXPECT_EQ(std::memcmp(back.data(), data.data(), 5000), 0);
  for (size_t i = 5000; i < back.size(); ++i) ASSERT_EQ(back[i], 0) << i;
}

TYPED_TEST(MemoryStreamTest, ShrinkingTheCapacityCutsTheSize) {
  TypeParam stream;
  std::vector<uint8_t> data(100, 9);
  stream.WriteBuffer(data.data(), 100);
  stream.SetCapacity(10);
  EXPECT_EQ(stream.GetSize(), 10);
  EXPECT_EQ(stream.GetPosition(), 10);
  stream.SetPosition(0);
  uint8_t buffer[100];
  EXPECT_EQ(stream.Read(buffer, 100), 10);
  // Capacity 0 gives the block up altogether, so the memory pointer is null.
  stream.SetCapacity(0);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.GetMemory(), nullptr);
}

TYPED_TEST(MemoryStreamTest, WriteThatWouldOverflowThePositionIsRefused) {
  TypeParam stream;
  // Seeking past the end is allowed and allocates nothing. The write would end at INT32_MAX + 2,
  // so it is refused whole and the size stays 0.
  stream.Seek(INT32_MAX - 2, TSeekOrigin::soBeginning);
  uint8_t buffer[4] = {};
  EXPECT_EQ(stream.Write(buffer, 4), 0);
  EXPECT_EQ(stream.GetSize(), 0);
}

TYPED_TEST(MemoryStreamTest, WritingPastTheEndLeavesAZeroGap) {
  TypeParam stream;
  stream.WriteBuffer("abc", 3);
  // "bc" stays in the block behind the new end; the write at 6 has to clear bytes 1 to 5.
  stream.SetSize(1);
  stream.Seek(6, TSeekOrigin::soBeginning);
  stream.WriteBuffer("z", 1);
  EXPECT_EQ(stream.GetSize(), 7);
  EXPECT_EQ(std::memcmp(stream.GetMemory(), "a\0\0\0\0\0z", 7), 0);
}

TEST(LocalMemoryStreamTest, BorrowedBufferIsWrittenInPlaceUntilItMustGrow) {
  char buffer[] = "abcdef";
  TLocalMemoryStream stream(buffer, 6);
  // Capacity 0 marks a buffer the stream does not own.
  EXPECT_EQ(stream.GetCapacity(), 0);
  stream.WriteBuffer("XY", 2);
  EXPECT_STREQ(buffer, "XYcdef");
  stream.Seek(0, TSeekOrigin::soEnd);
  stream.WriteBuffer("!", 1);  // needs room: copied to owned memory
  EXPECT_EQ(stream.GetCapacity(), 4096);
  EXPECT_NE(stream.GetMemory(), static_cast<void*>(buffer));
  EXPECT_EQ(std::memcmp(stream.GetMemory(), "XYcdef!", 7), 0);
  EXPECT_STREQ(buffer, "XYcdef");
}

TEST(GlobalMemoryStreamTest, TrimAndAttachHandOverTheBlock) {
  TGlobalMemoryStream stream;
  stream.WriteBuffer("picture", 7);
  // Attach takes the size from the block, so without Trim the reader would see the spare capacity
  // as data.
  stream.Trim();
  EXPECT_EQ(stream.GetCapacity(), 7);
  HGLOBAL block = stream.GetHandle();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 7u);

  // From here the test owns the block and has to free it.
  stream.Attach(nullptr);  // given up, not freed
  EXPECT_EQ(stream.GetHandle(), nullptr);
  EXPECT_EQ(stream.GetSize(), 0);

  TGlobalMemoryStream reader;
  reader.Attach(block);
  EXPECT_EQ(reader.GetSize(), 7);
  EXPECT_EQ(reader.GetCapacity(), 0);
  char text[8] = {};
  reader.ReadBuffer(text, 7);
  EXPECT_STREQ(text, "picture");
  reader.Attach(block);  // the same block: nothing happens
  EXPECT_EQ(reader.GetPosition(), 7);
  reader.Clear();  // not owned: stays alive
  EXPECT_EQ(GlobalSize(block), 7u);
  GlobalFree(block);
}

TEST(GlobalMemoryStreamTest, WritingPastAnAttachedBlockCopiesIt) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
  std::memcpy(GlobalLock(block), "abc", 3);
  GlobalUnlock(block);
  {
    TGlobalMemoryStream stream;
    stream.Attach(block);
    stream.Seek(0, TSeekOrigin::soEnd);
    stream.WriteBuffer("d", 1);
    // The stream left the attached block for its own copy. The inner scope ends first, to show
    // that destroying the stream frees only that copy.
    EXPECT_NE(stream.GetHandle(), block);
    EXPECT_EQ(std::memcmp(stream.GetMemory(), "abcd", 4), 0);
  }
  EXPECT_EQ(GlobalSize(block), 3u);
  GlobalFree(block);
}

TEST(GlobalMemoryStreamTest, ReadBufferPastTheEndRaises) {
  TGlobalMemoryStream stream;
  stream.WriteBuffer("ab", 2);
  stream.SetPosition(1);
  char buffer[4];
  // One byte is left and four are wanted: Read would return 1, ReadBuffer raises.
  EXPECT_THROW(stream.ReadBuffer(buffer, 4), EReadError);
}

}  // namespace
