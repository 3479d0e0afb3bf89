#include "platform/clipboard_bridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "platform/paths.h"
#include "platform/qt/xcb_connection.h"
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

// A BMP file as a packed DIB: the file header goes, and so does any gap the
// header's pixel offset leaves between the colour table and the pixels. A
// header that makes no sense is left for the picture reader to refuse; a
// block without "BM" is taken as the packed DIB some programs put there.
void BmpFileToDib(const QByteArray& file, std::vector<uint8_t>& dib) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.constData());
  const size_t size = size_t(file.size());
  if (size < 14 || bytes[0] != 'B' || bytes[1] != 'M') {
    dib.assign(bytes, bytes + size);
    return;
  }
  dib.assign(bytes + 14, bytes + size);
  const uint64_t pixelsAt =
      uint64_t(bytes[10]) | uint64_t(bytes[11]) << 8 | uint64_t(bytes[12]) << 16 | uint64_t(bytes[13]) << 24;
  const uint64_t packedAt = PixelOffset(dib);
  if (pixelsAt > 14 + packedAt && pixelsAt <= size)
    dib.erase(dib.begin() + ptrdiff_t(packedAt), dib.begin() + ptrdiff_t(pixelsAt - 14));
}

// What this program puts on the clipboard: the formats' bytes are kept as
// given, shared and never copied until another program asks for them. Our
// own reads take them from here (OwnBytes), so a copy and a paste within the
// program copy the data once. Device-independent bitmaps, which the platform
// stores as BMP files, are ordinary Qt data.
class TOwnMimeData : public QMimeData {
 public:
  void Keep(const std::string& mime, const TClipboardBytes& bytes) {
    Kept.emplace_back(QString::fromStdString(mime), bytes);
  }
  const TClipboardBytes* Find(const QString& mime) const {
    for (const auto& [type, bytes] : Kept)
      if (type == mime) return &bytes;
    return nullptr;
  }
  QStringList formats() const override {
    QStringList list = QMimeData::formats();
    for (const auto& kept : Kept) list.append(kept.first);
    return list;
  }
  bool hasFormat(const QString& mime) const override { return Find(mime) || QMimeData::hasFormat(mime); }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType type) const override {
    if (const TClipboardBytes* bytes = Find(mime))
      return QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
    return QMimeData::retrieveData(mime, type);
  }

 private:
  std::vector<std::pair<QString, TClipboardBytes>> Kept;
};

// The bytes of a format this program put on the clipboard; nullptr for
// anything else.
const TClipboardBytes* OwnBytes(const QMimeData* data, const QString& mime) {
  const auto* own = dynamic_cast<const TOwnMimeData*>(data);
  return own ? own->Find(mime) : nullptr;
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

// Which formats are on the clipboard, each asked once and kept until the
// program returns to its event loop or the clipboard changes: on X every
// question costs round trips to the server, and one pass over the commands
// asks many.
struct TFormatCache {
  bool Connected = false;
  bool ForgetPosted = false;
  std::optional<bool> Unheld;  // nobody holds the clipboard
  std::map<std::string, bool> Answers;
};
TFormatCache& FormatCache() {
  static TFormatCache cache;
  return cache;
}

void ForgetFormats() {
  TFormatCache& cache = FormatCache();
  cache.Answers.clear();
  cache.Unheld.reset();
  cache.ForgetPosted = false;
}

// True when no program holds the clipboard (so nothing is on it), as at a
// start-up: one round trip to the X server. Qt's clipboard data would answer
// that too, but its first answer loads every picture plugin Qt has (it lists
// the picture types it could convert to), which costs a start-up some 4 ms.
// False where Qt speaks no X, and when this program holds the clipboard.
bool NobodyHoldsClipboard(QClipboard* clipboard) {
#if QT_CONFIG(xcb)
  if (clipboard->ownsClipboard()) return false;
  xcb_connection_t* connection = XcbConnection();
  if (!connection) return false;
  static xcb_connection_t* atomConnection = nullptr;
  static xcb_atom_t clipboardAtom = XCB_ATOM_NONE;
  if (atomConnection != connection) {
    clipboardAtom = XcbAtom(connection, "CLIPBOARD");
    atomConnection = connection;
  }
  if (clipboardAtom == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboardAtom), nullptr);
  if (!reply) return false;
  const bool unheld = reply->owner == XCB_NONE;
  std::free(reply);
  return unheld;
#else
  (void)clipboard;
  return false;
#endif
}

