#pragma once
// Reading numbers from typed or stored text and writing numbers for display,
// plus the program's two text comparisons: the case-insensitive key compare
// (ASCII letters only) and the number-aware compare that orders "file9"
// before "file10". The parsers never raise: they skip blanks and signs,
// accept "$" hexadecimal, clamp and fall back to a default.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The decimal separator of number texts besides "."; "." unless changed.
extern char DecimalSeparator;
// Takes DecimalSeparator from the user's locale; "." when the locale gives
// none that the parsers can use.
void InitializeDecimalSeparator();

// A run of a text split for number-aware comparison: Kind 0 text, 1 number.
struct TStringToken {
  uint8_t Kind = 0;
  std::string Text;
  friend bool operator==(const TStringToken&, const TStringToken&) = default;
};
using TStringTokens = std::vector<TStringToken>;

constexpr uint8_t tkText = 0;
constexpr uint8_t tkNumber = 1;

// The signed number at the start of Text clamped to [Min, Max]; Default (not
// clamped) when there is no digit. Anything after the digits is ignored.
int32_t ParseInteger(std::string_view text, int32_t min, int32_t max, int32_t defaultValue);
// The same, clamped as unsigned (a negative number gives Min).
uint32_t ParseCardinal(std::string_view text, uint32_t min, uint32_t max, uint32_t defaultValue);
// True when digits were found; Value is their low 32 bits with the sign;
// IsPercent when "%" follows after blanks.
bool ParseNumberPercent(std::string_view text, int32_t& value, bool& isPercent);
// A number with an optional fraction after "." or DecimalSeparator ("$1.8" is
// 1.5), clamped to [Min, Max]; Default when there is no digit.
double ParseFloat(std::string_view text, double min, double max, double defaultValue);

// Decimal, "-" before negatives.
std::string FormatInt(int32_t value);
// "$" and upper-case digits zero-padded to Digits (clamped to 1..8), more when
// needed; negatives as "-$" and the magnitude.
std::string FormatHex(int64_t value, int32_t digits);
// Value with Decimals (at most 10) fraction digits, rounded halves to even;
// without KeepZeros the trailing zero decimals are dropped.
std::string FormatFloatText(double value, int32_t decimals, bool keepZeros);
// FormatFloatText and the degree sign.
std::string FormatDegrees(double value, int32_t decimals, bool keepZeros);
// Decimal and "%".
std::string FormatPercent(int32_t value);

// Text with %NAME% environment variables replaced; unknown names stay as written.
std::string ExpandEnvStrings(std::string_view text);

// Equal length and equal bytes after folding ASCII letters: the comparison of
// every settings key, hash key and command-line option.
bool SameKeyText(std::string_view a, std::string_view b);

// Splits Text into text and number runs; a sign before digits belongs to the number.
void TokenizeNumberAware(std::string_view text, TStringTokens& tokens);
// Negative, 0 or positive; numbers embedded in the texts compare by value.
int32_t CompareNumberAware(std::string_view s1, std::string_view s2);
// The index of the item that Text most resembles (type-ahead in lookup lists),
// scanning cyclically from Start; -1 for no items.
int32_t FindBestMatch(std::string_view text, const std::vector<std::string>& items, int32_t start);
// Forms[1] when Count > 1 and two forms are given, else Forms[0].
std::string ChooseForm(int32_t count, std::initializer_list<std::string_view> forms);

// The locale-aware comparisons and upper-casing that file lists and lookup
// lists use: UTF-8 code points, ASCII and Latin-1 letters folded.
int32_t LocaleCompareText(std::string_view a, std::string_view b);  // case-insensitive
int32_t LocaleCompareStr(std::string_view a, std::string_view b);   // case-sensitive, lower case first
std::string LocaleUpperCase(std::string_view text);
