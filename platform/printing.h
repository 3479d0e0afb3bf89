#pragma once
// Printing pictures: one picture a page, scaled to fit the page's printable
// area with its proportions kept, and centred. The toolkit's print dialog
// chooses where: one of the system's printers, or a PDF file (where it starts
// when the system has no printer); its page set-up goes with the job.
// Pictures go into a PDF file losslessly, pixel for pixel.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A picture to print: 32-bit rows bottom-up, bytes blue, green, red and alpha
// (straight); the bits stay the caller's.
struct TPrintPicture {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
};

// Where a job goes: a PDF file when OutputFileName is set, else the printer
// named PrinterName; and which pages, how often and in which order, as the
// print dialog's copies page sets them.
struct TPrintChoice {
  std::string PrinterName;
  std::string OutputFileName;
  // Page numbers from 1, each range first to last; none: every page.
  std::vector<std::pair<int32_t, int32_t>> PageRanges;
  int32_t Copies = 1;
  bool Collate = true;   // whole copies one after the other, not each page N times
  bool Reverse = false;  // last page first
};

// The pages of a job of PageCount pages in the order they go out, by their
// index from 0: those the ranges hold, the copies made here unless the
// printer makes them itself.
std::vector<int32_t> PrintedPageOrder(int32_t pageCount, const TPrintChoice& choice, bool printerMakesCopies);

enum class TPrintResult { Printed, Cancelled, Failed };

// True when the system knows at least one printer.
bool PrinterAvailable();
// Prints Pictures under the job name Title where the print dialog says.
// Choice comes in with the PDF file to offer (OutputFileName) and goes out
// with what was chosen. Failed also when nothing was given to print.
TPrintResult PrintPictures(const std::vector<TPrintPicture>& pictures, const std::string& title,
                           TPrintChoice& choice);
// The pictures of a job, made once the print dialog has let it through; the
// bits stay the caller's until PrintPictures returns.
using TPrintPages = std::function<std::vector<TPrintPicture>()>;
// As above, for a job of PageCount pages that Pages makes only after the
// dialog, so that a job called off makes nothing. Failed when Pages gives
// another number of pictures or one without pixels.
TPrintResult PrintPictures(int32_t pageCount, const TPrintPages& pages, const std::string& title,
                           TPrintChoice& choice);

// Answers the print dialog in place of the user (headless runs and tests):
// given what the dialog would start with, true to print to what Choice then
// names, false for Cancel. Returns the previous responder; empty restores
// the dialog.
using TPrintDialogResponder = std::function<bool(TPrintChoice& choice)>;
TPrintDialogResponder SetPrintDialogResponder(TPrintDialogResponder responder);
