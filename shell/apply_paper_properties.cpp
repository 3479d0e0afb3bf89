#include "shell/commands.h"

void TCommands::ApplyPaperProperties(const std::vector<TFrame*>&) {}
