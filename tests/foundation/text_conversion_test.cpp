/*
 * Checks the conversions between text and numbers, the number-aware and locale comparisons, the
 * search for a best match and the expansion of environment variables, mostly from tables of inputs
 * and expected results. The parsers share one pattern: read what can be read, clamp it to the
 * range, and fall back on the default if there was no digit. DecimalSeparator and the environment
 * belong to the whole process, so a test that changes them puts them back; otherwise the tests
 * after it would read and write numbers differently.
 */
#include "foundation/text_conversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Parsing takes signs and spaces, then an optional $ for hexadecimal, then digits up to the first
// character that does not fit. So "-$ ff" is -255 and "+ 42 %" is 42. Numbers too long for 32 bits
// end at the nearer limit instead of wrapping round.
TEST(TextConversion, ParseInteger) {
  struct Case {
    const char* Text;
    int32_t Min, Max, Default, Expected;
  };
  const Case cases[] = {
      {"  -- 12abc", 0, 100, 7, 12},  // two signs cancel
      {"-$ ff", -1000, 1000, 0, -255},
      {"abc", 0, 10, 99, 99},  // the default is not clamped
      {"", 0, 10, -5, -5},
      {"-", 0, 10, 4, 4},
      {"$", 0, 10, 4, 4},
      {"12345678901", 0, 2147483647, 0, 2147483647},
      {"-99999999999999999999", INT32_MIN, INT32_MAX, 0, INT32_MIN},
      {"+ 42 %", 0, 100, 0, 42},
      {"-7", 0, 100, 50, 0},
      {"$7fffFFFF", INT32_MIN, INT32_MAX, 0, INT32_MAX},
      {"\t3", 0, 10, 0, 3},
      {"5", 10, 3, 0, 3},  // Max wins over Min
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseInteger(c.Text, c.Min, c.Max, c.Default), c.Expected) << '"' << c.Text << '"';
}

TEST(TextConversion, ParseCardinalAndPercent) {
  // This value is above INT32_MAX, so it passes only if the whole unsigned range is used.
  EXPECT_EQ(ParseCardinal("4000000000", 0, 0xFFFFFFFFu, 1), 4000000000u);
  // A negative number is clamped to Min, 3, while text without digits gives the default, 1, even
  // though that is below Min.
  EXPECT_EQ(ParseCardinal("-5", 3, 100, 1), 3u);
  EXPECT_EQ(ParseCardinal("$FFFFFFFFFF", 0, 0xFFFFFFFFu, 1), 0xFFFFFFFFu);
  EXPECT_EQ(ParseCardinal("x", 3, 100, 1), 1u);

  int32_t value = -1;
  bool isPercent = true;
  EXPECT_TRUE(ParseNumberPercent("50 %", value, isPercent));
  EXPECT_EQ(value, 50);
  EXPECT_TRUE(isPercent);
  // The flag is still true from the call before, so this also checks that it gets cleared.
  EXPECT_TRUE(ParseNumberPercent("50", value, isPercent));
  EXPECT_FALSE(isPercent);
  // Sign, hexadecimal and percent together: $10 is 16, negated to -16.
  EXPECT_TRUE(ParseNumberPercent(" - $10%", value, isPercent));
  EXPECT_EQ(value, -16);
  EXPECT_TRUE(isPercent);
  EXPECT_FALSE(ParseNumberPercent("%", value, isPercent));
}

