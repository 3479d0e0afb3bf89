/*
 * Reads and writes bytes in memory or through a POSIX file descriptor behind one interface. The
 * base helpers rest on the virtual Read, Write and Seek, so copying, loading and saving work
 * between both kinds of stream. Read and Write may do less than asked; ReadBuffer and WriteBuffer
 * turn that into an exception. A memory stream keeps its allocated capacity apart from its size.
 */
#include "platform/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/exceptions.h"

// Measures by moving to the end, so the position is noted first and put back afterwards.
int64_t TStream::GetSize() {
  int64_t position = Seek(0, TSeekOrigin::soCurrent);
  int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(int64_t) {}

void TStream::ReadBuffer(void* buffer, int32_t count) {
  // A count of 0 succeeds without calling Read; a negative one raises, since the Read methods here
  // return 0 for it.
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // A count of 0 rewinds the source and takes all of it; any other count starts at the source's
  // present position. 150000 bytes go as 65536, 65536 and 18928.
  if (count == 0) {
    source.SetPosition(0);
    count = source.GetSize();
  }
  int64_t result = count;
  char buffer[65536];
  while (count > 0) {
    int32_t n = static_cast<int32_t>(std::min<int64_t>(count, sizeof buffer));
    source.ReadBuffer(buffer, n);
    WriteBuffer(buffer, n);
    count -= n;
  }
  return result;
}

TMemoryStream::~TMemoryStream() { std::free(Data); }

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
  if (Position < 0 || count <= 0) return 0;
  int64_t available = Size - Position;
  if (available <= 0) return 0;
  int32_t n = static_cast<int32_t>(std::min<int64_t>(count, available));
  std::memcpy(buffer, Data + Position, n);
  Position += n;
  return n;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (Position < 0 || count <= 0) return 0;
  int64_t end = Position + count;
  if (end > Size) {
    // With Size 100 and Cap 8192, 50 bytes written at position 100 only move Size to 150; nothing
    // is reallocated.
    if (end > Cap) SetCapacity(end);
    Size = end;
  }
  std::memcpy(Data + Position, buffer, count);
  Position = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  // The position is not clamped: it may become negative, where Read and Write do nothing, or pass
  // the end, where Read returns 0.
  switch (origin) {
    case TSeekOrigin::soBeginning:
      Position = offset;
      break;
    case TSeekOrigin::soCurrent:
      Position += offset;
      break;
    case TSeekOrigin::soEnd:
      Position = Size + offset;
      break;
  }
  return Position;
}

// Changes the allocation only, not Size or Position. A request for 8193 becomes 16384, but one
// equal to the present Size is taken exactly, without rounding.
void TMemoryStream::SetCapacity(int64_t newCapacity) {
  // Grow in whole 8 KiB steps, as the class library does.
  if (newCapacity > 0 && newCapacity != Size) newCapacity = (newCapacity + 8191) & ~int64_t(8191);
  if (newCapacity == Cap) return;
  if (newCapacity == 0) {
    std::free(Data);
    Data = nullptr;
  } else {
    // Kept apart from Data because a failed realloc leaves the old block allocated, and the stream
    // must still own it when the exception leaves.
    void* grown = std::realloc(Data, static_cast<size_t>(newCapacity));
    if (!grown) throw EStreamError("Out of memory while expanding memory stream");
    Data = static_cast<uint8_t*>(grown);
  }
  Cap = newCapacity;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) newSize = 0;
  int64_t oldPosition = Position;
  // Comes before Size changes: SetCapacity compares with the old Size, and if it throws, the old
  // size still stands.
  SetCapacity(newSize);
  Size = newSize;
  if (oldPosition > newSize) Seek(0, TSeekOrigin::soEnd);
}

void TMemoryStream::Clear() {
  SetCapacity(0);
  Size = 0;
  Position = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  int64_t count = stream.GetSize();
  SetSize(count);
  if (count > 0) {
    int64_t done = 0;
    while (done < count) {
      // ReadBuffer counts in 32 bits, so large contents go in pieces of at most 1 GiB; 2.5 GiB
      // takes three.
      int32_t n = static_cast<int32_t>(std::min<int64_t>(count - done, 1 << 30));
      stream.ReadBuffer(Data + done, n);
      done += n;
    }
  }
  Position = 0;
}

void TMemoryStream::SaveToStream(TStream& stream) {
  // Saves from the first byte whatever Position is, and leaves Position alone.
  int64_t done = 0;
  while (done < Size) {
    int32_t n = static_cast<int32_t>(std::min<int64_t>(Size - done, 1 << 30));
    stream.WriteBuffer(Data + done, n);
    done += n;
  }
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

TFileStream::TFileStream(const std::string& fileName, uint32_t mode) : Name(fileName) {
  if (mode == fmCreate) {
    Handle = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (Handle < 0) throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
  } else {
    // Only the two low bits choose the access: 0x0042 opens for reading and writing.
    int flags = (mode & 3) == fmOpenWrite ? O_WRONLY : (mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
    Handle = ::open(fileName.c_str(), flags | O_CLOEXEC);
    if (Handle >= 0) {
      struct stat info;
      // The system lets a directory be opened for reading, so it is turned away here and joins the
      // common error path below.
      if (::fstat(Handle, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(Handle);
        Handle = -1;
        // Set after the close, which may change errno itself.
        errno = EISDIR;
      }
    }
    // The system's reason alone is the error's reason, for callers that name the file themselves.
    if (Handle < 0) {
      const std::string reason = std::strerror(errno);
      throw EFOpenError("Cannot open file \"" + fileName + "\". " + reason, reason);
    }
  }
}

TFileStream::~TFileStream() {
  if (Handle >= 0) ::close(Handle);
}

int32_t TFileStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  int32_t done = 0;
  while (done < count) {
    ssize_t n = ::read(Handle, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // End of file and errors both end the loop; the caller sees a short count.
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t TFileStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  int32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(Handle, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
               : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                  : SEEK_END;
  off_t result = ::lseek(Handle, offset, whence);
  return result < 0 ? -1 : result;
}

void TFileStream::SetSize(int64_t newSize) {
  if (::ftruncate(Handle, newSize) != 0)
    throw EStreamError("Stream size error: " + std::string(std::strerror(errno)));
  // ftruncate does not move the file position, so one past the new end is pulled back.
  if (GetPosition() > newSize) Seek(0, TSeekOrigin::soEnd);
}
