#pragma once
// A base for objects shared by several holders: each holder calls AddRef and
// Release, the last Release frees the object, and freeing it while it is still
// referenced is refused with an exception.
#include <cstdint>
#include <typeinfo>

#include "platform/object.h"

class TRefObject : public TObject {
 public:
  TRefObject() = default;

  void AddRef() { ++RefCount; }
  // Drops one reference; the object frees itself when the count goes from 1 to 0.
  void Release();
  // Frees the object. Raises, and leaves it alive, while it is referenced.
  void Free();

  int32_t GetRefCount() const { return RefCount; }

 protected:
  // Objects go through Free or Release. Free raises after destruction when a
  // reference was taken while the subclass's destructor ran.
  ~TRefObject() override;
  // Raises "Can not destroy referenced (N) object of X." when RefCount is not 0.
  virtual void BeforeDestruction();

  int32_t RefCount = 0;
};

// The bare name of a class (without namespaces), for messages.
const char* ClassNameOf(const std::type_info& type);
