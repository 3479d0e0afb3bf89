#include "platform/printing.h"

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstring>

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
  return choice;
}

// The dialog, or the responder in its place; false for Cancel.
bool AskWhere(QPrinter& printer) {
  if (Responder()) {
    TPrintChoice choice = ChoiceOf(printer);
    if (!Responder()(choice)) return false;
    if (!choice.OutputFileName.empty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(choice.OutputFileName));
    } else {
      printer.setOutputFormat(QPrinter::NativeFormat);
      printer.setPrinterName(QString::fromStdString(choice.PrinterName));
    }
    return true;
  }
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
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
  bool any = false;
  for (const TPrintPicture& p : pictures) any = any || Valid(p);
  if (!any) return TPrintResult::Failed;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(title));
  printer.setFullPage(false);
  // Without a printer the dialog starts at the PDF file; with one, at the
  // system's default printer, and the file is offered when chosen.
  if (!choice.OutputFileName.empty() && !PrinterAvailable()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(choice.OutputFileName));
  }
  if (!AskWhere(printer)) return TPrintResult::Cancelled;
  choice = ChoiceOf(printer);
  QPainter painter;
  if (!painter.begin(&printer)) return TPrintResult::Failed;
  // Pixels go into a PDF file as they are, never as JPEG.
  painter.setRenderHint(QPainter::LosslessImageRendering, true);
  bool first = true;
  for (const TPrintPicture& picture : pictures) {
    if (!Valid(picture)) continue;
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
