/*
 * Parses and formats numbers, expands environment variables, and compares, upper-cases and matches
 * text. The number parsers share one prefix scanner that reports bad input merely as missing
 * digits, which callers turn into their default or false; text after the number is ignored.
 * Number-aware comparison and matching first split text into tokens, then compare numbers by value
 * and other text by code points or bytes. DecimalSeparator is shared state:
 * InitializeDecimalSeparator sets it, and both float parsing and float formatting read it.
 */
#include "foundation/text_conversion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/lookup_tables.h"
#include "platform/locale_numbers.h"
#include "platform/system.h"

char DecimalSeparator = '.';

void InitializeDecimalSeparator() {
  const char separator = SystemDecimalSeparator();
  DecimalSeparator = separator ? separator : '.';
}

namespace {

// Accumulation stops at this limit, so a value stays far below 2^63 and converts to int64_t
// without loss, while still lying outside the 32-bit ranges it gets clamped to.
constexpr uint64_t kDigitLimit = uint64_t(1) << 32;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Reads characters one by one; past the end counts as character 0.
struct TScanner {
  std::string_view Text;
  size_t Pos = 0;
  // Character 0 is neither blank, sign nor digit, so the scanning loops stop at the end without a
  // length test of their own.
  char Peek() const { return Pos < Text.size() ? Text[Pos] : '\0'; }
  void SkipBlanks() {
    while (IsBlank(Peek())) ++Pos;
  }
};

// The prefix shared by the parsers: blanks and signs, then "$" with blanks and
// hexadecimal digits, or decimal digits. Digits count while the value is below 2^32.
struct TNumberPrefix {
  bool Negative = false;
  bool Hex = false;
  bool HasDigits = false;
  uint64_t Value = 0;
};

TNumberPrefix ReadNumberPrefix(TScanner& s) {
  TNumberPrefix n;
  // Blanks and signs may mix freely, and each minus flips the sign: "- -5" reads as 5.
  for (char c = s.Peek(); IsBlank(c) || c == '+' || c == '-'; c = s.Peek()) {
    if (c == '-') n.Negative = !n.Negative;
    ++s.Pos;
  }
  if (s.Peek() == '$') {
    n.Hex = true;
    ++s.Pos;
    s.SkipBlanks();
    for (char c = s.Peek(); IsHexDigit(c); c = s.Peek()) {
      // Digits past the limit are still consumed, so the scanner ends up behind the whole number
      // and a "%" or separator there is found. In decimal, "99999999999" stops growing after ten
      // digits and clamps to the same maximum as the full value would.
      if (n.Value < kDigitLimit) n.Value = n.Value * 16 + HexDigitValues[uint8_t(c)];
      n.HasDigits = true;
      ++s.Pos;
    }
  } else {
    for (char c = s.Peek(); IsDigit(c); c = s.Peek()) {
      if (n.Value < kDigitLimit) n.Value = n.Value * 10 + uint64_t(c - '0');
      n.HasDigits = true;
      ++s.Pos;
    }
  }
  return n;
}

int64_t SignedValue(const TNumberPrefix& n) {
  return n.Negative ? -static_cast<int64_t>(n.Value) : static_cast<int64_t>(n.Value);
}

// The maximum is applied last, so it wins if min is above max.
int64_t Clamp64(int64_t v, int64_t min, int64_t max) {
  if (v < min) v = min;
  if (v > max) v = max;
  return v;
}

// A byte that is not part of a valid UTF-8 sequence stands for itself above
// the code point range, so that it is neither folded nor re-encoded.
constexpr uint32_t kStrayByte = 0x110000;

// One UTF-8 code point from Text at Pos.
uint32_t NextCodePoint(std::string_view text, size_t& pos) {
  uint8_t c = uint8_t(text[pos++]);
  if (c < 0x80) return c;
  // The lead byte tells how many continuation bytes follow; a lone continuation byte or one from
  // F8 up gives -1.
  int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  // Pos has moved past the lead byte only, so a broken sequence costs one byte and decoding
  // resumes at the next one.
  if (extra < 0 || pos + size_t(extra) > text.size()) return kStrayByte + c;
  // The mask keeps the lead byte's payload bits: for C3 A9, C3 & 1F is 3, and shifting by 6 and
  // adding 29 hex gives E9.
  uint32_t cp = c & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    uint8_t d = uint8_t(text[pos + size_t(i)]);
    if ((d & 0xC0) != 0x80) return kStrayByte + c;
    cp = (cp << 6) | (d & 0x3F);
  }
  pos += size_t(extra);
  return cp;
}

