#include "foundation/ref_object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <map>
#include <string>

#include "foundation/error_messages.h"

const char* ClassNameOf(const std::type_info& type) {
  // Demangled names are kept for the life of the process, one per class.
  static std::map<const std::type_info*, std::string> names;
  auto found = names.find(&type);
  if (found == names.end()) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The bare class name, as messages show it: namespaces dropped.
    if (name.find('<') == std::string::npos) {
      size_t colon = name.rfind("::");
      if (colon != std::string::npos) name.erase(0, colon + 2);
    }
    found = names.emplace(&type, name).first;
    std::free(demangled);
  }
  return found->second.c_str();
}

namespace {
// The count an object had when its destructor finished, for Free's second check.
thread_local int32_t DestroyedRefCount = 0;
}  // namespace

void TRefObject::Release() {
  --RefCount;
  if (RefCount == 0) Free();
}

void TRefObject::Free() {
  BeforeDestruction();
  const std::type_info& type = typeid(*this);
  DestroyedRefCount = 0;
  delete this;
  if (DestroyedRefCount != 0)
    RaiseError("Referenced object (" + std::to_string(DestroyedRefCount) + ") of " + ClassNameOf(type) +
                   " has been destroyed.",
               "");
}

void TRefObject::BeforeDestruction() {
  if (RefCount != 0)
    RaiseError("Can not destroy referenced (" + std::to_string(RefCount) + ") object of " +
                   ClassNameOf(typeid(*this)) + ".",
               "");
}

TRefObject::~TRefObject() { DestroyedRefCount = RefCount; }
