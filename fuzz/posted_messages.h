#pragma once
// For the targets that work with windows: the messages an input posted
// (repaints, relayouts) are handled before the next input, as the program's
// message loop would. Left queued they would pile up over a run, and every
// input would then look like a leak to the fuzzer, which runs it again and
// scans the heap: several times the cost of the input itself.
#include "platform/forms.h"

namespace fuzz_messages {

struct THandledAtEnd {
  THandledAtEnd() = default;
  THandledAtEnd(const THandledAtEnd&) = delete;
  THandledAtEnd& operator=(const THandledAtEnd&) = delete;
  ~THandledAtEnd() {
    if (Application) Application->ProcessMessages();
  }
};

}  // namespace fuzz_messages
