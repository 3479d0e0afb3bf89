#pragma once
// Captions with hot-key markers: "&" before the hot key, "&&" for an "&".
#include <string>

// The caption's hot key in upper case; 0 when it has none.
char32_t CaptionAccelerator(const std::string& caption);
// The caption as it reads, without its markers.
std::string StripAccelerator(const std::string& caption);
