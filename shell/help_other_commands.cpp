#include "shell/command_families.h"
#include "shell/commands.h"

void InstallHelpOtherRoutines(TCommands&) {}
