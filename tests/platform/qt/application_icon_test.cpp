// The program's icon is read from its file with every picture in it, as
// Qt's own icon from the file has them.
#include "platform/application_icon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QImageWriter>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/test_folders.h"

namespace {

QImage Pattern(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) image.setPixel(x, y, qRgba(x * 7, y * 5, x ^ y, (x + y) % 256));
  return image;
}

bool PicturePluginsLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("imageformats") != std::string::npos) return true;
  return false;
}

// Qt's picture plugins would all be loaded to ask which of them reads the file.
TEST(ApplicationIconTest, ANamedPNGLoadsNoPicturePlugin) {
  if (PicturePluginsLoaded()) GTEST_SKIP() << "an earlier test loaded the plugins";
  EXPECT_TRUE(SetApplicationIconFile(std::string(TestSourceDir()) + "/resources/Images/FontTrueType.png"));
  EXPECT_FALSE(PicturePluginsLoaded());
}

TEST(ApplicationIconTest, SameSizesAndPixelsAsQtsOwnIcon) {
  const auto folder = std::filesystem::temp_directory_path() / ("pictavo_icon_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const QString png = QString::fromStdString((folder / "icon.png").string());
  ASSERT_TRUE(Pattern(64).save(png, "PNG"));
  // A file that says PNG and holds a BMP still gives its picture.
  const QString misnamed = QString::fromStdString((folder / "other.png").string());
  ASSERT_TRUE(Pattern(16).save(misnamed, "BMP"));
  // Read on use, read ahead, and read ahead for another file than the one set.
  for (const char* ahead : {"", "same", "other"})
    for (const QString& file : {png, misnamed}) {
      const std::string note = file.toStdString() + " ahead: " + ahead;
      if (ahead == std::string("same")) StartReadingApplicationIcon(file.toStdString());
      if (ahead == std::string("other"))
        StartReadingApplicationIcon((file == png ? misnamed : png).toStdString());
      ASSERT_TRUE(SetApplicationIconFile(file.toStdString())) << note;
      const QIcon expected(file), made = QApplication::windowIcon();
      ASSERT_EQ(made.availableSizes(), expected.availableSizes()) << note;
      for (const QSize& size : expected.availableSizes())
        EXPECT_EQ(made.pixmap(size).toImage(), expected.pixmap(size).toImage()) << note;
    }
  EXPECT_FALSE(SetApplicationIconFile((folder / "missing.png").string()));
  std::filesystem::remove_all(folder);
}

}  // namespace
