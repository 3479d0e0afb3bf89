/*
 * Reads captions from left to right, one marker at a time, for their hot key or plain text.
 */
#include "widgets/caption_text.h"

char32_t CaptionAccelerator(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i)
    if (caption[i] == '&') {
      if (caption[i + 1] == '&') {
        ++i;
        continue;
      }
      char c = caption[i + 1];
      return static_cast<char32_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
  return 0;
}

std::string StripAccelerator(const std::string& caption) {
  std::string plain;
  for (size_t i = 0; i < caption.size(); ++i) {
    // "A&&B &C" reads "A&B C"; a lone "&" at the end stays.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}