bool IsLatinLower(uint32_t cp) {
  // In these ranges the two cases lie 20 hex apart. F7 and D7 are the division and multiplication
  // signs, not letters, and FF has no capital at that distance.
  return (cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7);
}
bool IsLatinUpper(uint32_t cp) {
  return (cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7);
}
uint32_t UpperCodePoint(uint32_t cp) { return IsLatinLower(cp) ? cp - 0x20 : cp; }

void AppendCodePoint(std::string& out, uint32_t cp) {
  if (cp >= kStrayByte) {
    // A stray byte goes back out as the single byte it was, so invalid input survives a round
    // trip.
    out += char(cp - kStrayByte);
  } else if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

int32_t Sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Digit runs beyond the int32_t range clamp to its end, and so count as equal in value.
int32_t TokenValue(const TStringToken& token) { return ParseInteger(token.Text, INT32_MIN, INT32_MAX, 0); }

// The units of Item that match Text token by token from the first.
int32_t CountMatch(const TStringTokens& text, const TStringTokens& item) {
  // An equal number adds 1 however many digits it has, while text adds 1 per equal byte. Matching
  // ends at the first token that is not wholly equal: "IMG12" scores 4 against "IMG012" but 3
  // against "IMG13".
  int32_t count = 0;
  for (size_t i = 0; i < text.size() && i < item.size(); ++i) {
    const TStringToken& a = text[i];
    const TStringToken& b = item[i];
    if (a.Kind == tkNumber && b.Kind == tkNumber) {
      if (TokenValue(a) != TokenValue(b)) break;
      ++count;
      continue;
    }
    size_t n = 0;
    while (n < a.Text.size() && n < b.Text.size() && a.Text[n] == b.Text[n]) ++n;
    count += int32_t(n);
    if (n != a.Text.size() || n != b.Text.size()) break;
  }
  return count;
}

}  // namespace

int32_t ParseInteger(std::string_view text, int32_t min, int32_t max, int32_t defaultValue) {
  TScanner s{text};
  TNumberPrefix n = ReadNumberPrefix(s);
  if (!n.HasDigits) return defaultValue;
  return static_cast<int32_t>(Clamp64(SignedValue(n), min, max));
}

uint32_t ParseCardinal(std::string_view text, uint32_t min, uint32_t max, uint32_t defaultValue) {
  TScanner s{text};
  TNumberPrefix n = ReadNumberPrefix(s);
  if (!n.HasDigits) return defaultValue;
  // The clamp works on signed 64-bit values, so "-5" with a minimum of 0 gives 0 instead of
  // wrapping to a large number.
  return static_cast<uint32_t>(Clamp64(SignedValue(n), min, max));
}

bool ParseNumberPercent(std::string_view text, int32_t& value, bool& isPercent) {
  TScanner s{text};
  TNumberPrefix n = ReadNumberPrefix(s);
  value = 0;
  isPercent = false;
  if (!n.HasDigits) return false;
  // There is no clamping here: the low 32 bits are kept, so "4294967295" comes out as -1. Negating
  // as unsigned avoids signed overflow.
  uint32_t low = static_cast<uint32_t>(n.Value);
  value = static_cast<int32_t>(n.Negative ? 0u - low : low);
  s.SkipBlanks();
  isPercent = s.Peek() == '%';
  return true;
}

double ParseFloat(std::string_view text, double min, double max, double defaultValue) {
  TScanner s{text};
  TNumberPrefix n = ReadNumberPrefix(s);
  bool hasDigits = n.HasDigits;
  uint64_t numerator = 0, denominator = 1;
  char c = s.Peek();
  // The point is accepted whatever the system separator is, so text written with either form can
  // be read.
  if (c == '.' || c == DecimalSeparator) {
    ++s.Pos;
    const uint64_t base = n.Hex ? 16 : 10;
    for (c = s.Peek(); n.Hex ? IsHexDigit(c) : IsDigit(c); c = s.Peek()) {
      // Ten decimal or eight hexadecimal fraction digits are used and later ones skipped, which
      // keeps both integers within 64 bits. "$A.8" gives 10 + 8/16 = 10.5.
      if (denominator < kDigitLimit) {
        numerator = numerator * base + HexDigitValues[uint8_t(c)];
        denominator *= base;
      }
      // Digits on either side are enough: ".5" and "5." are numbers, a lone "." gives the default.
      hasDigits = true;
      ++s.Pos;
    }
  }
  if (!hasDigits) return defaultValue;
  double value = double(n.Value) + double(numerator) / double(denominator);
  if (n.Negative) value = -value;
  if (value < min) value = min;
  if (value > max) value = max;
  return value;
}

std::string FormatInt(int32_t value) { return std::to_string(value); }

