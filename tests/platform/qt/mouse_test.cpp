// Mouse input through the layer: client and non-client messages with hit
// codes, routing to windowless children, and capture.
#include <QElapsedTimer>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

#include "platform/input_age.h"
#include "tests/platform/qt/qt_input.h"

namespace {

class TGraphicRecorder : public TGraphicControl {
 public:
  explicit TGraphicRecorder(TComponent* owner) : TGraphicControl(owner) {}
  std::vector<TMessage> Messages;
  void WndProc(TMessage& message) override {
    if ((message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST) || message.Msg == WM_CAPTURECHANGED)
      Messages.push_back(message);
    TGraphicControl::WndProc(message);
  }
};

class MouseTest : public RecorderFormTest {
 protected:
  MouseTest() : RecorderFormTest({2, 10, 3, 4}) {}
};

TEST_F(MouseTest, ClientInputArrivesInClientCoordinatesAndBandInputWithHitCodes) {
  // The control answers HTCAPTION on its top band and HTRIGHT on its right
  // band; the rest of the band keeps the layer's default.
  Control->Handler = [this](TMessage& m) {
    if (m.Msg != WM_NCHITTEST) return false;
    Control->TCustomControl::WndProc(m);
    TPoint p = LParamToPoint(m.LParam);
    TPoint origin = Control->ClientOrigin();
    int32_t x = p.X - (origin.X - 2), y = p.Y - (origin.Y - 10);
    if (m.Result == HTBORDER && y < 10) m.Result = HTCAPTION;
    if (m.Result == HTBORDER && x >= 97) m.Result = HTRIGHT;
    return true;
  };
  EXPECT_EQ(Control->ClientRectInWindow(), (TRect{2, 10, 97, 76}));
  EXPECT_EQ(Control->ClientRect(), (TRect{0, 0, 95, 66}));
  QWidget* w = QtWidget(Control);
  auto global = [w](QPoint p) { return PointToLParam({w->mapToGlobal(p).x(), w->mapToGlobal(p).y()}); };

  struct Case {
    QEvent::Type Type;
    QPoint At;
    Qt::MouseButtons Buttons;
    uint32_t Msg;
    WPARAM WParam;
    LPARAM LParam;
  };
  const Case cases[] = {
      {QEvent::MouseMove, {50, 40}, Qt::NoButton, WM_MOUSEMOVE, 0, PointToLParam({48, 30})},
      {QEvent::MouseMove, {50, 5}, Qt::NoButton, WM_NCMOUSEMOVE, WPARAM(HTCAPTION), global({50, 5})},
      {QEvent::MouseButtonPress,
       {50, 5},
       Qt::LeftButton,
       WM_NCLBUTTONDOWN,
       WPARAM(HTCAPTION),
       global({50, 5})},
      {QEvent::MouseButtonRelease, {50, 5}, Qt::NoButton, WM_NCLBUTTONUP, WPARAM(HTCAPTION), global({50, 5})},
      {QEvent::MouseMove, {98, 40}, Qt::NoButton, WM_NCMOUSEMOVE, WPARAM(HTRIGHT), global({98, 40})},
      {QEvent::MouseButtonPress,
       {1, 40},
       Qt::LeftButton,
       WM_NCLBUTTONDOWN,
       WPARAM(HTBORDER),
       global({1, 40})},
      {QEvent::MouseButtonRelease, {1, 40}, Qt::NoButton, WM_NCLBUTTONUP, WPARAM(HTBORDER), global({1, 40})},
      {QEvent::MouseButtonPress,
       {50, 40},
       Qt::LeftButton,
       WM_LBUTTONDOWN,
       MK_LBUTTON,
       PointToLParam({48, 30})},
      // Captured by the press: the band now gives client messages, outside the client area.
      {QEvent::MouseMove, {60, 2}, Qt::LeftButton, WM_MOUSEMOVE, MK_LBUTTON, PointToLParam({58, -8})},
      {QEvent::MouseButtonRelease, {60, 2}, Qt::NoButton, WM_LBUTTONUP, 0, PointToLParam({58, -8})},
      {QEvent::MouseButtonDblClick,
       {50, 40},
       Qt::LeftButton,
       WM_LBUTTONDBLCLK,
       MK_LBUTTON,
       PointToLParam({48, 30})},
      {QEvent::MouseButtonRelease, {50, 40}, Qt::NoButton, WM_LBUTTONUP, 0, PointToLParam({48, 30})},
  };
  for (const Case& c : cases) {
    Control->Messages.clear();
    Qt::MouseButton button = c.Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    SendMouse(Control, c.Type, c.At, button, c.Buttons);
    std::vector<TMessage> mouse;
    for (const TMessage& m : Control->Messages)
      if (m.Msg != WM_CAPTURECHANGED) mouse.push_back(m);
    ASSERT_EQ(mouse.size(), 1u) << "at " << c.At.x() << "," << c.At.y() << " msg " << c.Msg;
    EXPECT_EQ(mouse[0].Msg, c.Msg) << "at " << c.At.x() << "," << c.At.y();
    EXPECT_EQ(mouse[0].WParam, c.WParam) << "msg " << c.Msg;
    EXPECT_EQ(mouse[0].LParam, c.LParam) << "msg " << c.Msg;
  }
  EXPECT_EQ(GetCapture(), HWND(0));
}

TEST_F(MouseTest, APositionBetweenPixelsIsThePixelItLiesIn) {
  // A scaled screen gives the window places between pixels, which Qt rounds
  // for the widgets: each place gives the messages and the pointer place of
  // the whole pixel it lies in, in the client area and the band, pressed,
  // and while captured outside the control.
  struct Case {
    QEvent::Type Type;
    QPoint Pixel;  // in the control's window
    QPointF Fraction;
  };
  const Case cases[] = {
      {QEvent::MouseMove, {50, 40}, {0.5, 0.5}},         // the client area
      {QEvent::MouseMove, {50, 40}, {0.999, 0.25}},      // next to the next pixel
      {QEvent::MouseMove, {50, 5}, {0.5, 0.75}},         // the band
      {QEvent::MouseButtonPress, {50, 40}, {0.5, 0.5}},  // a press, which captures
      {QEvent::MouseMove, {-1, 40}, {0.5, 0.5}},         // captured, left of the control
  };
  QWidget* control = QtWidget(Control);
  QWidget* top = control->window();
  QWindow* window = top->windowHandle();
  ASSERT_NE(window, nullptr);
  auto send = [&](const Case& c, QPointF at) {
    Control->Messages.clear();
    const Qt::MouseButton button = c.Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        GetCapture() || c.Type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    const QPointF inWindow = at + QPointF(control->mapTo(top, QPoint(0, 0)));
    QMouseEvent e(c.Type, inWindow, window->mapToGlobal(inWindow), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &e);
    std::vector<TMessage> mouse;
    for (const TMessage& m : Control->Messages)
      if (m.Msg != WM_CAPTURECHANGED) mouse.push_back(m);
    return std::make_pair(mouse, GetCursorPos());
  };
  for (const Case& c : cases) {
    // The whole pixel first; the fraction then finds no capture before a press.
    const bool captured = GetCapture() != 0;
    const auto [whole, wholeCursor] = send(c, QPointF(c.Pixel));
    if (!captured) ReleaseCapture();
    const auto [between, cursor] = send(c, QPointF(c.Pixel) + c.Fraction);
    const QPointF at = QPointF(c.Pixel) + c.Fraction;
    ASSERT_EQ(whole.size(), 1u) << at.x() << "," << at.y();
    ASSERT_EQ(between.size(), 1u) << at.x() << "," << at.y();
    EXPECT_EQ(between[0].Msg, whole[0].Msg) << at.x() << "," << at.y();
    EXPECT_EQ(LParamToPoint(between[0].LParam), LParamToPoint(whole[0].LParam)) << at.x() << "," << at.y();
    EXPECT_EQ(cursor, wholeCursor) << at.x() << "," << at.y();
  }
  EXPECT_NE(GetCapture(), HWND(0));
  SendMouse(Control, QEvent::MouseButtonRelease, {-1, 40});
}

TEST_F(MouseTest, WindowlessChildGetsItsInputInItsOwnCoordinatesAndKeepsItWhileCaptured) {
  auto* child = new TGraphicRecorder(Form.get());
  child->SetBounds(60, 0, 20, 20);
  child->SetParent(Control);
  int clicks = 0;
  child->OnClick = TNotifyEvent(&clicks, [](void* n, TObject*) { ++*static_cast<int*>(n); });

  SendMouse(Control, QEvent::MouseButtonPress, {67, 15}, Qt::LeftButton, Qt::LeftButton);
  ASSERT_EQ(child->Messages.size(), 1u);
  EXPECT_EQ(child->Messages[0].Msg, uint32_t(WM_LBUTTONDOWN));
  EXPECT_EQ(LParamToPoint(child->Messages[0].LParam), (TPoint{5, 5}));
  EXPECT_EQ(GetCaptureControl(), child);

  SendMouse(Control, QEvent::MouseMove, {30, 40}, Qt::NoButton, Qt::LeftButton);
  ASSERT_EQ(child->Messages.size(), 2u);
  EXPECT_EQ(LParamToPoint(child->Messages[1].LParam), (TPoint{-32, 30}));

  SendMouse(Control, QEvent::MouseButtonRelease, {67, 15}, Qt::LeftButton, Qt::NoButton);
  // The release ends the capture while it is handled.
  ASSERT_EQ(child->Messages.size(), 4u);
  EXPECT_EQ(child->Messages[2].Msg, uint32_t(WM_LBUTTONUP));
  EXPECT_EQ(child->Messages[3].Msg, uint32_t(WM_CAPTURECHANGED));
  EXPECT_EQ(clicks, 1);
  // The parent window routed the input and heard of no capture change.
  EXPECT_EQ(Control->Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_TRUE(Control->Of(WM_CAPTURECHANGED).empty());
}

TEST_F(MouseTest, CaptureMovesBetweenControlsWithOneCaptureChangedEach) {
  auto* other = new TRecorder(Form.get());
  other->SetBounds(150, 30, 60, 60);
  other->SetParent(Form.get());
  HWND a = Control->Handle(), b = other->Handle();

  Control->SetMouseCapture(true);
  EXPECT_EQ(GetCapture(), a);
  other->SetMouseCapture(true);
  EXPECT_EQ(GetCapture(), b);
  ASSERT_EQ(Control->Of(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(Control->Of(WM_CAPTURECHANGED)[0].LParam, LPARAM(b));
  EXPECT_TRUE(other->Of(WM_CAPTURECHANGED).empty());

  // Windowless holders: the one that loses it hears it, its window does not.
  auto* g1 = new TGraphicRecorder(Form.get());
  auto* g2 = new TGraphicRecorder(Form.get());
  g1->SetParent(Control);
  g2->SetParent(Control);
  Control->Messages.clear();
  g1->SetMouseCapture(true);
  EXPECT_EQ(GetCaptureControl(), g1);
  EXPECT_EQ(other->Of(WM_CAPTURECHANGED).size(), 1u);
  g2->SetMouseCapture(true);
  EXPECT_EQ(GetCaptureControl(), g2);
  EXPECT_EQ(g1->Messages.size(), 1u);
  EXPECT_TRUE(g2->Messages.empty());
  EXPECT_TRUE(Control->Of(WM_CAPTURECHANGED).empty());

  // Input over another window goes to the capture holder, in its client coordinates.
  Control->SetMouseCapture(true);
  EXPECT_EQ(g2->Messages.size(), 1u);
  Control->Messages.clear();
  other->Messages.clear();
  SendMouse(other, QEvent::MouseMove, {5, 5});
  EXPECT_TRUE(other->Messages.empty());
  ASSERT_EQ(Control->Of(WM_MOUSEMOVE).size(), 1u);
  // Other's window is at (150, 30) of the form's client, Control's client at (22, 40).
  EXPECT_EQ(LParamToPoint(Control->Of(WM_MOUSEMOVE)[0].LParam), (TPoint{150 + 5 - 22, 30 + 5 - 40}));

  ReleaseCapture();
  EXPECT_EQ(GetCapture(), HWND(0));
  ASSERT_EQ(Control->Of(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(Control->Of(WM_CAPTURECHANGED)[0].LParam, LPARAM(0));
  // Freeing the holder ends the capture without a message to anyone.
  Control->SetMouseCapture(true);
  delete Control;
  Control = nullptr;
  EXPECT_EQ(GetCapture(), HWND(0));
  EXPECT_TRUE(other->Of(WM_CAPTURECHANGED).empty());
}

TEST_F(MouseTest, TheWheelGoesToTheFormsActiveControlAndUpItsParents) {
  struct TWheel {
    std::vector<int32_t> Deltas;
    bool Take = false;
    void OnWheel(TObject*, TShiftState shift, int32_t delta, TPoint, bool& handled) {
      Deltas.push_back(shift.Contains(ssCtrl) ? -delta : delta);
      handled = Take;
    }
  } control, form;
  Control->OnMouseWheel = TMouseWheelEvent(&control, &TWheel::OnWheel);
  Form->OnMouseWheel = TMouseWheelEvent(&form, &TWheel::OnWheel);
  Control->SetFocus();
  auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers, bool sideways = false) {
    QWidget* w = QtWidget(Control);
    QWheelEvent e(QPointF(5, 15), QPointF(w->mapToGlobal(QPoint(5, 15))), QPoint(),
                  sideways ? QPoint(delta, 0) : QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                  false);
    QCoreApplication::sendEvent(w, &e);
  };
  wheel(120, Qt::NoModifier);
  EXPECT_EQ(control.Deltas, (std::vector<int32_t>{120}));
  EXPECT_EQ(form.Deltas, (std::vector<int32_t>{120}));  // not handled: the parent gets it
  control.Take = true;
  wheel(-240, Qt::ControlModifier);
  EXPECT_EQ(control.Deltas, (std::vector<int32_t>{120, 240}));
  EXPECT_EQ(form.Deltas.size(), 1u);
  // A sideways turn (a tilted wheel, a touch pad swiped across) is not the
  // wheel the controls know: it would zoom the picture. With Alt held the
  // window system hands the plain wheel over as sideways, and that one counts.
  wheel(120, Qt::NoModifier, true);
  EXPECT_EQ(control.Deltas, (std::vector<int32_t>{120, 240}));
  wheel(-120, Qt::AltModifier, true);
  EXPECT_EQ(control.Deltas, (std::vector<int32_t>{120, 240, -120}));
}

TEST_F(MouseTest, AMouseMoveCarriesHowLongItWaitedOnlyWhileItIsDispatched) {
  std::vector<uint32_t> ages;
  Control->Handler = [&ages](TMessage& m) {
    if (m.Msg == WM_MOUSEMOVE) ages.push_back(InputMessageAge());
    return false;
  };
  QWidget* w = QtWidget(Control);
  auto move = [w](QPoint p, quint64 timestamp) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    e.setTimestamp(timestamp);
    QCoreApplication::sendEvent(w, &e);
  };
  // The window system's clock far ahead of the program's: this difference
  // is the smallest the clock has seen, whatever events came before.
  const quint64 start = 0x40000000;
  QElapsedTimer sent;
  sent.start();
  move({40, 40}, start);
  move({41, 40}, start - 300);  // happened 300 ms before the one just handled
  move({42, 40}, start + quint64(sent.elapsed()));
  move({43, 40}, 0);  // made without the window system's time
  ASSERT_EQ(ages.size(), 4u);
  EXPECT_EQ(ages[0], 0u);
  EXPECT_GE(ages[1], 300u);
  EXPECT_LT(ages[1], 400u);
  EXPECT_LT(ages[2], 50u);
  EXPECT_EQ(ages[3], 0u);
  EXPECT_EQ(InputMessageAge(), 0u);
}

}  // namespace
