#include "platform/printing.h"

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

}  // namespace

bool PrinterAvailable() { return !QPrinterInfo::availablePrinters().isEmpty(); }

bool PrintPictures(const std::vector<TPrintPicture>& pictures, const std::string& title,
                   const std::string& pdfFileName) {
  bool any = false;
  for (const TPrintPicture& p : pictures) any = any || Valid(p);
  if (!any) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(title));
  printer.setFullPage(false);
  if (!pdfFileName.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfFileName));
  } else {
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  bool first = true;
  for (const TPrintPicture& picture : pictures) {
    if (!Valid(picture)) continue;
    if (!first && !printer.newPage()) {
      painter.end();
      return false;
    }
    first = false;
    const QImage image = ToImage(picture);
    const QRectF target = FittedRect(painter.viewport(), picture.Width, picture.Height);
    // Small pictures are enlarged pixel by pixel; larger ones are smoothed down.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.width() < picture.Width);
    painter.drawImage(target, image);
  }
  return painter.end();
}