std::string FormatHex(int64_t value, int32_t digits) {
  // This is a minimum width, not a limit; longer values are written in full. -16 with 4 digits
  // gives "-$0010".
  if (digits < 1) digits = 1;
  if (digits > 8) digits = 8;
  // Negating as unsigned also covers the lowest int64_t, whose magnitude does not fit the signed
  // type.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string hex;
  do {
    hex.insert(hex.begin(), HexDigitChars[magnitude & 15]);
    magnitude >>= 4;
  } while (magnitude != 0);
  if (int32_t(hex.size()) < digits) hex.insert(0, size_t(digits) - hex.size(), '0');
  return (value < 0 ? "-$" : "$") + hex;
}

std::string FormatFloatText(double value, int32_t decimals, bool keepZeros) {
  if (decimals > 10) decimals = 10;
  if (decimals < 0) decimals = 0;
  // The value is scaled to a whole number first, so snprintf writes no separator of its own and
  // the fraction is split off the digits below. 1.5 with 2 decimals becomes "150", then "1.50" or,
  // without kept zeros, "1.5".
  double scaled = std::nearbyint(std::fabs(value) * std::pow(10.0, decimals));
  // The largest finite double has 309 digits before the point, so the buffer holds any result.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", scaled);
  std::string digits = buffer;
  // Infinity and NaN come out as words, which the digit handling below would cut apart.
  if (!std::isfinite(scaled)) return value < 0 ? "-" + digits : digits;
  int32_t fraction = decimals;
  // Pads until one digit is left before the separator: 0.05 with 2 decimals is "5", becomes "005"
  // and ends as "0.05".
  if (digits.size() <= size_t(fraction)) digits.insert(0, size_t(fraction) + 1 - digits.size(), '0');
  if (!keepZeros)
    while (fraction > 0 && digits.back() == '0') {
      digits.pop_back();
      --fraction;
    }
  // A negative value that rounds to zero loses its sign: -0.001 with 2 decimals is not written as
  // "-0".
  bool isZero = digits.find_first_not_of('0') == std::string::npos;
  std::string text = digits.substr(0, digits.size() - size_t(fraction));
  if (fraction > 0) text += DecimalSeparator + digits.substr(digits.size() - size_t(fraction));
  if (value < 0 && !isZero) text.insert(0, 1, '-');
  return text;
}

std::string FormatDegrees(double value, int32_t decimals, bool keepZeros) {
  return FormatFloatText(value, decimals, keepZeros) + "\u00B0";
}

std::string FormatPercent(int32_t value) { return std::to_string(value) + "%"; }

std::string ExpandEnvStrings(std::string_view text) {
  std::string out;
  size_t i = 0;
  // In "50% of %HOME%" the first pair encloses " of ", which is normally no variable, so it is
  // copied and its closing "%" then opens "%HOME%". Text after the last complete pair is appended
  // unchanged.
  while (i < text.size()) {
    size_t open = text.find('%', i);
    if (open == std::string_view::npos) break;
    size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    std::string name(text.substr(open + 1, close - open - 1));
    // An empty name, from "%%", is not looked up. The name is a copy because getenv needs a
    // terminated string.
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value != nullptr) {
      out += value;
      i = close + 1;
    } else {
      // Not a variable: keep the first "%" and look again from the second.
      out += '%';
      out.append(name);
      i = close;
    }
  }
  out.append(text.substr(i));
  return out;
}

bool SameKeyText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (CaseFoldTable[uint8_t(a[i])] != CaseFoldTable[uint8_t(b[i])]) return false;
  return true;
}

void TokenizeNumberAware(std::string_view text, TStringTokens& tokens) {
  // States: 0 start, 1 text, 2 text followed by a sign, 3 a sign or a break
  // after a number, 4 number.
  tokens.clear();
  int state = 0;
  size_t start = 0;  // where the open run begins
  size_t sign = 0;   // the latest sign seen in state 2
  auto emit = [&](uint8_t kind, size_t end) {
    // Each token begins where the previous one ended, so the tokens joined together give the text
    // back.
    tokens.push_back(TStringToken{kind, std::string(text.substr(start, end - start))});
    start = end;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool isSign = c == '+' || c == '-';
    bool isDigit = IsDigit(c);
    switch (state) {
      case 0:
        state = isSign ? 3 : isDigit ? 4 : 1;
        break;
      case 1:
        if (isSign) {
          sign = i;
          state = 2;
        } else if (isDigit) {
          emit(tkText, i);
          state = 4;
        }
        break;
      case 2:
        if (isSign) {
          sign = i;
        } else if (isDigit) {
          // The text token ends before the latest sign, which leaves the sign to the number:
          // "a-12" splits into "a" and "-12".
          emit(tkText, sign);
          state = 4;
        }
        break;
      case 3:
        if (isSign) {
          sign = i;
          // A second sign makes the first one text: "--5" splits into "-" and "-5".
          state = 2;
        } else {
          state = isDigit ? 4 : 1;
        }
        break;
      case 4:
        if (!isDigit) {
          emit(tkNumber, i);
          state = 3;
        }
        break;
    }
  }
  // Closes the run still open at the end; empty text yields no token.
  if (start < text.size()) emit(state == 4 ? tkNumber : tkText, text.size());
}

