// Mapping a backing store's rows before a paint leaves the store as it was:
// the same image, not detached, with the same pixels, for a child widget
// inside the window and for areas reaching past the store's edges.
#include "platform/qt/backing_store_pages.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

namespace {

TEST(BackingStorePagesTest, TheStoreKeepsItsImageAndPixels) {
  QWidget window;
  window.resize(120, 90);
  QWidget child(&window);
  child.setGeometry(10, 50, 60, 30);
  window.show();
  window.repaint();
  QCoreApplication::processEvents();
  QBackingStore* store = window.backingStore();
  ASSERT_NE(store, nullptr);
  QPaintDevice* device = store->paintDevice();
  if (!device || device->devType() != QInternal::Image) GTEST_SKIP() << "the store is not an image here";
  auto* image = static_cast<QImage*>(device);
  ASSERT_FALSE(image->isNull());
  for (int y = 0; y < image->height(); ++y)
    for (int x = 0; x < image->width(); ++x) image->setPixel(x, y, qRgb(x * 2, y * 3, (x ^ y) & 0xFF));
  const QImage before = *image;  // shares the pixels, so that asking for writable bits would detach
  const uchar* bits = image->constBits();
  for (QWidget* widget : {&window, &child})
    for (const QRect area : {QRect(0, 0, 60, 30), QRect(-20, -40, 500, 400), QRect(5, 25, 1, 1), QRect()}) {
      MapBackingStoreRows(widget, area);
      EXPECT_EQ(store->paintDevice(), device);
      EXPECT_EQ(image->constBits(), bits);
      EXPECT_EQ(*image, before) << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
    }
  MapBackingStoreRows(nullptr, QRect(0, 0, 10, 10));
}

}  // namespace
