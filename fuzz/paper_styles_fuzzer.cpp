// Hands arbitrary bytes, read as a settings file, to the loader of the paper
// style list: counts, names, sizes, colours, layouts and picture paths come
// from the configuration file. Nothing may crash or allocate by a count
// alone; what loads keeps entry 0, sizes within limits and a layout only with
// a file, and must save and load back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/settings_data.h"
#include "foundation/texts/text_tables.h"
#include "platform/exceptions.h"
#include "shell/paper_styles.h"

namespace {

void Check() {
  if (PaperStyleList.empty() || PaperStyleList[0].Width != 0) abort();
  for (size_t i = 1; i < PaperStyleList.size(); ++i) {
    const TPaperStyle& s = PaperStyleList[i];
    if (s.Width < 1 || s.Width > 16384 || s.Height < 1 || s.Height > 16384) abort();
    if (s.Layout > 4 || (s.Layout != 0 && s.LayoutFileName.empty()) || (s.PaperColor & ~0xFFFFFF)) abort();
  }
}

std::string Saved() {
  TData data;
  SavePaperStyles(&data);
  std::ostringstream out;
  data.SaveToText(out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    InitializeTextTables();
    return true;
  }();
  (void)started;
  if (size > (size_t(1) << 16)) return 0;
  TData settings;
  try {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    settings.LoadFromText(in);
  } catch (const Exception&) {
    return 0;
  }
  if (settings.KeyExists("PaperStyles")) settings.EnterKey("PaperStyles");
  LoadPaperStyles(&settings);
  Check();
  const std::string first = Saved();
  TData again;
  std::istringstream in(first);
  again.LoadFromText(in);
  LoadPaperStyles(&again);
  Check();
  if (Saved() != first) abort();
  return 0;
}
