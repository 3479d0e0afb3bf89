// Code points of UTF-8 texts as the edits count them: damaged bytes each
// become one replacement character, so caret places never fall inside a
// byte sequence and a damaged text still edits.
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One input for Utf8ToUtf32 and the text it must give. Bytes is a std::string, not a C string, so
// that the embedded NUL case can state its length of 3 and keep the b behind the NUL.
struct TDecodeCase {
  const char* Name;
  std::string Bytes;
  std::u32string Chars;
};

TEST(TextCodec, DecodesUtf8AndReplacesEachDamagedByte) {
  const TDecodeCase cases[] = {
      {"valid two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
      {"embedded NUL", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
      {"stray continuation byte",
       "a\x80"
       "b",
       U"a\uFFFDb"},
      {"cut off at the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
      {"cut off before a letter",
       "\xE2\x82"
       "b",
       U"\uFFFD\uFFFDb"},
      {"lead byte alone",
       "\xE2"
       "b",
       U"\uFFFDb"},
      {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"never a lead byte", "\xFF", U"\uFFFD"},
      {"byte-order mark at the start",
       "\xEF\xBB\xBF"
       "a",
       U"a"},
      {"byte-order mark inside", "a\xEF\xBB\xBF", U"a\uFEFF"},
  };
  for (const TDecodeCase& c : cases) EXPECT_EQ(Utf8ToUtf32(c.Bytes), c.Chars) << c.Name;
}

TEST(TextCodec, EncodesCharactersBackToTheSameBytes) {
  // The literal is split before the e because a hex escape takes in every hex digit that follows
  // it.
  const std::string text =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE4\xB8\x96 \xF0\x9F\x98\x80";
  // Only valid text comes back byte for byte: a damaged byte decodes to U+FFFD, which encodes as
  // the three bytes checked next.
  EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32(text)), text);
  EXPECT_EQ(Utf32ToUtf8(U"\uFFFD"), "\xEF\xBF\xBD");
}

TEST(TextCodec, LettersAndDigitsOfAnyScriptAreWordCharacters) {
  for (char32_t ch : {U'a', U'Z', U'7', U'\u00E9', U'\u00DF', U'\u4E2D', U'\u0663', U'\u0416'})
    EXPECT_TRUE(IsLetterOrDigit(ch)) << uint32_t(ch);
  // The underscore counts as a separator here, unlike in C identifiers, and so does the no-break
  // space U+00A0.
  for (char32_t ch : {U' ', U'_', U'-', U'.', U'\u20AC', U'\u00A0', U'\n'})
    EXPECT_FALSE(IsLetterOrDigit(ch)) << uint32_t(ch);
}

}  // namespace
