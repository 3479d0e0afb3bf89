#pragma once
// The text commands, installed by the shape family (shape_text_commands.cpp).
class TCommands;

// "Shape|Text", "Shape|Text|Write" and the font and alignment commands
// (text_commands.cpp).
void InstallTextRoutines(TCommands& set);
