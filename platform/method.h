#pragma once
// A method pointer: an object and one of its member functions, callable and
// comparable. Two methods are equal when both the object and the function are
// the same, which handler lists rely on to unsubscribe.
#include <cstring>
#include <type_traits>
#include <utility>

template <typename Signature>
class TMethodPointer;

template <typename R, typename... Args>
class TMethodPointer<R(Args...)> {
 public:
  TMethodPointer() = default;

  template <typename T>
  TMethodPointer(T* object, R (T::*function)(Args...)) : Data(object) {
    static_assert(sizeof(function) <= sizeof(Code), "member pointer too large");
    std::memcpy(Code, &function, sizeof(function));
    Thunk = [](void* data, const unsigned char* code, Args... args) -> R {
      R (T::*f)(Args...);
      std::memcpy(&f, code, sizeof(f));
      return (static_cast<T*>(data)->*f)(std::forward<Args>(args)...);
    };
  }

  template <typename T>
  TMethodPointer(const T* object, R (T::*function)(Args...) const) : Data(const_cast<T*>(object)) {
    static_assert(sizeof(function) <= sizeof(Code), "member pointer too large");
    std::memcpy(Code, &function, sizeof(function));
    Thunk = [](void* data, const unsigned char* code, Args... args) -> R {
      R (T::*f)(Args...) const;
      std::memcpy(&f, code, sizeof(f));
      return (static_cast<const T*>(data)->*f)(std::forward<Args>(args)...);
    };
  }

  // A plain function with a context pointer, for callers without an object.
  TMethodPointer(void* context, R (*function)(void*, Args...)) : Data(context) {
    std::memcpy(Code, &function, sizeof(function));
    Thunk = [](void* data, const unsigned char* code, Args... args) -> R {
      R (*f)(void*, Args...);
      std::memcpy(&f, code, sizeof(f));
      return f(data, std::forward<Args>(args)...);
    };
  }

  explicit operator bool() const { return Thunk != nullptr; }
  bool Assigned() const { return Thunk != nullptr; }

  R operator()(Args... args) const { return Thunk(Data, Code, std::forward<Args>(args)...); }

  void* Object() const { return Data; }

  friend bool operator==(const TMethodPointer& a, const TMethodPointer& b) {
    return a.Data == b.Data && a.Thunk == b.Thunk && std::memcmp(a.Code, b.Code, sizeof(Code)) == 0;
  }

 private:
  void* Data = nullptr;
  unsigned char Code[2 * sizeof(void*)] = {};
  R (*Thunk)(void*, const unsigned char*, Args...) = nullptr;
};

// Shorthand: MakeMethod(this, &TFoo::Bar).
template <typename T, typename R, typename... Args>
TMethodPointer<R(Args...)> MakeMethod(T* object, R (T::*function)(Args...)) {
  return TMethodPointer<R(Args...)>(object, function);
}

// The common event shape: a handler given the sender.
class TObject;
using TNotifyEvent = TMethodPointer<void(TObject*)>;
