#pragma once
// The program-wide choice of how colour channel numbers are shown.
// Assigning ColorFormat notifies nobody: a writer that wants colour gadgets and
// hints to refresh calls ColorFormatChanges->Changed afterwards.
#include <cstdint>
#include <string>

class TChanges;

enum TColorFormat : uint8_t {
  cfDecimal = 0,
  cfHexadecimal = 1,
  cfPercent = 2,
};

// How colour gadgets and hints print channel numbers; cfDecimal at start.
extern TColorFormat ColorFormat;

// The notifier (without owner) that colour gadgets, the colour-picking tool and
// the designer subscribe to; exists between InitializeColorFormats and
// FinalizeColorFormats.
extern TChanges* ColorFormatChanges;

// A channel byte (0..255) in the current format: "128", "$80", or the
// percent of the full range, "50%" (255 is "100%").
std::string FormatColorByte(uint8_t value);

void InitializeColorFormats();
void FinalizeColorFormats();
