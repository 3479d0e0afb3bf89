#pragma once
// Which way a control or menu reads. Right to left mirrors a menu's entries
// (and exchanges its Left and Right keys while it is open), puts a group
// box's caption at its right end and a check box's caption left of the box.
#include <cstdint>

enum TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft };
