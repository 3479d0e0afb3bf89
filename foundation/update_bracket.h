#pragma once
// Keeps an object's BeginUpdate / EndUpdate bracket open for a scope, so an
// exception cannot leave it open: for lists, tree views and browsers, which
// have the bracket but no change notifier (TUpdateScope in changes.h is the
// notifier's own). EndUpdate's exception propagates, except while another one
// is already unwinding the stack: then the first one wins.
#include <exception>

template <class TUpdatable>
class TUpdateBracket {
 public:
  explicit TUpdateBracket(TUpdatable& target) : Target(target), Unwinding(std::uncaught_exceptions()) {
    Target.BeginUpdate();
  }
  ~TUpdateBracket() noexcept(false) {
    if (std::uncaught_exceptions() > Unwinding) {
      try {
        Target.EndUpdate();
      } catch (...) {
      }
    } else {
      Target.EndUpdate();
    }
  }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

 private:
  TUpdatable& Target;
  int Unwinding;
};
