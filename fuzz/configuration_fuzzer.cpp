// Hands arbitrary bytes, as a configuration file, to the whole configuration
// load (the painting state, the desktop with its docks and tool windows, the
// commands, the recent files and the defaults of new pictures) of a program
// started once, then saves the workspace it made. Load errors are fine;
// crashes, overruns, huge allocations and a failing save are not.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/posted_messages.h"
#include "fuzz/started_program.h"
#include "platform/exceptions.h"
#include "shell/configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t(1) << 16)) return 0;
  fuzz_program::TProgram& program = fuzz_program::Started();
  const fuzz_messages::THandledAtEnd messages;
  const std::string input = (program.Folder / "input.cfg").string();
  std::ofstream(input, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  try {
    LoadConfiguration(program.Form, input, false);
  } catch (const Exception&) {
  }
  // Whatever the load made of the workspace must save.
  SaveConfiguration(program.Form, (program.Folder / "saved.cfg").string());
  // The load shows the main window again; hidden before the messages are
  // handled, it is not repainted. Painting the whole window after every
  // input took most of each input's time, and the painting is fuzzed by the
  // layout targets.
  program.Form->Hide();
  return 0;
}