bool HasMimeType(QClipboard* clipboard, const std::string& mime) {
  TFormatCache& cache = FormatCache();
  if (!cache.Connected) {
    cache.Connected = true;
    QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, &ForgetFormats);
    QObject::connect(clipboard, &QObject::destroyed, [] {
      ForgetFormats();
      FormatCache().Connected = false;
    });
  }
  if (auto known = cache.Answers.find(mime); known != cache.Answers.end()) return known->second;
  if (!cache.Unheld) cache.Unheld = NobodyHoldsClipboard(clipboard);
  const QMimeData* data = *cache.Unheld ? nullptr : clipboard->mimeData();
  const bool has = data && data->hasFormat(QString::fromStdString(mime));
  cache.Answers.emplace(mime, has);
  if (!cache.ForgetPosted) {
    cache.ForgetPosted = true;
    QMetaObject::invokeMethod(clipboard, &ForgetFormats, Qt::QueuedConnection);
  }
  return has;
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
  return HasMimeType(clipboard, mime);
}

bool ReadClipboardFormatInto(TClipboardFormat format, const std::function<uint8_t*(size_t)>& place) {
  QClipboard* clipboard = SystemClipboard();
  std::string mime = ClipboardFormatMimeType(format);
  if (!clipboard || mime.empty()) return false;
  const QMimeData* data = clipboard->mimeData();
  if (!data) return false;
  QString type = QString::fromStdString(mime);
  if (!data->hasFormat(type)) return false;
  // Other programs' pictures are handed on as their bytes, for the program's
  // own readers to decode.
  if (format == ClipboardDIBFormat) {
    std::vector<uint8_t> dib;
    BmpFileToDib(data->data(type), dib);
    uint8_t* at = place(dib.size());
    if (!at) return false;
    if (!dib.empty()) std::memcpy(at, dib.data(), dib.size());
    return true;
  }
  if (const TClipboardBytes* own = OwnBytes(data, type)) {
    uint8_t* at = place(own->size());
    if (!at) return false;
    if (!own->empty()) std::memcpy(at, own->data(), own->size());
    return true;
  }
  const QByteArray bytes = data->data(type);
  uint8_t* at = place(size_t(bytes.size()));
  if (!at) return false;
  if (!bytes.isEmpty()) std::memcpy(at, bytes.constData(), size_t(bytes.size()));
  return true;
}

bool ReadClipboardFormat(TClipboardFormat format, std::vector<uint8_t>& out) {
  out.clear();
  return ReadClipboardFormatInto(format, [&](size_t size) {
    out.resize(size);
    // A vector of no bytes may have no address; any non-null one will do.
    return out.empty() ? reinterpret_cast<uint8_t*>(&out) : out.data();
  });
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
    const QString mime = QString::fromStdString(ClipboardFormatMimeType(f));
    if (const TClipboardBytes* own = OwnBytes(data, mime)) {
      content.emplace_back(f, *own);
      continue;
    }
    // Read once, straight into the block the content then holds.
    void* block = nullptr;
    size_t size = 0;
    const bool read = data->hasFormat(mime) && ReadClipboardFormatInto(f, [&](size_t n) {
                        size = n;
                        block = std::malloc(n ? n : 1);
                        return static_cast<uint8_t*>(block);
                      });
    if (read)
      content.emplace_back(f, TClipboardBytes::Adopt(block, size));
    else
      std::free(block);
  }
  return content;
}

bool WriteClipboard(const TClipboardContent& content) {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) return false;
  ConnectListener();
  auto* data = new TOwnMimeData;
  for (const auto& [format, bytes] : content) {
    std::string mime = ClipboardFormatMimeType(format);
    if (mime.empty()) {
      delete data;
      return false;
    }
    if (format == ClipboardDIBFormat)
      data->setData(QString::fromStdString(mime), DibToBmpFile(bytes.ToVector()));
    else
      data->Keep(mime, bytes);
  }
  ForgetFormats();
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
  ForgetFormats();
  if (QClipboard* clipboard = SystemClipboard()) clipboard->setText(QString::fromStdString(text));
}

void SetClipboardListener(HWND window) {
  Listener().Window = window;
  if (window) ConnectListener();
}
