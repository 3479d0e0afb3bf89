#pragma once
// Characters of a UTF-8 text, for code that counts or walks code points
// (the edits' caret and selection). The back-end defines these with the
// platform's Unicode tables, so that they agree with how text is drawn.
#include <string>

// The code points of a UTF-8 text. Every byte that is not part of a valid
// sequence (stray continuation bytes, cut-off, overlong or surrogate
// sequences, values past U+10FFFF) becomes one U+FFFD; a byte-order mark
// at the very start is dropped.
std::u32string Utf8ToUtf32(const std::string& text);
// The UTF-8 form of code points; a byte-order mark at the very start is
// dropped. Surrogates and values past U+10FFFF are not characters and do not
// come out as they went in.
std::string Utf32ToUtf8(const std::u32string& text);

// A letter or a digit of any script (word moves stop at anything else).
bool IsLetterOrDigit(char32_t ch);