TEST(TextConversion, ParseFloat) {
  EXPECT_DOUBLE_EQ(ParseFloat("1.5", 0, 10, 0), 1.5);
  // Digits after the point are hexadecimal too: 1 + 8/16 = 1.5.
  EXPECT_DOUBLE_EQ(ParseFloat("$1.8", 0, 10, 0), 1.5);
  EXPECT_DOUBLE_EQ(ParseFloat("", 0, 10, 3), 3);
  EXPECT_DOUBLE_EQ(ParseFloat(".25", 0, 10, 3), 0.25);
  EXPECT_DOUBLE_EQ(ParseFloat("-2.5", -10, 10, 0), -2.5);
  // A number below the range becomes Min, 0; the lone "." further down has no digit and gives the
  // default, 7.
  EXPECT_DOUBLE_EQ(ParseFloat("-2.5", 0, 10, 7), 0);
  EXPECT_DOUBLE_EQ(ParseFloat("99", 0, 10, 7), 10);
  EXPECT_DOUBLE_EQ(ParseFloat(".", 0, 10, 7), 7);
  // A long fraction is held only to 1e-9, a wider tolerance than EXPECT_DOUBLE_EQ allows.
  EXPECT_NEAR(ParseFloat("0.333333333333333333", 0, 1, 0), 1.0 / 3, 1e-9);

  char saved = DecimalSeparator;
  DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(ParseFloat("2,75", 0, 10, 0), 2.75);
  // The point is still accepted while the separator is a comma.
  EXPECT_DOUBLE_EQ(ParseFloat("2.75", 0, 10, 0), 2.75);
  DecimalSeparator = saved;
}

TEST(TextConversion, FormatNumbers) {
  EXPECT_EQ(FormatInt(-42), "-42");
  // The magnitude of INT32_MIN does not fit in an int32_t, so negating it first would overflow.
  EXPECT_EQ(FormatInt(INT32_MIN), "-2147483648");
  EXPECT_EQ(FormatPercent(50), "50%");
  struct HexCase {
    int64_t Value;
    int32_t Digits;
    const char* Expected;
  };
  // Digits is a minimum, so longer values keep all their digits, and padding stops at eight: 12
  // asked for gives $00000ABC. A negative value is written as a minus and its magnitude, not in
  // two's complement; for INT64_MIN that magnitude fits only an unsigned 64-bit number.
  const HexCase hex[] = {{255, 2, "$FF"},
                         {255, 1, "$FF"},
                         {-1, 4, "-$0001"},
                         {0, 0, "$0"},
                         {0xABC, 12, "$00000ABC"},
                         {0x123456789A, 2, "$123456789A"},
                         {INT64_MIN, 1, "-$8000000000000000"}};
  for (const HexCase& c : hex) EXPECT_EQ(FormatHex(c.Value, c.Digits), c.Expected) << c.Value;
}