int32_t CompareNumberAware(std::string_view s1, std::string_view s2) {
  TStringTokens t1, t2;
  TokenizeNumberAware(s1, t1);
  TokenizeNumberAware(s2, t2);
  for (size_t i = 0; i < t1.size() && i < t2.size(); ++i) {
    if (t1[i].Kind == tkNumber && t2[i].Kind == tkNumber) {
      int32_t v1 = TokenValue(t1[i]), v2 = TokenValue(t2[i]);
      // Differing values decide at once, which puts "file9" before "file10". Equal values go on to
      // the text comparison, where "07" comes before "7".
      if (v1 != v2) return v1 < v2 ? -1 : 1;
    }
    int32_t r = LocaleCompareText(t1[i].Text, t2[i].Text);
    if (r != 0) return r;
  }
  if (t1.size() != t2.size()) return t1.size() < t2.size() ? -1 : 1;
  // Breaks the remaining ties, such as case, so that 0 means the same bytes.
  return LocaleCompareStr(s1, s2);
}

int32_t FindBestMatch(std::string_view text, const std::vector<std::string>& items, int32_t start) {
  const int32_t count = int32_t(items.size());
  if (count == 0) return -1;
  std::string upperText = LocaleUpperCase(text);
  TStringTokens textTokens, itemTokens;
  TokenizeNumberAware(upperText, textTokens);
  std::vector<std::string> upperItems(items.size());
  std::vector<int32_t> matches(items.size());
  int32_t best = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Both sides are upper-cased before matching, because CountMatch compares exact bytes.
    upperItems[i] = LocaleUpperCase(items[i]);
    TokenizeNumberAware(upperItems[i], itemTokens);
    matches[i] = CountMatch(textTokens, itemTokens);
    if (matches[i] > best) best = matches[i];
  }
  // The remainder keeps the sign of start, so -1 with 5 items becomes 4 after the correction.
  start %= count;
  if (start < 0) start += count;
  int32_t taken = -1;
  for (int32_t k = 0; k < count; ++k) {
    int32_t i = (start + k) % count;
    // If nothing matches at all, best is 0 and every item is a candidate, so a non-empty list
    // still gives an index.
    if (matches[i] != best) continue;
    if (taken < 0) {
      // The first candidate from start on is taken. A later one replaces it only if it sorts
      // before the text and after the one taken: for "C" among "A", "B", "D" from 0, "A" gives way
      // to "B" and "D" is passed over.
      taken = i;
    } else if (CompareNumberAware(upperItems[i], upperText) < 0 &&
               CompareNumberAware(upperItems[i], upperItems[taken]) > 0) {
      taken = i;
    }
  }
  return taken;
}

std::string ChooseForm(int32_t count, std::initializer_list<std::string_view> forms) {
  if (forms.size() == 0) return std::string();
  // Counts of 0, 1 and below use the first form, as does a list with any number of forms other
  // than two.
  if (count > 1 && forms.size() == 2) return std::string(*(forms.begin() + 1));
  return std::string(*forms.begin());
}

int32_t LocaleCompareText(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    uint32_t ca = UpperCodePoint(NextCodePoint(a, i));
    uint32_t cb = UpperCodePoint(NextCodePoint(b, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  bool moreA = i < a.size(), moreB = j < b.size();
  // When one text is a prefix of the other, the shorter comes first.
  return moreA == moreB ? 0 : (moreA ? 1 : -1);
}

int32_t LocaleCompareStr(std::string_view a, std::string_view b) {
  int32_t r = LocaleCompareText(a, b);
  if (r != 0) return r;
  // Equal but for case: the first difference decides, lower case first.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    uint32_t ca = NextCodePoint(a, i);
    uint32_t cb = NextCodePoint(b, j);
    if (ca != cb) {
      // Needed because code point order is the reverse: "A" is 41 hex and "a" is 61.
      if (IsLatinLower(ca) && IsLatinUpper(cb)) return -1;
      if (IsLatinUpper(ca) && IsLatinLower(cb)) return 1;
      return ca < cb ? -1 : 1;
    }
  }
  // Different bytes can decode to the same code point, as C1 81 and 41 do here, so the bytes
  // decide last.
  return Sign(a.compare(b));
}

std::string LocaleUpperCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) AppendCodePoint(out, UpperCodePoint(NextCodePoint(text, i)));
  return out;
}
