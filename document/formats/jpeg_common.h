#pragma once
// Shared pieces of the JPEG decoder: its exception, the zig-zag order and the
// constant tables of the colour conversion and the inverse DCT.
#include <cstdint>
#include <string>

#include "platform/exceptions.h"

// Raised for every table, scan or frame error of a JPEG file.
class EJPegError : public Exception {
  using Exception::Exception;
};

// Zig-zag position -> row-major index of the 8 x 8 block (T.81 Figure A.6),
// with 16 extra entries mapping to 63 so a run past the end stays in range.
extern const uint8_t JPegZigZag[64 + 16];

// The constant tables, built on first use.
struct TJPegTables {
  // 16.16 fixed-point chroma contributions, indexed by the 8-bit sample.
  int32_t CrToR[256];
  int32_t CrToG[256];
  int32_t CbToG[256];
  int32_t CbToB[256];
  // The inverse DCT's scale factors s(u) * s(v) / 8, row-major.
  double Scale[64];
};
const TJPegTables& JPegTables();

// Raises EJPegError with the load-format error text (no JPEG picture found);
// Reason says which check found none.
[[noreturn]] void RaiseJPegFormatError(const char* reason);
