// Which messages count as a press of a mouse button: every button's press
// and double click in both areas (the side buttons too, as the platform sends
// them), and no release, move, wheel or gap in the message numbers.
#include "widgets/mouse_presses.h"

#include <gtest/gtest.h>

namespace {

TEST(MouseButtonPress, EveryButtonsPressAndDoubleClickInBothAreas) {
  const uint32_t presses[] = {WM_LBUTTONDOWN,   WM_LBUTTONDBLCLK,   WM_RBUTTONDOWN,   WM_RBUTTONDBLCLK,
                              WM_MBUTTONDOWN,   WM_MBUTTONDBLCLK,   WM_XBUTTONDOWN,   WM_XBUTTONDBLCLK,
                              WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK, WM_NCRBUTTONDOWN, WM_NCRBUTTONDBLCLK,
                              WM_NCMBUTTONDOWN, WM_NCMBUTTONDBLCLK, WM_NCXBUTTONDOWN, WM_NCXBUTTONDBLCLK};
  for (uint32_t msg : presses) EXPECT_TRUE(IsMouseButtonPress(msg)) << std::hex << msg;
}

TEST(MouseButtonPress, NotReleasesMovesWheelsOrTheGapBetweenTheButtons) {
  const uint32_t others[] = {WM_LBUTTONUP,   WM_RBUTTONUP,   WM_MBUTTONUP,   WM_XBUTTONUP, WM_NCLBUTTONUP,
                             WM_NCRBUTTONUP, WM_NCMBUTTONUP, WM_NCXBUTTONUP, WM_MOUSEMOVE, WM_NCMOUSEMOVE,
                             WM_MOUSEWHEEL,  0x00AAu,        WM_KEYDOWN};
  for (uint32_t msg : others) EXPECT_FALSE(IsMouseButtonPress(msg)) << std::hex << msg;
}

}  // namespace
