#pragma once
// TFlagScope: a flag that stays set for the life of the scope and is reset
// on the way out, also on a throw. The controls raise their updating flag
// with it, so that a change they make themselves is not taken for the
// user's.

struct TFlagScope {
  bool& Flag;
  explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;
};
