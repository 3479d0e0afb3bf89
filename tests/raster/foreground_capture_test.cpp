#include "raster/foreground_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/forms.h"
#include "raster/pixels.h"

// Off-screen only the program's own active window can be captured: it comes
// back at its size, opaque; without one the capture is nil, not an error.
TEST(ScreenCapture, CapturesTheProgramsActiveWindow) {
  InitializeForms();
  std::unique_ptr<TPixels> none(CaptureForegroundWindow());
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 64, 48);
  form->Show();
  form->BringToFront();
  std::unique_ptr<TPixels> picture;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!form->Active() && std::chrono::steady_clock::now() < end) Application->ProcessMessages();
  picture.reset(CaptureForegroundWindow());
  if (!form->Active()) GTEST_SKIP() << "the platform did not activate the window";
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width, 64);
  EXPECT_EQ(picture->Height, 48);
  EXPECT_EQ(picture->AlphaKind(), akOpaque);
  form.reset();
}
