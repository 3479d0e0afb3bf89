#include "shell/commands.h"

#include "document/selections.h"

void TCommands::GetTargetRange(TCommand*, TImagesSelection& range) { range = TImagesSelection{}; }

void TCommands::InsertBlendFrames(const TBlendList&) {}

void TCommands::SetDelay(const std::vector<TFrame*>&) {}

void TCommands::SetHotSpot(const std::vector<TFrame*>&) {}
