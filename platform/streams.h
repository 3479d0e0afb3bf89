#pragma once
// Byte streams after the class library: a TStream base with the buffer
// helpers that raise on short reads and writes, a growable memory stream and a
// file stream.
#include <cstdint>
#include <string>

#include "platform/object.h"

enum class TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream : public TObject {
 public:
  // Reads up to Count bytes; returns how many were read.
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  // Writes up to Count bytes; returns how many were written.
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  // Moves the position; returns the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  virtual int64_t GetSize();
  virtual void SetSize(int64_t newSize);

  // Read exactly Count bytes or raise EReadError "Stream read error".
  void ReadBuffer(void* buffer, int32_t count);
  // Write exactly Count bytes or raise EWriteError "Stream write error".
  void WriteBuffer(const void* buffer, int32_t count);
  // Copies Count bytes from Source (all of it from its start when Count is 0).
  int64_t CopyFrom(TStream& source, int64_t count);
};

// A stream over memory it owns, growing in steps of 8 KiB as the class
// library's memory stream does.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return Size; }
  void SetSize(int64_t newSize) override;

  void Clear();
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);

  uint8_t* Memory() { return Data; }
  const uint8_t* Memory() const { return Data; }
  int64_t Capacity() const { return Cap; }

 private:
  void SetCapacity(int64_t newCapacity);
  uint8_t* Data = nullptr;
  int64_t Size = 0;
  int64_t Position = 0;
  int64_t Cap = 0;
};

// File open modes, as the class library numbers them.
enum : uint32_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00,
};

// A stream over an open file. Raises EFOpenError or EFCreateError with the
// file's name and the system's reason when the file cannot be opened.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& fileName, uint32_t mode);
  ~TFileStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;
  const std::string& FileName() const { return Name; }

 private:
  std::string Name;
  int Handle = -1;
};
