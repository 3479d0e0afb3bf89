/*
 * Translates a widget's area into the rows of its window's backing image and has the memory of
 * those rows mapped ahead of the paint.
 */
#include "platform/qt/backing_store_pages.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/prefault.h"

void MapBackingStoreRows(QWidget* widget, const QRect& area) {
  if (!widget || area.isEmpty()) return;
  QWidget* window = widget->window();
  QBackingStore* store = window ? window->backingStore() : nullptr;
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  // The cast below holds only for a device that is a QImage.
  if (!device || device->devType() != QInternal::Image) return;
  const auto* image = static_cast<const QImage*>(device);
  if (image->isNull()) return;
  const qreal ratio = image->devicePixelRatio();
  const int top = widget->mapTo(window, area.topLeft()).y();
  // Rounded outwards so that partly covered rows count: top 3 and height 4 at ratio 1.5 give 4.5
  // and 10.5, thus rows 4 to 10.
  const int from = std::clamp(int(std::floor(top * ratio)), 0, image->height());
  const int to = std::clamp(int(std::ceil((top + area.height()) * ratio)), from, image->height());
  if (to == from) return;
  // constBits: the store's image must not be detached by asking for its bits.
  const auto rowBytes = size_t(image->bytesPerLine());
  auto* bits = const_cast<uchar*>(image->constBits());
  PrefaultUnmappedForWriting(bits + size_t(from) * rowBytes, size_t(to - from) * rowBytes);
}
