#pragma once
// PICTAVO_BENCH_ROW_FORM=avx2 runs the compositing rows (and the dabs that
// follow them) as on a processor without AVX-512, =portable as on one
// without AVX2. Read by the benchmarks that include this header, never by the
// program; the form in use goes to the standard error at start-up.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "raster/compositing_rows.h"

namespace bench_row_form {

inline const bool Limited = [] {
  using compositing_rows::TRowForm;
  const char* asked = std::getenv("PICTAVO_BENCH_ROW_FORM");
  if (asked && std::strcmp(asked, "avx2") == 0) compositing_rows::LimitRowForms(TRowForm::AVX2);
  if (asked && std::strcmp(asked, "portable") == 0) compositing_rows::LimitRowForms(TRowForm::Portable);
  static const char* const names[] = {"portable (four pixels a step)", "AVX2 (eight)", "AVX-512 (sixteen)"};
  std::fprintf(stderr, "compositing rows: %s\n", names[int(compositing_rows::WidestRowForm())]);
  return asked != nullptr;
}();

}  // namespace bench_row_form
