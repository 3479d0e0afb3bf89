#pragma once
// The sections of a configuration, each read and written by its own file:
// the painting state ("Editor") and the desktop ("Desktop"). Each routine
// works inside the section's block, which the caller has entered.
#include <string>

class TData;
class TMainForm;

void LoadEditorSection(TData& data);
void SaveEditorSection(TData& data);

void LoadDesktopSection(TMainForm* form, TData& data);
void SaveDesktopSection(TMainForm* form, TData& data);

// Enters a block for its lifetime, so that the block is left on every path.
// Its methods are in configuration_editor.cpp.
class TKeyScope {
 public:
  TKeyScope(TData& data, const std::string& name);
  ~TKeyScope();
  TKeyScope(const TKeyScope&) = delete;
  TKeyScope& operator=(const TKeyScope&) = delete;

 private:
  TData& FData;
};
