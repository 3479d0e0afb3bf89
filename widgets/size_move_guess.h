#pragma once
// The window system tells of no start or end of a user's move or resize of
// a window, so both are guessed: the first move or resize starts one, and a
// quiet time without another ends it.
#include <cstdint>
#include <functional>
#include <memory>

class TObject;
class TTimer;

// How long a window stays still before its size-move counts as ended.
constexpr uint32_t SizeMoveQuietMs = 250;

class TSizeMoveGuess {
 public:
  // OnChange hears true when a size-move starts and false when it ends.
  explicit TSizeMoveGuess(std::function<void(bool moving)> onChange);
  ~TSizeMoveGuess();
  TSizeMoveGuess(const TSizeMoveGuess&) = delete;
  TSizeMoveGuess& operator=(const TSizeMoveGuess&) = delete;

  // The window moved or changed its size: starts a size-move, or makes the
  // running one last another quiet time.
  void Moved();
  bool Moving() const { return FMoving; }
  // Forgets a running size-move without telling (the window goes).
  void Cancel();

 private:
  void QuietTimeOver(TObject* sender);
  std::function<void(bool moving)> FOnChange;
  // Made with the first move.
  std::unique_ptr<TTimer> FTimer;
  bool FMoving = false;
};
