#pragma once
// The first step of the icon, cursor and animated cursor fuzzers: the
// reader itself, held to the allowance opening the file holds it to.
#include "document/formats/ani_reader.h"
#include "document/formats/load_allowance.h"
#include "fuzz/program_steps.h"
#include "platform/streams.h"

namespace fuzz_steps {

// A step reading the input through one of the reader's entry points.
inline TStreamStep ReadWithCursorReader(void (TANI::*load)(TStream&)) {
  return [load](TMemoryStream& stream) {
    const TLoadAllowance allowance(stream, TLoadAllowance::TWords::Pictures);
    TANI ani;
    (ani.*load)(stream);
  };
}

}  // namespace fuzz_steps
