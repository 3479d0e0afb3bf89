#pragma once
// The first step of the icon, cursor and animated cursor fuzzers: the
// reader itself, with the allocation budget they share.
#include <cstdint>

#include "document/formats/ani_reader.h"
#include "fuzz/program_steps.h"
#include "platform/streams.h"

namespace fuzz_steps {

// A step reading the input through one of the reader's entry points.
inline TStreamStep ReadWithCursorReader(void (TANI::*load)(TStream&)) {
  return [load](TMemoryStream& stream) {
    TANI ani;
    ani.BudgetLimit = int64_t(1) << 26;
    (ani.*load)(stream);
  };
}

}  // namespace fuzz_steps
