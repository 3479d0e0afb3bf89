// A frameless top-level window that answers sizing and caption codes on its
// bands is moved and sized by a press there even where the window manager
// offers no move-resize of its own (here the offscreen screen, as under a
// manager without the extended hints or none at all).
#include <QWidget>
#include <memory>

#include "platform/create_params.h"
#include "platform/qt/qt_own_size_move.h"
#include "tests/platform/qt/qt_input.h"

namespace {

// A floating box's shape: 4-pixel sizing bands all round, a caption band
// below the top one, limits as its grid gives.
class TBandedWindow : public TRecorder {
 public:
  TBandedWindow() : TRecorder(nullptr) {
    SetParentWindow(Application->Handle());
    Handler = [this](TMessage& m) {
      if (m.Msg != WM_NCHITTEST) return false;
      const TPoint p = LParamToPoint(m.LParam);
      const int32_t x = p.X - Left(), y = p.Y - Top();
      const bool left = x < 4, right = x >= Width() - 4, top = y < 4, bottom = y >= Height() - 4;
      if (top)
        m.Result = left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
      else if (bottom)
        m.Result = left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
      else if (left)
        m.Result = HTLEFT;
      else if (right)
        m.Result = HTRIGHT;
      else if (y < 16)
        m.Result = HTCAPTION;
      else
        m.Result = HTCLIENT;
      return true;
    };
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    TRecorder::CreateParams(params);
    params.Style = WS_POPUP;
    params.ExStyle = WS_EX_TOOLWINDOW;
    params.WndParent = Application->Handle();
  }
};

class OwnSizeMoveTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Window = std::make_unique<TBandedWindow>();
    Window->Constraints = {60, 50, 400, 300};
    Window->Show();
    // The offscreen screen reports the first showing's geometry after it:
    // the window is placed again once that report is in.
    Window->SetBounds(200, 150, 120, 100);
    Application->ProcessMessages();
    Window->SetBounds(200, 150, 120, 100);
    Application->ProcessMessages();
    ASSERT_EQ(Bounds(), (TRect{200, 150, 320, 250}));
  }
  void TearDown() override {
    Window.reset();
    GuiTest::TearDown();
  }
  // Mouse input at screen point Global, as the window system gives it
  // however the window has moved meanwhile.
  void Send(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWidget* w = QtWidget(Window.get());
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
  // A left-button press at window point From and two moves by (Dx, Dy)
  // in all; answers the screen point reached.
  QPoint PressAndMove(QPoint from, int dx, int dy) {
    const QPoint start = QtWidget(Window.get())->mapToGlobal(from);
    Send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, start + QPoint(dx / 2, dy / 2), Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, start + QPoint(dx, dy), Qt::NoButton, Qt::LeftButton);
    return start + QPoint(dx, dy);
  }
  void Release(QPoint global) {
    Send(QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
    Application->ProcessMessages();
  }
  TRect Bounds() const { return Window->BoundsRect(); }
  std::unique_ptr<TBandedWindow> Window;
};

TEST_F(OwnSizeMoveTest, EachBandMovesItsEdgesWithinTheLimitsAndTheCaptionMovesTheWindow) {
  struct Case {
    const char* Name;
    QPoint From;  // window point of the press
    int Dx, Dy;
    TRect Expected;
  };
  const Case cases[] = {
      {"bottom-right corner", {118, 98}, 30, 20, {200, 150, 350, 270}},
      {"right edge only widens", {118, 50}, 30, 20, {200, 150, 350, 250}},
      {"bottom edge only heightens", {60, 98}, 30, 20, {200, 150, 320, 270}},
      // The left and top edges move; the right and bottom ones stay.
      {"top-left corner", {1, 1}, -20, -10, {180, 140, 320, 250}},
      {"left edge stops at the least width", {1, 50}, 100, 0, {260, 150, 320, 250}},
      {"top edge stops at the least height", {60, 1}, 0, 100, {200, 200, 320, 250}},
      {"right edge stops at the largest width", {118, 50}, 500, 0, {200, 150, 600, 250}},
      {"caption moves", {60, 10}, -50, 40, {150, 190, 270, 290}},
      {"client area leaves it", {60, 50}, 30, 30, {200, 150, 320, 250}},
  };
  for (const Case& c : cases) {
    Window->SetBounds(200, 150, 120, 100);
    Application->ProcessMessages();
    Release(PressAndMove(c.From, c.Dx, c.Dy));
    EXPECT_EQ(Bounds(), c.Expected) << c.Name;
    EXPECT_EQ(QtWidget(Window.get())->geometry(),
              QRect(c.Expected.Left, c.Expected.Top, c.Expected.Width(), c.Expected.Height()))
        << c.Name;
    EXPECT_FALSE(IsOwnSizeMoveRunning()) << c.Name;
  }
}

TEST_F(OwnSizeMoveTest, EscPutsTheWindowBackAndLaterMovesAreTheWindowsAgain) {
  const QPoint end = PressAndMove({118, 98}, 40, 40);
  EXPECT_EQ(Bounds(), (TRect{200, 150, 360, 290}));  // sized while the button is down
  SendKey(Window.get(), QEvent::KeyPress, Qt::Key_Escape, QString());
  EXPECT_EQ(Bounds(), (TRect{200, 150, 320, 250}));
  EXPECT_FALSE(IsOwnSizeMoveRunning());
  Release(end);
  EXPECT_EQ(Bounds(), (TRect{200, 150, 320, 250}));
  // The drag is over: a plain move reaches the window as client input.
  Window->Messages.clear();
  SendMouse(Window.get(), QEvent::MouseMove, {60, 50}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Window->Of(WM_MOUSEMOVE).size(), 1u);
  EXPECT_EQ(Bounds(), (TRect{200, 150, 320, 250}));
}

TEST_F(OwnSizeMoveTest, AWindowDestroyedDuringTheDragEndsIt) {
  SendMouse(Window.get(), QEvent::MouseButtonPress, {118, 98}, Qt::LeftButton, Qt::LeftButton);
  ASSERT_TRUE(IsOwnSizeMoveRunning());
  Window.reset();
  auto other = std::make_unique<TBandedWindow>();
  other->Show();
  other->SetBounds(10, 10, 80, 80);
  SendMouse(other.get(), QEvent::MouseMove, {20, 20}, Qt::NoButton, Qt::LeftButton);
  EXPECT_FALSE(IsOwnSizeMoveRunning());
  Application->ProcessMessages();
}

}  // namespace
