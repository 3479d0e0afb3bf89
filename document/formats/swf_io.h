#pragma once
// Buffered byte input and output of Flash movies: a reader that takes bytes
// from a 4096-byte buffer refilled through the virtual Fill, and a writer that
// collects bytes and passes them on through the virtual WriteOut whenever the
// buffer is full. Words are little-endian (low byte first). Running out of
// data raises "Error reading Macromedia Flash file.".
#include <cstdint>

class TStream;

constexpr int32_t SWFBufferSize = 4096;

// Raises the reader's error.
[[noreturn]] void RaiseSWFReadError();

class TSWFReader {
 public:
  TSWFReader() = default;
  virtual ~TSWFReader() = default;
  TSWFReader(const TSWFReader&) = delete;
  TSWFReader& operator=(const TSWFReader&) = delete;

  uint8_t ReadByte();
  uint16_t ReadWord();
  // Exactly Count bytes into Buffer (Count >= 0).
  void Read(void* buffer, int32_t count);
  // Reads and drops Count bytes (Count >= 0), a buffer at a time.
  void Skip(int64_t count);

  uint8_t Buffer[SWFBufferSize];
  int32_t Position = 0;  // next byte of Buffer to take
  int32_t Size = 0;      // bytes of Buffer holding data
  bool CanRefill = true;

 protected:
  // Puts up to Size bytes into Buffer and sets Size to how many; 0 means the
  // data has ended. The base has no data.
  virtual void Fill(uint8_t* buffer, int32_t& size);

 private:
  // Refills an empty buffer; raises when no data comes.
  void Refill();
};

class TSWFWriter {
 public:
  TSWFWriter() = default;
  // Does not flush: a writer whose output failed must not try again on unwinding.
  virtual ~TSWFWriter() = default;
  TSWFWriter(const TSWFWriter&) = delete;
  TSWFWriter& operator=(const TSWFWriter&) = delete;

  void WriteByte(uint8_t value);
  void WriteWord(uint16_t value);
  void Write(const void* buffer, int32_t count);
  // Passes what the buffer holds to WriteOut and empties it.
  void Flush();

  uint8_t Buffer[SWFBufferSize];
  int32_t Count = 0;  // bytes of Buffer in use

 protected:
  // Takes Count bytes of output. The base drops them.
  virtual void WriteOut(const uint8_t* buffer, int32_t count);
};

// A reader over a stream from its current position.
class TSWFStreamReader : public TSWFReader {
 public:
  explicit TSWFStreamReader(TStream& stream) : Stream(stream) {}

 protected:
  void Fill(uint8_t* buffer, int32_t& size) override;

 private:
  TStream& Stream;
};

// A writer onto a stream (WriteBuffer: a short write raises).
class TSWFStreamWriter : public TSWFWriter {
 public:
  explicit TSWFStreamWriter(TStream& stream) : Stream(stream) {}

 protected:
  void WriteOut(const uint8_t* buffer, int32_t count) override;

 private:
  TStream& Stream;
};
