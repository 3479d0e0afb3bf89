#include "platform/application_icon.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace {

// Every picture of the file, read by the reader its name's extension names.
// A reader left to find its own (as QIcon's file constructor leaves it) asks
// every picture plugin Qt has whether it reads the file, loading each one:
// some 3 ms of a start-up.
QIcon IconByExtension(const QString& path) {
  QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
  reader.setAutoDetectImageFormat(false);
  QIcon icon;
  const int count = reader.imageCount();
  for (int i = 0; i < (count > 0 ? count : 1); ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    QImage image;
    if (!reader.read(&image)) break;
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace

bool SetApplicationIconFile(const std::string& path) {
  if (!QCoreApplication::instance() || path.empty()) return false;
  const QString file = QString::fromStdString(path);
  QIcon icon = IconByExtension(file);
  // A file whose extension says another kind than it holds.
  if (icon.isNull()) icon = QIcon(file);
  if (icon.isNull() || icon.availableSizes().isEmpty()) return false;
  QApplication::setWindowIcon(icon);
  return true;
}
