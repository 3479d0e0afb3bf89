#pragma once
// "File|Print": the frames the command acts on, one a page, fitted and
// centred, each over its paper colour. With a printer installed the print
// dialog chooses where; without one they go into a PDF file chosen in a save
// dialog.
class TCommand;

void PrintSelectedFrames(TCommand* command);
// Enabled while the documents are at rest and the command has frames to print.
void PrintUpdate(TCommand* command);
