/*
 * Computes the decoder's colour and inverse DCT tables once, shared by reference, and turns a
 * failed format check into an exception with a readable message.
 */
#include "document/formats/jpeg_common.h"

#include <cmath>
#include <string_view>

#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"

const uint8_t JPegZigZag[64 + 16] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                     12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                     35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                     58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
                                     63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

namespace {

TJPegTables MakeTables() {
  TJPegTables t{};
  for (int j = 0; j < 256; ++j) {
    // Centred and scaled to 16.16: sample 128 contributes 0, and Cr 255 gives 1.402 * 127 * 65536,
    // rounded to 11668947, about 178 red levels.
    double d = (j - 128) * 65536.0;
    t.CrToR[j] = int32_t(std::lround(1.402 * d));
    t.CrToG[j] = int32_t(std::lround(-0.71414 * d));
    t.CbToG[j] = int32_t(std::lround(-0.34414 * d));
    t.CbToB[j] = int32_t(std::lround(1.772 * d));
  }
  // k = 0 must bypass the formula, which would give about 0.707; at k = 4 it comes to 1 anyway.
  double s[8];
  for (int k = 0; k < 8; ++k)
    s[k] = (k == 0 || k == 4) ? 1.0 : 1.0 / (std::sqrt(2.0) * std::cos(k * M_PI / 16.0));
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) t.Scale[u * 8 + v] = s[u] * s[v] / 8.0;
  return t;
}

}  // namespace

const TJPegTables& JPegTables() {
  // Initialised once even if several threads arrive together.
  static const TJPegTables tables = MakeTables();
  return tables;
}

// Reason is matched by its whole text: rewording "no start of image" at the caller would report a
// non-JPEG file as damaged.
void RaiseJPegFormatError(const char* reason) {
  std::string text =
      txtLoadFormatError.empty() ? "The file is damaged or not in a known format: %." : txtLoadFormatError;
  // A file that does not start as a JPEG picture does is not said to be a damaged one.
  const bool notJPeg = std::string_view(reason) == "no start of image";
  throw EJPegError(FormatText(text, notJPeg ? "not a JPEG picture" : "the JPEG picture is damaged"), reason);
}
