#pragma once
// How much room the text of a number box needs: the widest number of its
// range in its display kind, so that the box does not change size as the
// value changes.
#include <cstdint>

#include "platform/types.h"

struct TTextAttr;

enum TNumberTextKind : uint8_t { ntDecimal = 0, ntHexadecimal = 1, ntPercent = 2 };

// The width (a pixel more, for the caret) and height of the widest text of
// [Min, Max] in Kind: decimal digits, "$" and hexadecimal digits, or a
// percentage up to "100%"; a sign when Min is negative.
TSize NumberTextSize(int32_t min, int32_t max, TNumberTextKind kind, const TTextAttr& attr);
