#include "foundation/memory_streams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/capacity.h"
#include "foundation/error_messages.h"
#include "platform/exceptions.h"

namespace {

// The position Seek computes; never negative, never beyond the Integer range.
int32_t SeekPosition(int64_t offset, TSeekOrigin origin, int32_t position, int32_t size) {
  int64_t result;
  switch (origin) {
    case TSeekOrigin::soBeginning:
      result = offset;
      break;
    case TSeekOrigin::soCurrent:
      result = position + offset;
      break;
    case TSeekOrigin::soEnd:
      result = size - offset;
      break;
    default:
      result = 0;
      break;
  }
  if (result < 0) result = 0;
  if (result > INT32_MAX) result = INT32_MAX;
  return static_cast<int32_t>(result);
}

// Memory grown or cut to Capacity keeps the first Size bytes; everything
// after them reads as zeros, as in a freshly zeroed block.
void ZeroPastData(uint8_t* memory, int32_t size, int32_t capacity) {
  if (capacity > size) std::memset(memory + size, 0, size_t(capacity - size));
}

// The capacity a write ending at End needs.
int32_t CapacityFor(int32_t end) { return end <= 4096 ? 4096 : GrowCapacity(end - 1); }

int32_t ReadFrom(const uint8_t* memory, int32_t& position, int32_t size, void* buffer, int32_t count) {
  if (position < 0 || count <= 0) return 0;
  int32_t n = std::min(count, size - position);
  if (n <= 0) return 0;
  std::memcpy(buffer, memory + position, n);
  position += n;
  return n;
}

// Size from a TStream size request: negative sizes are empty, and the size
// must fit the Integer fields.
int32_t CheckedSize(int64_t newSize) {
  if (newSize < 0) return 0;
  if (newSize > INT32_MAX) throw EOutOfMemory("Out of memory");
  return static_cast<int32_t>(newSize);
}

// The write both memory streams share: it grows through the stream's own
// SetCapacity and zero-fills a gap left by a seek past the end. The fields
// are the stream's own, passed by reference.
template <typename TBlockStream>
int32_t WriteGrowing(TBlockStream& stream, uint8_t*& memory, int32_t& position, int32_t& size,
                     const int32_t& capacity, const void* buffer, int32_t count) {
  if (position < 0 || count <= 0 || count > INT32_MAX - position) return 0;
  int32_t end = position + count;
  if (end > size) {
    if (end > capacity) stream.SetCapacity(CapacityFor(end));
    if (position > size) std::memset(memory + size, 0, position - size);
    size = end;
  }
  std::memcpy(memory + position, buffer, count);
  position = end;
  return count;
}

// The size change both memory streams share: exact capacity when it grows,
// the position cut to the new size.
template <typename TBlockStream>
void ResizeBlock(TBlockStream& stream, int32_t& position, int32_t& size, const int32_t& capacity,
                 int64_t newSize) {
  int32_t checked = CheckedSize(newSize);
  if (checked == size) return;
  if (checked > capacity) stream.SetCapacity(checked);
  size = checked;
  if (position > size) position = size;
}

}  // namespace

// ---- TLocalMemoryStream ----

TLocalMemoryStream::TLocalMemoryStream(void* buffer, int32_t size)
    : Memory(static_cast<uint8_t*>(buffer)), Size(buffer && size > 0 ? size : 0) {}

TLocalMemoryStream::~TLocalMemoryStream() { Clear(); }

int32_t TLocalMemoryStream::Read(void* buffer, int32_t count) {
  return ReadFrom(Memory, Position, Size, buffer, count);
}

int32_t TLocalMemoryStream::Write(const void* buffer, int32_t count) {
  return WriteGrowing(*this, Memory, Position, Size, Capacity, buffer, count);
}

int64_t TLocalMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  Position = SeekPosition(offset, origin, Position, Size);
  return Position;
}

void TLocalMemoryStream::SetSize(int64_t newSize) { ResizeBlock(*this, Position, Size, Capacity, newSize); }

