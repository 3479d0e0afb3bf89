#pragma once
// Configurations: one settings file holds the whole workspace (the painting
// state, the desktop with its docks, tool bars and tool windows, the commands
// with their short-cuts, the recent files and the defaults of new pictures).
// LoadConfiguration replaces the running workspace by a file's;
// SaveConfiguration writes the same tree back, block for block.
#include <string>

class TMainForm;

// Reads FileName completely, then rebuilds the workspace from it with the
// main form hidden and the notifiers of the area, the commands, the editor
// and the tool boxes held back to one notification each. Raises when the file
// cannot be read (nothing has changed then); an error while applying it
// still closes every bracket and shows the form again before passing on.
// AtStartup reaches only the recent-files list (which then takes its files).
void LoadConfiguration(TMainForm* form, const std::string& fileName, bool atStartup);

// Writes the current workspace to FileName in the settings text form.
// Raises when the file cannot be written.
void SaveConfiguration(TMainForm* form, const std::string& fileName);
