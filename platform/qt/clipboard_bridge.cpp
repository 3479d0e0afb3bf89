#include "platform/clipboard_bridge.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QObject>
#include <cstring>

#include "platform/paths.h"
#include "platform/window_api.h"

namespace {

constexpr TClipboardFormat FirstRegistered = 0xC000;
constexpr const char* BmpMime = "image/bmp";
constexpr const char* PngMime = "image/png";
constexpr const char* OwnMimePrefix = "application/x-pictavo-";

std::vector<std::string>& RegisteredNames() {
  static std::vector<std::string> names;
  return names;
}

// Letters and digits stay (lower case, as names are case-blind); every other
// byte becomes "_" and two hex digits, so that different names never share a type.
std::string EscapedName(const std::string& name) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      out += static_cast<char>(c);
    else if (c >= 'A' && c <= 'Z')
      out += static_cast<char>(c - 'A' + 'a');
    else {
      out += '_';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

uint32_t ReadU32(const std::vector<uint8_t>& d, size_t at) {
  if (at + 4 > d.size()) return 0;
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}
uint16_t ReadU16(const std::vector<uint8_t>& d, size_t at) {
  if (at + 2 > d.size()) return 0;
  return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

// Where the pixels of a packed DIB start: header, masks and colour table.
// Damaged headers give a value within the data.
uint64_t PixelOffset(const std::vector<uint8_t>& dib) {
  uint32_t headerSize = ReadU32(dib, 0);
  uint64_t offset = headerSize;
  if (headerSize == 12) {
    uint16_t bits = ReadU16(dib, 10);
    if (bits <= 8) offset += 3ull << bits;
  } else if (headerSize >= 40) {
    uint16_t bits = ReadU16(dib, 14);
    uint32_t compression = ReadU32(dib, 16);
    uint32_t used = ReadU32(dib, 32);
    if (headerSize == 40 && compression == 3) offset += 12;
    if (headerSize == 40 && compression == 6) offset += 16;
    uint64_t colours = used ? used : (bits <= 8 ? 1u << bits : 0);
    offset += colours * 4;
  }
  return offset > dib.size() ? dib.size() : offset;
}

QByteArray DibToBmpFile(const std::vector<uint8_t>& dib) {
  uint64_t total = 14 + dib.size();
  uint64_t bits = 14 + PixelOffset(dib);
  QByteArray out(14, '\0');
  auto put32 = [&](int at, uint64_t v) {
    uint32_t x = v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((x >> (8 * i)) & 0xFF);
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, total);
  put32(10, bits);
  out.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
  return out;
}

void BmpFileToDib(const QByteArray& file, std::vector<uint8_t>& dib) {
  qsizetype skip = (file.size() >= 14 && file[0] == 'B' && file[1] == 'M') ? 14 : 0;
  dib.assign(reinterpret_cast<const uint8_t*>(file.constData()) + skip,
             reinterpret_cast<const uint8_t*>(file.constData()) + file.size());
}

// Another program's picture as a packed 32-bit DIB of the program's own kind:
// a 40-byte header, rows bottom-up, bytes blue, green, red and 255 - alpha
// (so that the zero fourth byte most writers leave reads as opaque). False,
// before anything is converted, for a picture larger than a picture can be.
constexpr int32_t LargestPicture = 16384;
bool ImageToDib(const QImage& source, std::vector<uint8_t>& dib) {
  if (source.width() > LargestPicture || source.height() > LargestPicture) return false;
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int32_t w = image.width(), h = image.height();
  dib.assign(40 + size_t(w) * size_t(h) * 4, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, uint32_t(w));
  put32(8, uint32_t(h));
  dib[12] = 1;
  dib[14] = 32;
  put32(20, uint32_t(size_t(w) * size_t(h) * 4));
  uint8_t* out = dib.data() + 40;
  for (int32_t y = h - 1; y >= 0; --y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int32_t x = 0; x < w; ++x, out += 4) {
      out[0] = uint8_t(qBlue(row[x]));
      out[1] = uint8_t(qGreen(row[x]));
      out[2] = uint8_t(qRed(row[x]));
      out[3] = uint8_t(255 - qAlpha(row[x]));
    }
  }
  return true;
}

QClipboard* SystemClipboard() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return QGuiApplication::clipboard();
}

// The listener state: our own writes are not reported as others' changes.
struct TListener {
  HWND Window = 0;
  bool Writing = false;
  bool Connected = false;
};
TListener& Listener() {
  static TListener listener;
  return listener;
}

void ConnectListener() {
  TListener& l = Listener();
  QClipboard* clipboard = SystemClipboard();
  if (l.Connected || !clipboard) return;
  l.Connected = true;
  QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] {
    TListener& state = Listener();
    if (!state.Writing && state.Window) SendMessage(state.Window, WM_CLIPBOARDUPDATE, 0, 0);
  });
  auto* app = static_cast<QGuiApplication*>(QCoreApplication::instance());
  QObject::connect(app, &QGuiApplication::applicationStateChanged, clipboard, [](Qt::ApplicationState s) {
    TListener& state = Listener();
    if (s == Qt::ApplicationActive && state.Window) SendMessage(state.Window, WM_ACTIVATEAPP, 1, 0);
  });
}

}  // namespace

