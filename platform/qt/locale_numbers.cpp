/*
 * Finds the decimal separator of the user's locale from the first non-empty of three environment
 * variables.
 */
#include "platform/locale_numbers.h"

#include <QLocale>
#include <QString>
#include <cstdlib>
#include <string>

char SystemDecimalSeparator() {
  std::string name;
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      name = value;
      break;
    }
  }
  // "de_DE.UTF-8@euro": the language and territory are what matter.
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return '.';
  const QString point = QLocale(QString::fromStdString(name)).decimalPoint();
  // Only one printable ASCII character fits the result; a separator that is anything else gives 0.
  if (point.size() != 1 || point[0].unicode() < 0x21 || point[0].unicode() > 0x7E) return 0;
  return static_cast<char>(point[0].unicode());
}