void TLocalMemoryStream::SetCapacity(int32_t newCapacity) {
  if (newCapacity == Capacity) return;
  if (newCapacity <= 0) {
    Clear();
    return;
  }
  uint8_t* memory;
  if (Capacity > 0) {
    // Owned memory grows in place where the heap can (a large block is
    // remapped, not copied): a stream of a big picture is written once.
    memory = static_cast<uint8_t*>(std::realloc(Memory, size_t(newCapacity)));
    if (!memory) throw EOutOfMemory("Out of memory");
    ZeroPastData(memory, Size, newCapacity);
  } else {
    // Zeroed, so that bytes past the written data never show old heap contents.
    memory = static_cast<uint8_t*>(std::calloc(newCapacity, 1));
    if (!memory) throw EOutOfMemory("Out of memory");
    int32_t kept = std::min(Size, newCapacity);
    if (kept > 0) std::memcpy(memory, Memory, kept);
  }
  Memory = memory;
  Capacity = newCapacity;
  if (Size > Capacity) Size = Capacity;
  if (Position > Size) Position = Size;
}

void TLocalMemoryStream::Clear() {
  if (Capacity > 0) std::free(Memory);
  Memory = nullptr;
  Position = 0;
  Size = 0;
  Capacity = 0;
}

// ---- TGlobalMemoryStream ----

TGlobalMemoryStream::~TGlobalMemoryStream() { Clear(); }

int32_t TGlobalMemoryStream::Read(void* buffer, int32_t count) {
  return ReadFrom(Memory, Position, Size, buffer, count);
}

int32_t TGlobalMemoryStream::Write(const void* buffer, int32_t count) {
  return WriteGrowing(*this, Memory, Position, Size, Capacity, buffer, count);
}

int64_t TGlobalMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  Position = SeekPosition(offset, origin, Position, Size);
  return Position;
}

void TGlobalMemoryStream::SetSize(int64_t newSize) { ResizeBlock(*this, Position, Size, Capacity, newSize); }

void TGlobalMemoryStream::SetCapacity(int32_t newCapacity) {
  if (newCapacity == Capacity) return;
  if (newCapacity <= 0) {
    Clear();
    return;
  }
  if (Handle && Capacity > 0) {
    // An owned block grows in place where the heap can, as above.
    GlobalUnlock(Handle);
    HGLOBAL grown = GlobalReAlloc(Handle, static_cast<uint64_t>(newCapacity), GMEM_MOVEABLE);
    Memory = static_cast<uint8_t*>(GlobalLock(grown ? grown : Handle));
    if (!grown) RaiseError("Not enought memory", "");
    Handle = grown;
    ZeroPastData(Memory, Size, newCapacity);
  } else {
    HGLOBAL block =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, static_cast<uint64_t>(newCapacity));
    if (!block) RaiseError("Not enought memory", "");
    uint8_t* memory = static_cast<uint8_t*>(GlobalLock(block));
    int32_t kept = std::min(Size, newCapacity);
    if (kept > 0) std::memcpy(memory, Memory, kept);
    if (Handle) GlobalUnlock(Handle);
    Handle = block;
    Memory = memory;
  }
  Capacity = newCapacity;
  if (Size > Capacity) Size = Capacity;
  if (Position > Size) Position = Size;
}

void TGlobalMemoryStream::Clear() {
  if (Handle) {
    GlobalUnlock(Handle);
    if (Capacity > 0) GlobalFree(Handle);
  }
  Handle = nullptr;
  Memory = nullptr;
  Position = 0;
  Size = 0;
  Capacity = 0;
}

void TGlobalMemoryStream::Trim() {
  // An empty stream keeps its block: a block of 0 bytes would no longer count as owned.
  if (!Handle || Capacity <= 0 || Capacity == Size || Size == 0) return;
  GlobalUnlock(Handle);
  HGLOBAL block = GlobalReAlloc(Handle, static_cast<uint64_t>(Size), GMEM_MOVEABLE);
  if (block) {
    Handle = block;
    Capacity = Size;
  }
  Memory = static_cast<uint8_t*>(GlobalLock(Handle));
}

void TGlobalMemoryStream::Attach(HGLOBAL handle) {
  if (handle == Handle) return;
  if (Handle) GlobalUnlock(Handle);
  Handle = nullptr;
  Memory = nullptr;
  Position = 0;
  Size = 0;
  Capacity = 0;
  if (handle) {
    Handle = handle;
    Memory = static_cast<uint8_t*>(GlobalLock(handle));
    uint64_t size = GlobalSize(handle);
    Size = size > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
  }
}
