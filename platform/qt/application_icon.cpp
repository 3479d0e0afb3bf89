#include "platform/application_icon.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Every picture of the file, read by the reader its name's extension names.
// A reader left to find its own (as QIcon's file constructor leaves it) asks
// every picture plugin Qt has whether it reads the file, loading each one:
// some 3 ms of a start-up.
std::vector<QImage> ReadByExtension(const QString& path) {
  QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
  reader.setAutoDetectImageFormat(false);
  std::vector<QImage> images;
  const int count = reader.imageCount();
  for (int i = 0; i < (count > 0 ? count : 1); ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    QImage image;
    if (!reader.read(&image)) break;
    images.push_back(std::move(image));
  }
  return images;
}

// The pictures of one icon file read ahead on a thread of its own (pixmaps
// are made on the GUI thread only).
struct TIconReading {
  std::string Path;  // empty: none under way or kept
  std::vector<QImage> Images;
  std::thread Thread;
  void Join() {
    if (Thread.joinable()) Thread.join();
  }
  ~TIconReading() { Join(); }
} g_reading;

}  // namespace

void StartReadingApplicationIcon(const std::string& path) {
  if (path.empty() || !QCoreApplication::instance() || !g_reading.Path.empty()) return;
  g_reading.Path = path;
  try {
    g_reading.Thread =
        std::thread([] { g_reading.Images = ReadByExtension(QString::fromStdString(g_reading.Path)); });
  } catch (const std::system_error&) {
    g_reading.Path.clear();
  }
}

void FinishReadingApplicationIcon() {
  g_reading.Join();
  g_reading.Path.clear();
  g_reading.Images.clear();
}

bool SetApplicationIconFile(const std::string& path) {
  if (!QCoreApplication::instance() || path.empty()) return false;
  const QString file = QString::fromStdString(path);
  std::vector<QImage> images;
  g_reading.Join();
  if (!g_reading.Path.empty() && g_reading.Path == path)
    images = std::move(g_reading.Images);
  else
    images = ReadByExtension(file);
  FinishReadingApplicationIcon();
  QIcon icon;
  for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
  // A file whose extension says another kind than it holds.
  if (icon.isNull()) icon = QIcon(file);
  if (icon.isNull() || icon.availableSizes().isEmpty()) return false;
  QApplication::setWindowIcon(icon);
  return true;
}
