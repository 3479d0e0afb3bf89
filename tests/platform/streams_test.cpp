/*
 * Checks memory and file streams at their edges: reading too far, growing, truncating and opening
 * a file that is gone. Bytes written by a file stream are read back through a memory stream.
 */
#include "platform/streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/exceptions.h"
#include "tests/support/own_temp_folder.h"

TEST(MemoryStream, ReadPastEndRaisesTheClassLibraryError) {
  TMemoryStream stream;
  const char bytes[] = "abc";
  stream.WriteBuffer(bytes, 3);
  stream.SetPosition(1);
  char out[4] = {};
  try {
    // From position 1 only 2 of the 3 bytes remain, so a request for 4 raises an error.
    stream.ReadBuffer(out, 4);
    FAIL() << "no exception";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Stream read error");
  }
}

TEST(MemoryStream, GrowsSeeksAndTruncates) {
  TMemoryStream stream;
  std::vector<uint8_t> data(10000, 7);
  EXPECT_EQ(stream.Write(data.data(), 10000), 10000);
  EXPECT_EQ(stream.GetSize(), 10000);
  EXPECT_GE(stream.Capacity(), 10000);
  EXPECT_EQ(stream.Seek(-4, TSeekOrigin::soEnd), 9996);
  stream.SetSize(100);
  // The position was 9996, beyond the new end, so shrinking pulls it back to 100 and the next Read
  // returns 0.
  EXPECT_EQ(stream.GetPosition(), 100);
  uint8_t b = 0;
  EXPECT_EQ(stream.Read(&b, 1), 0);
}

TEST(FileStream, RoundTripsAndNamesTheFileWhenItCannotOpen) {
  const test_support::TOwnTempFolder folder;
  auto path = folder / "stream_test.bin";
  {
    // The inner scope destroys the writer before the file is loaded.
    TFileStream out(path.string(), fmCreate);
    out.WriteBuffer("hello", 5);
  }
  TMemoryStream in;
  in.LoadFromFile(path.string());
  ASSERT_EQ(in.GetSize(), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.Memory()), 5), "hello");
  std::filesystem::remove(path);
  try {
    TFileStream missing(path.string(), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos);
  }
}
