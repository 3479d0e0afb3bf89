#pragma once
// Printing pictures: one picture a page, scaled to fit the page's printable
// area with its proportions kept, and centred. Either to the printer the user
// picks in the print dialog, or to a PDF file when no printer is wanted.
#include <cstdint>
#include <string>
#include <vector>

// A picture to print: 32-bit rows bottom-up, bytes blue, green, red and alpha
// (straight); the bits stay the caller's.
struct TPrintPicture {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
};

// True when the system knows at least one printer.
bool PrinterAvailable();
// Prints Pictures under the job name Title: into the PDF file PdfFileName, or
// with '' to the printer chosen in the print dialog. False when the dialog
// was cancelled, nothing was given or the output could not be made.
bool PrintPictures(const std::vector<TPrintPicture>& pictures, const std::string& title,
                   const std::string& pdfFileName);
