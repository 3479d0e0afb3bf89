#pragma once
// The sections of a configuration, each read and written by its own file:
// the painting state ("Editor") and the desktop ("Desktop"). Each routine
// works inside the section's block, which the caller has entered.

class TData;
class TMainForm;

void LoadEditorSection(TData& data);
void SaveEditorSection(TData& data);

void LoadDesktopSection(TMainForm* form, TData& data);
void SaveDesktopSection(TMainForm* form, TData& data);
