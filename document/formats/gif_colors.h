#pragma once
// Colour indices turned into 32-bit pixels through a GIF colour table, the
// pixels of the transparent index left as they are.
#include <cstdint>

// A table of 256 colours (bytes blue, green, red, alpha), with each byte of
// them laid out as its own plane of 256 for the wide form of WriteIndices.
struct TGIFColors {
  uint32_t Table[256];
  alignas(64) uint8_t Planes[4][256];

  // Entries From..To (exclusive) of Table have changed.
  void Update(int32_t from, int32_t to);
};

// Count indices through Colors into P, leaving the pixels of the transparent
// index (-1 for none) as they are; the widest form the processor has.
void WriteIndices(uint32_t* p, const uint8_t* indices, int32_t count, const TGIFColors& colors,
                  int32_t transparent);

// The forms one by one, for the tests; a form the processor lacks writes
// nothing and returns false.
enum class TIndexForm { Plain, AVX2, AVX512 };
bool WriteIndicesAs(TIndexForm form, uint32_t* p, const uint8_t* indices, int32_t count,
                    const TGIFColors& colors, int32_t transparent);

// WriteIndices uses no form wider than Widest from now on (the benchmarks
// measure what other processors get); returns the limit before.
TIndexForm LimitIndexForms(TIndexForm widest);
// The form WriteIndices uses.
TIndexForm WidestIndexForm();