TEST(TextConversion, FormatFloatText) {
  struct Case {
    double Value;
    int32_t Decimals;
    bool KeepZeros;
    const char* Expected;
  };
  // Rounding to zero must leave no minus sign, as with -0.001. Dropping zeros stops at the
  // separator, so 10.0 stays "10", and a request for 20 decimals gives ten. The value 1e20 is
  // beyond 64-bit integers and still comes out in full.
  const Case cases[] = {
      {1.25, 1, false, "1.2"},  // ties to even
      {1.35, 1, false, "1.4"},
      {2.0, 2, false, "2"},
      {2.0, 2, true, "2.00"},
      {-0.001, 2, false, "0"},
      {-0.001, 2, true, "0.00"},
      {0.05, 2, true, "0.05"},
      {0.5, 0, false, "0"},
      {1.5, 0, false, "2"},
      {-12.5, 3, false, "-12.5"},
      {-12.5, 3, true, "-12.500"},
      {1.0 / 3, 20, false, "0.3333333333"},
      {10.0, 1, false, "10"},
      {1e20, 1, false, "100000000000000000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloatText(c.Value, c.Decimals, c.KeepZeros), c.Expected)
        << c.Value << " " << c.Decimals << " " << c.KeepZeros;

  char saved = DecimalSeparator;
  DecimalSeparator = ',';
  EXPECT_EQ(FormatFloatText(3.75, 2, false), "3,75");
  DecimalSeparator = saved;
  EXPECT_EQ(FormatDegrees(90, 1, false), "90\u00B0");
}

TEST(TextConversion, SameKeyTextFoldsAsciiOnly) {
  EXPECT_TRUE(SameKeyText("ZOOM", "zoom"));
  EXPECT_TRUE(SameKeyText("", ""));
  EXPECT_TRUE(SameKeyText("yz", "YZ"));
  EXPECT_FALSE(SameKeyText("Key", "Key "));
  EXPECT_FALSE(SameKeyText("\xC3\xA9", "\xC3\x89"));  // é and É are not folded
  // These two characters differ by 0x20, just as the two cases of a letter do, so folding by that
  // bit alone would make them equal.
  EXPECT_FALSE(SameKeyText("[", "{"));                // only letters fold
}

// A number token takes a minus directly before its digits and the spaces next to it, so "a - 5"
// splits into "a " and "- 5". A minus with no digit after it stays text. In each case the tokens
// joined together give back the input.
TEST(TextConversion, TokenizeNumberAware) {
  struct Case {
    const char* Text;
    std::vector<TStringToken> Tokens;
  };
  const Case cases[] = {
      {"", {}},
      {"file10.png", {{tkText, "file"}, {tkNumber, "10"}, {tkText, ".png"}}},
      {"a-5", {{tkText, "a"}, {tkNumber, "-5"}}},
      {"-5x", {{tkNumber, "-5"}, {tkText, "x"}}},
      {"5-3", {{tkNumber, "5"}, {tkNumber, "-3"}}},
      {"1 2", {{tkNumber, "1"}, {tkNumber, " 2"}}},
      {"a - 5", {{tkText, "a "}, {tkNumber, "- 5"}}},
      {"x-", {{tkText, "x-"}}},
      {"7", {{tkNumber, "7"}}},
  };
  for (const Case& c : cases) {
    // The stale token shows that the list is replaced, not added to.
    TStringTokens tokens{{tkText, "stale"}};
    TokenizeNumberAware(c.Text, tokens);
    EXPECT_EQ(tokens, c.Tokens) << '"' << c.Text << '"';
  }
}

// Runs of digits compare by value, so "file9" comes before "file10" and "a-5" before "a-3". Case
// decides only when nothing else differs: "File2" still precedes "file10", but "a" precedes "A".
TEST(TextConversion, CompareNumberAware) {
  struct Case {
    const char* A;
    const char* B;
    int Sign;
  };
  const Case cases[] = {
      {"file9", "file10", -1}, {"a-5", "a-3", -1}, {"x", "x1", -1},         {"File2", "file10", -1},
      {"b", "A", 1},           {"abc", "abc", 0},  {"img10b", "img10a", 1}, {"a", "A", -1},
      {"2", "10", -1},         {"", "a", -1},      {"9", "a", -1},
  };
  for (const Case& c : cases) {
    int r = CompareNumberAware(c.A, c.B);
    // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.A << " vs " << c.B;
    // Swapping the arguments must turn the sign; std::sort below needs such a consistent order.
    int back = CompareNumberAware(c.B, c.A);
    EXPECT_EQ((back > 0) - (back < 0), -c.Sign) << c.B << " vs " << c.A;
  }
  std::vector<std::string> names = {"frame10", "Frame2", "frame1", "frame-3", "frame"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareNumberAware(a, b) < 0; });
  EXPECT_EQ(names, (std::vector<std::string>{"frame", "frame-3", "frame1", "Frame2", "frame10"}));
}

TEST(TextConversion, LocaleComparisons) {
  EXPECT_EQ(LocaleCompareText("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"), 0);  // été vs ÉTÉ
  EXPECT_LT(LocaleCompareText("abc", "ABD"), 0);
  EXPECT_GT(LocaleCompareText("abcd", "ABC"), 0);
  // This is not byte order, in which "A" (0x41) would come before "a" (0x61).
  EXPECT_LT(LocaleCompareStr("abc", "Abc"), 0);
  EXPECT_EQ(LocaleCompareStr("Abc", "Abc"), 0);
  EXPECT_EQ(LocaleUpperCase("gr\xC3\xBCn 5x"), "GR\xC3\x9CN 5X");
  EXPECT_EQ(LocaleUpperCase("a\xE9z"), "A\xE9Z");  // a stray byte stays as it is
}

TEST(TextConversion, FindBestMatch) {
  const std::vector<std::string> items = {"Pencil", "Pen", "Paper", "Brush 2", "Brush 10", "pen"};
  EXPECT_EQ(FindBestMatch("pap", items, 0), 2);
  // "Brush 2" shares six characters with the typed text and "Brush 10" all eight, so the longer
  // match wins.
  EXPECT_EQ(FindBestMatch("brush 10", items, 0), 4);
  EXPECT_EQ(FindBestMatch("brush 2", items, 0), 3);
  // Several items match as far: of those, the one ordering just below the
  // typed text wins, wherever the scan starts.
  EXPECT_EQ(FindBestMatch("pens", {"pencil", "pen", "penny"}, 0), 2);
  // All three items share "pen" with the text; "penny" is the last of them still below "pens".
  EXPECT_EQ(FindBestMatch("pens", {"pencil", "pen", "penny"}, 2), 2);
  // Items equal to the text are not below it: the first met from Start stays.
  EXPECT_EQ(FindBestMatch("pen", items, 0), 0);
  EXPECT_EQ(FindBestMatch("pen", items, 2), 5);
  // Nothing matches: the item ordering last below the text.
  EXPECT_EQ(FindBestMatch("zzz", items, 3), 0);
  EXPECT_EQ(FindBestMatch("x", {}, 0), -1);
  // A Start of -1 is not taken as 0: it finds the last item, where 0 found the first.
  EXPECT_EQ(FindBestMatch("pen", items, -1), 5);
}

TEST(TextConversion, ChooseFormAndEnvironment) {
  EXPECT_EQ(ChooseForm(1, {"frame", "frames"}), "frame");
  EXPECT_EQ(ChooseForm(2, {"frame", "frames"}), "frames");
  // A count beyond the list takes the last form there is.
  EXPECT_EQ(ChooseForm(5, {"only"}), "only");
  EXPECT_EQ(ChooseForm(0, {"frame", "frames"}), "frame");

  EXPECT_EQ(ExpandEnvStrings("plain text, 100% sure"), "plain text, 100% sure");
  setenv("PICTAVO_TEST_DIR", "/tmp/p", 1);
  EXPECT_EQ(ExpandEnvStrings("%PICTAVO_TEST_DIR%/x"), "/tmp/p/x");
  // The first percent sign opens no known name, so it stays, and the second can still open the
  // variable.
  EXPECT_EQ(ExpandEnvStrings("50% %PICTAVO_TEST_DIR%"), "50% /tmp/p");
  EXPECT_EQ(ExpandEnvStrings("%PICTAVO_NO_SUCH_VAR%"), "%PICTAVO_NO_SUCH_VAR%");
  unsetenv("PICTAVO_TEST_DIR");
}

}  // namespace

