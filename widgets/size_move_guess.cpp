/*
 * Turns a stream of move notices into one start and one end call: each Moved restarts the timer,
 * and its expiry ends the move.
 */
#include "widgets/size_move_guess.h"

#include <utility>

#include "platform/method.h"
#include "platform/timer.h"

TSizeMoveGuess::TSizeMoveGuess(std::function<void(bool moving)> onChange) : FOnChange(std::move(onChange)) {}

TSizeMoveGuess::~TSizeMoveGuess() = default;

void TSizeMoveGuess::Moved() {
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->SetEnabled(false);
    FTimer->SetInterval(SizeMoveQuietMs);
    FTimer->SetOnTimer(MakeMethod(this, &TSizeMoveGuess::QuietTimeOver));
  }
  // Every move starts the quiet time again.
  FTimer->SetEnabled(false);
  FTimer->SetEnabled(true);
  if (FMoving) return;
  // Set before the callback, so a handler that asks Moving sees the new state.
  FMoving = true;
  if (FOnChange) FOnChange(true);
}

void TSizeMoveGuess::Cancel() {
  if (FTimer) FTimer->SetEnabled(false);
  FMoving = false;
}

void TSizeMoveGuess::QuietTimeOver(TObject*) {
  // Stops the repeating timer after one tick.
  FTimer->SetEnabled(false);
  if (!FMoving) return;
  FMoving = false;
  if (FOnChange) FOnChange(false);
}
