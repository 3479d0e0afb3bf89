// Hands arbitrary arguments (the input split at zero and newline bytes) to the
// command-line reader, then sets up the user's folders from what it chose, as
// start-up does. A bad "/A:" or "/W:" value raises EConvertError, which is
// fine; crashes and overruns are not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/command_line.h"
#include "foundation/standard_folders.h"
#include "fuzz/program_steps.h"
#include "platform/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  fuzz_steps::EnsureTexts();
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    const char c = char(data[i]);
    if (c == 0 || c == '\n')
      args.emplace_back();
    else
      args.back() += c;
  }
  fuzz_steps::Try([&] {
    ParseCommandLine(args);
    InitUserFolders();
  });
  FinalizeCommandLine();
  return 0;
}
