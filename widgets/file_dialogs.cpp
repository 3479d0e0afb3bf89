#include "widgets/file_dialogs.h"

#include <vector>

#include "document/file_types.h"
#include "foundation/messages.h"
#include "foundation/paths.h"
#include "foundation/txt_consts.h"
#include "platform/paths.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Where the name part's extension starts (its last dot), or npos.
size_t ExtensionStart(const std::string& fileName) {
  size_t slash = fileName.find_last_of('/');
  size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

// The patterns of the filter pair Index (from 1); empty beyond the filter.
std::vector<std::string> FilterPatterns(const std::string& filter, int32_t index) {
  if (index < 1) return {};
  std::vector<std::string> parts = Split(filter, '|');
  size_t at = static_cast<size_t>(index) * 2 - 1;
  if (at >= parts.size()) return {};
  return Split(parts[at], ';');
}

// "*.png" names one extension; "*.*" and "" do not.
bool IsConcretePattern(const std::string& pattern) {
  return pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 &&
         pattern.find_first_of("*?", 2) == std::string::npos;
}

}  // namespace

TFileOpenDialog::TFileOpenDialog(TComponent* owner) : TOpenDialog(owner) {}

TFileSaveDialog::TFileSaveDialog(TComponent* owner) : TSaveDialog(owner) {}

std::string TFileSaveDialog::GetFilterExtension() const {
  std::vector<std::string> patterns = FilterPatterns(Filter, FilterIndex);
  return patterns.empty() ? std::string() : patterns.front();
}

void TFileSaveDialog::TypeChanged() {
  std::string typed = GetTypedName();
  const std::string pattern = GetFilterExtension();
  if (typed.empty()) {
    typed = pattern;
  } else {
    size_t dot = ExtensionStart(typed);
    if (dot != std::string::npos) typed.erase(dot);
    size_t patternDot = ExtensionStart(pattern);
    if (patternDot != std::string::npos) typed += pattern.substr(patternDot);
  }
  SetTypedName(typed);
}

std::string TFileSaveDialog::FitToFilter(const std::string& fileName) const {
  const std::vector<std::string> patterns = FilterPatterns(Filter, FilterIndex);
  if (patterns.empty() || !IsConcretePattern(patterns.front())) return fileName;
  const size_t dot = ExtensionStart(fileName);
  if (dot != std::string::npos) {
    const std::string extension = fileName.substr(dot);
    for (const std::string& p : patterns)
      if (IsConcretePattern(p) && SameTextAscii(p.substr(1), extension)) return fileName;
  }
  const std::string wanted = patterns.front().substr(1);
  if (dot == std::string::npos) return fileName + wanted;
  if (dot + 1 == fileName.size() || FileTypeOf(fileName) >= 0) return fileName.substr(0, dot) + wanted;
  return fileName + wanted;
}

bool TFileSaveDialog::Execute() {
  if (!TSaveDialog::Execute()) return false;
  const std::string fitted = FitToFilter(FileName);
  if (fitted == FileName) return true;
  // The dialog asked about the name it returned, not about this one.
  if (Options.Contains(ofOverwritePrompt) && IsExistingFile(fitted) &&
      MessageDlg(FormatText(txtReplaceFilePrompt, fitted), mtConfirmation, mbYesNo) != mrYes)
    return false;
  FileName = fitted;
  Files = {fitted};
  return true;
}