TClipboardFormat RegisterClipboardFormat(const std::string& name) {
  if (name.empty()) return 0;
  std::vector<std::string>& names = RegisteredNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (SameTextAscii(names[i], name)) return FirstRegistered + static_cast<TClipboardFormat>(i);
  if (names.size() >= 0x3FFF) return 0;
  names.push_back(name);
  return FirstRegistered + static_cast<TClipboardFormat>(names.size() - 1);
}

std::string GetClipboardFormatName(TClipboardFormat format) {
  const std::vector<std::string>& names = RegisteredNames();
  if (format < FirstRegistered || format - FirstRegistered >= names.size()) return "";
  return names[format - FirstRegistered];
}

std::string ClipboardFormatMimeType(TClipboardFormat format) {
  switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
      return "text/plain;charset=utf-8";
    case ClipboardDIBFormat:
      return BmpMime;
    case ClipboardPNGFormat:
      return PngMime;
    case CF_ENHMETAFILE:
      return "image/x-emf";
    case CF_METAFILEPICT:
      return "image/x-wmf";
    default:
      break;
  }
  std::string name = GetClipboardFormatName(format);
  return name.empty() ? std::string() : OwnMimePrefix + EscapedName(name);
}

bool ClipboardAvailable() { return SystemClipboard() != nullptr; }

bool ClipboardHasFormat(TClipboardFormat format) {
  QClipboard* clipboard = SystemClipboard();
  std::string mime = ClipboardFormatMimeType(format);
  if (!clipboard || mime.empty()) return false;
  const QMimeData* data = clipboard->mimeData();
  if (!data) return false;
  if (data->hasFormat(QString::fromStdString(mime))) return true;
  return format == ClipboardDIBFormat && (data->hasImage() || data->hasFormat(PngMime));
}

bool ReadClipboardFormat(TClipboardFormat format, std::vector<uint8_t>& out) {
  out.clear();
  QClipboard* clipboard = SystemClipboard();
  std::string mime = ClipboardFormatMimeType(format);
  if (!clipboard || mime.empty()) return false;
  const QMimeData* data = clipboard->mimeData();
  if (!data) return false;
  QString type = QString::fromStdString(mime);
  if (format == ClipboardDIBFormat) {
    if (data->hasFormat(type)) {
      BmpFileToDib(data->data(type), out);
      return true;
    }
    // Another program's picture in some other form: hand it on as a DIB.
    QImage image;
    if (data->hasFormat(PngMime)) {
      // The size from the header first: nothing larger than a picture is decoded.
      QByteArray png = data->data(PngMime);
      QBuffer buffer(&png);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer, "PNG");
      const QSize size = reader.size();
      if (size.width() > LargestPicture || size.height() > LargestPicture) return false;
      image = reader.read();
    }
    if (image.isNull() && data->hasImage()) image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return false;
    return ImageToDib(image, out);
  }
  if (!data->hasFormat(type)) return false;
  QByteArray bytes = data->data(type);
  out.assign(reinterpret_cast<const uint8_t*>(bytes.constData()),
             reinterpret_cast<const uint8_t*>(bytes.constData()) + bytes.size());
  return true;
}

TClipboardContent ReadClipboardContent() {
  TClipboardContent content;
  QClipboard* clipboard = SystemClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data) return content;
  std::vector<TClipboardFormat> formats = {CF_TEXT, ClipboardDIBFormat, ClipboardPNGFormat, CF_METAFILEPICT,
                                           CF_ENHMETAFILE};
  for (size_t i = 0; i < RegisteredNames().size(); ++i)
    formats.push_back(FirstRegistered + static_cast<TClipboardFormat>(i));
  for (TClipboardFormat f : formats) {
    std::vector<uint8_t> bytes;
    if (data->hasFormat(QString::fromStdString(ClipboardFormatMimeType(f))) && ReadClipboardFormat(f, bytes))
      content.emplace_back(f, std::move(bytes));
  }
  return content;
}

bool WriteClipboard(const TClipboardContent& content) {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) return false;
  ConnectListener();
  auto* data = new QMimeData;
  for (const auto& [format, bytes] : content) {
    std::string mime = ClipboardFormatMimeType(format);
    if (mime.empty()) {
      delete data;
      return false;
    }
    QByteArray payload =
        format == ClipboardDIBFormat
            ? DibToBmpFile(bytes)
            : QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    data->setData(QString::fromStdString(mime), payload);
  }
  TListener& l = Listener();
  l.Writing = true;
  if (content.empty()) {
    delete data;
    clipboard->clear();
  } else {
    clipboard->setMimeData(data);
  }
  l.Writing = false;
  return true;
}

std::string ReadClipboardText() {
  QClipboard* clipboard = SystemClipboard();
  return clipboard ? clipboard->text().toStdString() : std::string();
}

void WriteClipboardText(const std::string& text) {
  if (QClipboard* clipboard = SystemClipboard()) clipboard->setText(QString::fromStdString(text));
}

void SetClipboardListener(HWND window) {
  Listener().Window = window;
  if (window) ConnectListener();
}
