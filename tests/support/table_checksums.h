#pragma once
// Tables made at build time, checked against the CRC-32 of each as the
// start-up used to compute it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <initializer_list>

struct TTableChecksum {
  const char* Name;
  const void* Bytes;
  size_t Size;
  uLong Crc;
};

inline void ExpectTableChecksums(std::initializer_list<TTableChecksum> tables) {
  for (const TTableChecksum& t : tables)
    EXPECT_EQ(crc32(0, static_cast<const Bytef*>(t.Bytes), uInt(t.Size)), t.Crc) << t.Name;
}
