#include "platform/printing.h"

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The picture as a top-down image of its own (the rows are turned over).
QImage ToImage(const TPrintPicture& picture) {
  QImage image(picture.Width, picture.Height, QImage::Format_ARGB32);
  const size_t stride = size_t(picture.Width) * 4;
  for (int32_t y = 0; y < picture.Height; ++y)
    std::memcpy(image.scanLine(y), picture.Bits + size_t(picture.Height - 1 - y) * stride, stride);
  return image;
}

// The largest rectangle of the picture's proportions inside Page, centred.
QRectF FittedRect(const QRectF& page, int32_t width, int32_t height) {
  const double scale = std::min(page.width() / width, page.height() / height);
  const double w = width * scale, h = height * scale;
  return QRectF(page.left() + (page.width() - w) / 2, page.top() + (page.height() - h) / 2, w, h);
}

bool Valid(const TPrintPicture& p) { return p.Bits && p.Width > 0 && p.Height > 0; }

TPrintDialogResponder& Responder() {
  static TPrintDialogResponder responder;
  return responder;
}

TPrintChoice ChoiceOf(const QPrinter& printer) {
  TPrintChoice choice;
  choice.PrinterName = printer.printerName().toStdString();
  if (printer.outputFormat() == QPrinter::PdfFormat)
    choice.OutputFileName = printer.outputFileName().toStdString();
  if (printer.printRange() == QPrinter::PageRange)
    for (const QPageRanges::Range& range : printer.pageRanges().toRangeList())
      choice.PageRanges.emplace_back(range.from, range.to);
  choice.Copies = printer.copyCount();
  choice.Collate = printer.collateCopies();
  choice.Reverse = printer.pageOrder() == QPrinter::LastPageFirst;
  return choice;
}

// The responder's answer, as the dialog would leave it in the printer.
void ApplyChoice(const TPrintChoice& choice, QPrinter& printer) {
  if (!choice.OutputFileName.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(choice.OutputFileName));
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(QString::fromStdString(choice.PrinterName));
  }
  QPageRanges ranges;
  for (const auto& [first, last] : choice.PageRanges)
    if (first >= 1 && last >= first) ranges.addRange(first, last);
  printer.setPageRanges(ranges);
  printer.setPrintRange(ranges.isEmpty() ? QPrinter::AllPages : QPrinter::PageRange);
  printer.setCopyCount(std::max(choice.Copies, 1));
  printer.setCollateCopies(choice.Collate);
  printer.setPageOrder(choice.Reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
}

// The dialog, or the responder in its place, for a job of PageCount pages;
// false for Cancel.
bool AskWhere(QPrinter& printer, int32_t pageCount) {
  if (Responder()) {
    TPrintChoice choice = ChoiceOf(printer);
    if (!Responder()(choice)) return false;
    ApplyChoice(choice, printer);
    return true;
  }
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  // The page range offered runs over the job's own pages.
  dialog.setMinMax(1, pageCount);
  printer.setFromTo(1, pageCount);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

bool PrinterAvailable() { return !QPrinterInfo::availablePrinters().isEmpty(); }

TPrintDialogResponder SetPrintDialogResponder(TPrintDialogResponder responder) {
  TPrintDialogResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

TPrintResult PrintPictures(const std::vector<TPrintPicture>& pictures, const std::string& title,
                           TPrintChoice& choice) {
  std::vector<TPrintPicture> valid;
  std::copy_if(pictures.begin(), pictures.end(), std::back_inserter(valid), Valid);
  return PrintPictures(
      int32_t(valid.size()), [&] { return valid; }, title, choice);
}

TPrintResult PrintPictures(int32_t pageCount, const TPrintPages& pages, const std::string& title,
                           TPrintChoice& choice) {
  if (pageCount <= 0 || !pages) return TPrintResult::Failed;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(title));
  printer.setFullPage(false);
  // Without a printer the dialog starts at the PDF file; with one, at the
  // system's default printer, and the file is offered when chosen.
  if (!choice.OutputFileName.empty() && !PrinterAvailable()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(choice.OutputFileName));
  }
  if (!AskWhere(printer, pageCount)) return TPrintResult::Cancelled;
  choice = ChoiceOf(printer);
  const std::vector<TPrintPicture> pictures = pages();
  if (int32_t(pictures.size()) != pageCount || !std::all_of(pictures.begin(), pictures.end(), Valid))
    return TPrintResult::Failed;
  // The print system sees to ranges and page order never, to copies only
  // where it says so.
  const std::vector<int32_t> order = PrintedPageOrder(pageCount, choice, printer.supportsMultipleCopies());
  if (order.empty()) return TPrintResult::Failed;
  QPainter painter;
  if (!painter.begin(&printer)) return TPrintResult::Failed;
  // Pixels go into a PDF file as they are, never as JPEG.
  painter.setRenderHint(QPainter::LosslessImageRendering, true);
  bool first = true;
  for (int32_t index : order) {
    const TPrintPicture& picture = pictures[size_t(index)];
    if (!first && !printer.newPage()) {
      painter.end();
      return TPrintResult::Failed;
    }
    first = false;
    const QImage image = ToImage(picture);
    const QRectF target = FittedRect(painter.viewport(), picture.Width, picture.Height);
    // Small pictures are enlarged pixel by pixel; larger ones are smoothed down.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.width() < picture.Width);
    painter.drawImage(target, image);
  }
  return painter.end() ? TPrintResult::Printed : TPrintResult::Failed;
}
