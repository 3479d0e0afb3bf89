#pragma once
// Number helpers with the class library's exact semantics.
#include <cmath>
#include <cstdint>

// Rounds to the nearest integer, halves to even, as the class library's Round.
inline int64_t Round(double x) { return static_cast<int64_t>(std::nearbyint(x)); }
inline int32_t RoundInt(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

// Truncates toward zero.
inline int64_t Trunc(double x) { return static_cast<int64_t>(x); }

// The program's one random generator, with the class library's algorithm:
// Seed := Seed * 134775813 + 1; a value below N is (Seed * N) >> 32.
// Seed it in tests for repeatable results.
extern uint32_t RandSeed;

// One step of the generator.
constexpr uint32_t RandomStep(uint32_t seed) { return seed * 134775813u + 1u; }

inline uint32_t NextRandomSeed() {
  RandSeed = RandomStep(RandSeed);
  return RandSeed;
}

// The seed Count steps on from Seed, as Count calls of Random would leave it
// (the steps composed by squaring: some 13 for a count of 8192).
constexpr uint32_t RandomSeedAfter(uint32_t seed, uint32_t count) {
  uint32_t mul = 1, add = 0;                   // the steps taken so far
  uint32_t stepMul = 134775813u, stepAdd = 1;  // 1, 2, 4, ... steps at once
  for (; count; count >>= 1) {
    if (count & 1) mul *= stepMul, add = add * stepMul + stepAdd;
    stepAdd = stepAdd * stepMul + stepAdd;
    stepMul *= stepMul;
  }
  return seed * mul + add;
}

// Random's value in 0..Range-1 (0 when Range <= 0), from a generator of the
// caller's own: Seed steps on as RandSeed would.
inline int32_t RandomFrom(uint32_t& seed, int32_t range) {
  seed = RandomStep(seed);
  if (range <= 0) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(seed) * static_cast<uint32_t>(range)) >> 32);
}

// A value in 0..Range-1; 0 when Range <= 0.
inline int32_t Random(int32_t range) { return RandomFrom(RandSeed, range); }

// A value in [0, 1), as the class library computes it from the signed seed.
inline double RandomFloat() { return static_cast<int32_t>(NextRandomSeed()) / 4294967296.0 + 0.5; }
