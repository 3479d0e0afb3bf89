// The read-ahead stream gives the bytes and positions the file itself gives,
// for small and large reads, across its pieces, and for seeks anywhere.
#include "document/read_ahead_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/streams.h"

namespace {

// Runs one list of seeks and reads through the read-ahead stream and a plain stream on the same
// file, comparing seek results, counts, bytes and positions after each step. Steps build on the
// position the last one left.
TEST(ReadAheadStream, ReadsAndSeeksAsTheFileDoes) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("pictavo_read_ahead_" + std::to_string(getpid()))).string();
  const int64_t size = 3 * TReadAheadStream::DirectBytes + 123;
  {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // 7 * i alone repeats every 256 bytes; the i / 251 term shifts each repeat, so data from 256
    // bytes off shows.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 251);
    TFileStream file(path, fmCreate);
    file.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  }
  struct TStep {
    int64_t Offset;
    TSeekOrigin Origin;
    int32_t Count;
  };
  const int32_t piece = TReadAheadStream::PieceBytes, direct = TReadAheadStream::DirectBytes;
  // The third step starts at 3 + piece - 10 and reads over offset piece; the last asks for 3 *
  // direct where direct + 123 bytes remain.
  const TStep steps[] = {
      {0, TSeekOrigin::soCurrent, 3},
      {0, TSeekOrigin::soCurrent, piece},
      {-10, TSeekOrigin::soCurrent, 20},
      {100, TSeekOrigin::soBeginning, direct + 5},
      {5, TSeekOrigin::soBeginning, 1},
      {-piece, TSeekOrigin::soEnd, piece + 10},
      {-1, TSeekOrigin::soBeginning, 4},
      {size + 50, TSeekOrigin::soBeginning, 8},
      {-3, TSeekOrigin::soEnd, 8},
      {piece - 2, TSeekOrigin::soBeginning, 4},
      {2 * direct, TSeekOrigin::soBeginning, 3 * direct},
  };
  // Two separate opens, so seeking one leaves the other's position alone.
  TFileStream file(path, fmOpenRead), plain(path, fmOpenRead);
  TReadAheadStream read(file);
  EXPECT_EQ(read.GetSize(), size);
  for (const TStep& step : steps) {
    SCOPED_TRACE(std::to_string(step.Offset) + " " + std::to_string(int(step.Origin)));
    EXPECT_EQ(read.Seek(step.Offset, step.Origin), plain.Seek(step.Offset, step.Origin));
    // Both start zeroed, so bytes past a short read are compared too.
    std::vector<uint8_t> got(size_t(step.Count)), want(size_t(step.Count));
    EXPECT_EQ(read.Read(got.data(), step.Count), plain.Read(want.data(), step.Count));
    EXPECT_EQ(got, want);
    EXPECT_EQ(read.GetPosition(), plain.GetPosition());
  }
  std::filesystem::remove(path);
}

}  // namespace
