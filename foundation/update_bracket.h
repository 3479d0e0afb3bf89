#pragma once
// Keeps an object's BeginUpdate / EndUpdate bracket open for a scope, so an
// exception cannot leave it open: the one scope class for change notifiers
// (TUpdateScope in changes.h), lists, tree views, browsers and commands.
// EndUpdate's exception propagates, except while another one is already
// unwinding the stack: then the first one wins.
#include <exception>

template <class TUpdatable>
class TUpdateBracket {
 public:
  explicit TUpdateBracket(TUpdatable& target) : TUpdateBracket(&target) {}
  // No target: a bracket that does nothing, for objects that may lack one.
  explicit TUpdateBracket(TUpdatable* target) : Target(target), Unwinding(std::uncaught_exceptions()) {
    if (Target) Target->BeginUpdate();
  }
  ~TUpdateBracket() noexcept(false) {
    if (!Target) return;
    if (std::uncaught_exceptions() > Unwinding) {
      try {
        Target->EndUpdate();
      } catch (...) {
      }
    } else {
      Target->EndUpdate();
    }
  }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

 private:
  TUpdatable* Target;
  int Unwinding;
};
