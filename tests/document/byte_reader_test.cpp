/*
 * Checks bounds-checked reading over one six-byte block: first reads that just fit, in both byte
 * orders, then reads that overrun, which have to end in the EReadError thrown by the Refuse
 * callback.
 */
#include "document/formats/byte_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/exceptions.h"

namespace {

[[noreturn]] void Refuse(const std::string& context) { throw EReadError("refused: " + context); }

TEST(ByteReader, ReadsLittleAndBigEndianAndRefusesEveryReadPastTheEnd) {
  const uint8_t bytes[6] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  const TByteReader in(bytes, sizeof bytes, Refuse, "test block");
  EXPECT_EQ(in.U8(5), 0x06);
  EXPECT_EQ(in.U16(4), 0x0605);
  EXPECT_EQ(in.U32(2), 0x06050403u);
  EXPECT_EQ(in.U32BE(0), 0x01020304u);
  EXPECT_EQ(in.S32(0), 0x04030201);
  // An empty span at offset 6, one past the last byte, still fits; two bytes from offset 5 would
  // end at 7.
  EXPECT_TRUE(in.Has(6, 0));
  EXPECT_FALSE(in.Has(5, 2));
  // Each the first read that reaches one byte too far, and a far offset.
  const struct {
    const char* Name;
    void (*Read)(const TByteReader&);
  } past[] = {
      {"byte", [](const TByteReader& r) { r.U8(6); }},
      {"16 bits", [](const TByteReader& r) { r.U16(5); }},
      {"32 bits", [](const TByteReader& r) { r.U32(3); }},
      {"big-endian", [](const TByteReader& r) { r.U32BE(3); }},
      {"span", [](const TByteReader& r) { r.At(2, 5); }},
      {"far offset", [](const TByteReader& r) { r.U32(SIZE_MAX - 1); }},
  };
  // In the far case, SIZE_MAX - 1 plus four bytes wraps round to 2, so a check that adds offset
  // and size would let it through.
  for (const auto& c : past) {
    SCOPED_TRACE(c.Name);
    try {
      c.Read(in);
      ADD_FAILURE() << "read past the end";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message, "refused: test block");
    }
  }
}

}  // namespace
