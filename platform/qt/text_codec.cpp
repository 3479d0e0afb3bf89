/*
 * Converts text between UTF-8 and UTF-32 by way of QString, and classifies characters by Qt's
 * Unicode data.
 */
#include "platform/text_codec.h"

#include <QChar>
#include <QString>

std::u32string Utf8ToUtf32(const std::string& text) { return QString::fromStdString(text).toStdU32String(); }

std::string Utf32ToUtf8(const std::u32string& text) { return QString::fromStdU32String(text).toStdString(); }

bool IsLetterOrDigit(char32_t ch) { return QChar::isLetterOrNumber(ch); }
