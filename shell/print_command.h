#pragma once
// "File|Print": the frames the command acts on, one a page, fitted and
// centred, each over its paper colour. The print dialog chooses a printer or
// a PDF file (the only choice without a printer); a message says where the
// pages went.
class TCommand;

void PrintSelectedFrames(TCommand* command);
// Enabled while the documents are at rest and the command has frames to print.
void PrintUpdate(TCommand* command);
