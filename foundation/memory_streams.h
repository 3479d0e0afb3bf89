#pragma once
// Memory streams: TLocalMemoryStream over heap memory and TGlobalMemoryStream
// over a movable global block (clipboard and picture data). Both grow to 4096
// bytes first and then by the program's capacity steps; a Capacity of 0 means
// the memory is borrowed, not owned.
//
// Seek from the end computes Size - Offset (a positive Offset moves back from
// the end); a negative result becomes 0.
#include <cstdint>

#include "foundation/global_memory.h"
#include "platform/streams.h"

class TLocalMemoryStream : public TStream {
 public:
  // Empty, owning.
  TLocalMemoryStream() = default;
  // Reads Buffer without owning it (CreateFromBuffer). A write inside Size
  // writes into Buffer; one that needs room first copies the data to owned memory.
  TLocalMemoryStream(void* buffer, int32_t size);
  ~TLocalMemoryStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return Size; }
  void SetSize(int64_t newSize) override;
  void SetCapacity(int32_t newCapacity);
  // Frees owned memory and empties the stream.
  void Clear();

  void* GetMemory() const { return Memory; }
  int32_t GetPositionValue() const { return Position; }
  int32_t GetCapacity() const { return Capacity; }

 private:
  uint8_t* Memory = nullptr;
  int32_t Position = 0;
  int32_t Size = 0;
  int32_t Capacity = 0;
};

class TGlobalMemoryStream : public TStream {
 public:
  // Empty, owning.
  TGlobalMemoryStream() = default;
  ~TGlobalMemoryStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return Size; }
  void SetSize(int64_t newSize) override;
  // New block of NewCapacity bytes holding the data; raises "Not enought
  // memory" when it cannot be allocated.
  void SetCapacity(int32_t newCapacity);
  // Unlocks, frees an owned block and empties the stream.
  void Clear();
  // Reallocates an owned block to exactly Size bytes.
  void Trim();
  // Gives up the current block without freeing it, then wraps Handle (locked,
  // position 0, its whole size, not owned); nullptr leaves the stream empty.
  void Attach(HGLOBAL handle);

  HGLOBAL GetHandle() const { return Handle; }
  void* GetMemory() const { return Memory; }
  int32_t GetCapacity() const { return Capacity; }

 private:
  HGLOBAL Handle = nullptr;
  uint8_t* Memory = nullptr;
  int32_t Position = 0;
  int32_t Size = 0;
  int32_t Capacity = 0;
};
