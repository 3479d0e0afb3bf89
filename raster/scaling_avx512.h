#pragma once
// The shrink by exactly 3 on both axes sixteen destination pixels at a time
// (AVX-512BW and VBMI), which the smooth stretch chooses where the processor
// has it. It gives the bytes of the AVX2 one-pass form and of the two scalar
// passes for opaque boxes; the caller mends the rest.
#include <cstddef>
#include <cstdint>

namespace scaling_avx512 {

// Whether the processor (and the system) can run ShrinkRowBy3.
bool Available();

// One destination row of Count pixels: pixel x from source pixels 3x..3x+2
// of the rows at P, P + Step and P + 2*Step, each row's byte sums divided by
// 3, the three quotients summed and divided by 3 again, truncating, as the
// two passes do with whole opaque boxes. Only where all nine pixels are
// opaque is that the passes' result, and only there is its alpha 255.
// Next, when not null, is the first of the next row's three source rows,
// asked for ahead. Reads exactly the 12 * Count bytes of each row; returns
// whether every pixel written is opaque.
bool ShrinkRowBy3(const uint8_t* p, ptrdiff_t step, int32_t count, uint8_t* dst, const uint8_t* next);

}  // namespace scaling_avx512
