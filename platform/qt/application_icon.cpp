#include "platform/application_icon.h"

#include <QApplication>
#include <QIcon>
#include <QString>

bool SetApplicationIconFile(const std::string& path) {
  if (!QCoreApplication::instance() || path.empty()) return false;
  QIcon icon(QString::fromStdString(path));
  if (icon.isNull() || icon.availableSizes().isEmpty()) return false;
  QApplication::setWindowIcon(icon);
  return true;
}
