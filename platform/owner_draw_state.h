#pragma once
// How an owner-drawn item is to be drawn: a menu entry, or a row of a list
// or combo box. List and combo boxes pass the state in a byte, so every flag
// they use lies in the low eight bits.
#include <cstdint>

using TOwnerDrawState = uint32_t;
enum : uint32_t {
  odSelected = 0x0001,
  odGrayed = 0x0002,
  odDisabled = 0x0004,
  odChecked = 0x0008,
  odFocused = 0x0010,
  odDefault = 0x0020,
  odHotLight = 0x0040,
  odComboBoxEdit = 0x0080,  // the item shown in a combo box's edit part
  odNoAccel = 0x0100,
  odNoFocusRect = 0x0200,
  odInactive = 0x0400,
};
