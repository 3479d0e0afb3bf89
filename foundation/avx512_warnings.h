#pragma once
// Included by the files that use AVX-512 intrinsics, after <immintrin.h>:
// GCC 12's AVX-512 headers set off its own uninitialized-value warnings in
// their undefined-vector helpers (mended in later releases), so those
// warnings are off for the rest of the file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
