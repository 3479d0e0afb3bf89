// Reads arbitrary bytes as a settings file, writes the tree back and reads
// that again: nothing may crash, and the written form must read back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/settings_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  TData tree;
  tree.LoadFromText(input);
  std::ostringstream first;
  tree.SaveToText(first);

  TData back;
  std::istringstream again(first.str());
  back.LoadFromText(again);
  std::ostringstream second;
  back.SaveToText(second);
  // Values read from a line hold no line breaks, so the written form is stable.
  if (first.str() != second.str()) std::abort();

  std::string text;
  bool flag = false;
  int32_t number = 0;
  tree.ReadString("A", text, "");
  tree.ReadBool("A", flag, false);
  tree.ReadInteger("A", number, 0);
  return 0;
}