// The start-up reads the separator from the numeric locale the environment
// names, the first of LC_ALL, LC_NUMERIC and LANG that is set.
TEST(TextConversion, DecimalSeparatorComesFromTheLocale) {
  struct Case {
    const char* All;
    const char* Numeric;
    const char* Lang;
    char Separator;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "en_US.UTF-8", "", ','},
      {"", "fr_FR.UTF-8@euro", "en_US.UTF-8", ','},
      {"", "", "en_GB.UTF-8", '.'},
      {"", "", "C.UTF-8", '.'},
      {"", "", "", '.'},
      {"xx_QQ", "", "", '.'},  // unknown: the default locale
      {"ar_EG", "", "", '.'},  // a separator beyond one byte
  };
  const char* names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  std::string kept[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    // Remembered apart from the value, because a variable can be set and yet empty.
    had[i] = v != nullptr;
    // Copied into a string, since setenv may invalidate the pointer that getenv returned.
    if (v) kept[i] = v;
  }
  const char saved = DecimalSeparator;
  for (const Case& c : cases) {
    setenv("LC_ALL", c.All, 1);
    setenv("LC_NUMERIC", c.Numeric, 1);
    setenv("LANG", c.Lang, 1);
    // No row expects this character, so a row cannot pass on the separator left by the one before.
    DecimalSeparator = '?';
    InitializeDecimalSeparator();
    EXPECT_EQ(DecimalSeparator, c.Separator) << c.All << "|" << c.Numeric << "|" << c.Lang;
  }
  // Variables that were not set at the start are removed again instead of being left empty.
  for (int i = 0; i < 3; ++i) had[i] ? setenv(names[i], kept[i].c_str(), 1) : unsetenv(names[i]);
  DecimalSeparator = saved;
}
