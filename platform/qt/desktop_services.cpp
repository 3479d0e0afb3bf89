/*
 * Opens an existing file with the desktop's associated program through Qt, or hands its fully
 * encoded file URL to the replacement opener once one is set; an empty path, a folder or a missing
 * file gives false.
 */
#include "platform/desktop_services.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
TDesktopOpener& Opener() {
  static TDesktopOpener opener;
  return opener;
}
}  // namespace

bool OpenFileWithDesktop(const std::string& path) {
  QFileInfo info(QString::fromStdString(path));
  if (path.empty() || !info.isFile()) return false;
  QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
  if (Opener()) return Opener()(url.toString(QUrl::FullyEncoded).toStdString());
  return QDesktopServices::openUrl(url);
}

void SetDesktopOpener(TDesktopOpener opener) { Opener() = std::move(opener); }
