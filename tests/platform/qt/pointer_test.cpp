// What the pointer shows and who hears it pass: cursors over a window
// (standard shapes and program pictures), the control under the mouse, and
// the capture when its window goes.
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QPixmap>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_api.h"
#include "platform/window_registry.h"
#include "tests/platform/qt/qt_input.h"

namespace {

// Logs the mouse entering and leaving it.
class THoverLog : public TGraphicControl {
 public:
  THoverLog(TComponent* owner, std::vector<std::string>& log, std::string name)
      : TGraphicControl(owner), Log(log), Label(std::move(name)) {}
  void WndProc(TMessage& message) override {
    if (message.Msg == CM_MOUSEENTER) Log.push_back(Label + " enter");
    if (message.Msg == CM_MOUSELEAVE) Log.push_back(Label + " leave");
    TGraphicControl::WndProc(message);
  }
  std::vector<std::string>& Log;
  std::string Label;
};

class PointerTest : public RecorderFormTest {};

// Bottom-up rows of one colour each (blue, green, red, alpha).
TCursorImage Picture(std::vector<std::array<uint8_t, 4>> rowsBottomUp, int32_t width, TPoint hotSpot) {
  TCursorImage image;
  image.Width = width;
  image.Height = static_cast<int32_t>(rowsBottomUp.size());
  image.HotSpot = hotSpot;
  for (const auto& colour : rowsBottomUp)
    for (int32_t x = 0; x < width; ++x) image.Bits.insert(image.Bits.end(), colour.begin(), colour.end());
  return image;
}

QRgb ShownPixel(QWidget* w, int x, int y) {
  return w->cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

}  // namespace

TEST_F(PointerTest, TheControlUnderTheMouseHearsItEnterAndLeaveOnce) {
  std::vector<std::string> log;
  Control->Recorded = {CM_MOUSEENTER, CM_MOUSELEAVE};
  auto* child = new THoverLog(Form.get(), log, "child");
  child->SetBounds(10, 10, 30, 20);
  child->SetParent(Control);
  Control->Handler = [&](TMessage& m) {
    if (m.Msg == CM_MOUSEENTER) log.push_back("control enter");
    if (m.Msg == CM_MOUSELEAVE) log.push_back("control leave");
    return false;
  };

  SendMouse(Control, QEvent::MouseMove, {60, 50});
  SendMouse(Control, QEvent::MouseMove, {15, 15});
  SendMouse(Control, QEvent::MouseMove, {16, 16});
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(QtWidget(Control), &leave);
  EXPECT_EQ(log, (std::vector<std::string>{"control enter", "control leave", "child enter", "child leave"}));
}

// A window that comes under a still pointer (the dialog above it closed)
// hears where the pointer is as a move, so that what follows the pointer
// shows there before the mouse moves; not when the pointer moved in (its own
// move follows) nor while another window holds the capture.
TEST_F(PointerTest, AWindowComingUnderAStillPointerHearsAMoveThere) {
  QWidget* w = QtWidget(Control);
  const QPoint local(15, 12);
  auto enterAt = [&](QPoint p) {
    const QPointF at{p};
    QEnterEvent e(at, at, QPointF{w->mapToGlobal(p)});
    QCoreApplication::sendEvent(w, &e);
  };
  SendMouse(Control, QEvent::MouseMove, local, Qt::NoButton);  // the pointer rests here
  Control->Recorded = {WM_MOUSEMOVE};
  Control->Messages.clear();
  enterAt(local);
  ASSERT_EQ(Control->Messages.size(), 1u);
  const TPoint global{w->mapToGlobal(local).x(), w->mapToGlobal(local).y()};
  EXPECT_EQ(LParamToPoint(Control->Messages[0].LParam), Control->ScreenToClient(global));
  Control->Messages.clear();
  enterAt(local + QPoint(3, 0));
  EXPECT_TRUE(Control->Messages.empty());
  SetCapture(Form->WindowHandle());
  enterAt(local);
  EXPECT_TRUE(Control->Messages.empty());
  ReleaseCapture();
}

TEST_F(PointerTest, ProgramCursorsShowTheirPictureUprightAndANewPictureShowsAtOnce) {
  constexpr TCursor id = 901;
  Screen->SetCursorImage(id, Picture({{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}}, 2, {1, 2}));
  ApplyCursor(Form.get(), id);
  QWidget* w = QtWidget(Form.get());
  EXPECT_EQ(w->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(w->cursor().hotSpot(), QPoint(1, 2));
  EXPECT_EQ(ShownPixel(w, 0, 0), qRgba(0, 0, 255, 255));  // the top row is the last one stored
  EXPECT_EQ(ShownPixel(w, 1, 2), qRgba(255, 0, 0, 255));

  Screen->SetCursorImage(id, Picture({{255, 255, 255, 255}}, 1, {0, 0}));
  ApplyCursor(Form.get(), id);
  EXPECT_EQ(ShownPixel(w, 0, 0), qRgba(255, 255, 255, 255));

  ApplyCursor(Form.get(), crIBeam);
  EXPECT_EQ(w->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(PointerTest, TheEndOfACaptureAsksTheWindowUnderThePointerForItsCursor) {
  SendMouse(Control, QEvent::MouseMove, {60, 50});
  HWND other = Form->WindowHandle();
  SetCapture(Control->WindowHandle());
  Control->SetCursor(crCross);  // changed while captured: no move follows
  Control->Recorded = {WM_SETCURSOR};
  Control->Messages.clear();
  SetCapture(other);  // the capture moves on: nothing is asked yet
  EXPECT_TRUE(Control->Messages.empty());
  ReleaseCapture();
  ASSERT_EQ(Control->Messages.size(), 1u);
  EXPECT_EQ(Control->Messages[0].WParam, Control->WindowHandle());
  EXPECT_EQ(Control->Messages[0].LParam, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(QtWidget(Control)->cursor().shape(), Qt::CrossCursor);
  ReleaseCapture();  // nothing held: nothing asked
  EXPECT_EQ(Control->Messages.size(), 1u);
}

// The cursors registered while the units start find no window shown, and
// ask nobody (nor the display where the pointer is).
TEST_F(PointerTest, TheWindowUnderThePointerIsAskedForItsCursorOnlyWhileAWindowIsShown) {
  SendMouse(Control, QEvent::MouseMove, {60, 50});
  Control->Recorded = {WM_SETCURSOR};
  Control->Messages.clear();
  EXPECT_TRUE(AnyWindowShown());
  ShowCursorUnderPointer();
  EXPECT_EQ(Control->Messages.size(), 1u);
  Form->Hide();
  EXPECT_FALSE(AnyWindowShown());
  Control->Messages.clear();
  ShowCursorUnderPointer();
  EXPECT_TRUE(Control->Messages.empty());
  Form->Show();
  EXPECT_TRUE(AnyWindowShown());
}

TEST_F(PointerTest, ANewPictureShowsOnChildWindowsAtOnceUnderThePointerAndOnTheNextMoveElsewhere) {
  constexpr TCursor id = 902;
  auto* other = new TRecorder(Form.get());
  other->SetBounds(150, 30, 100, 80);
  other->SetParent(Form.get());
  Screen->SetCursorImage(id, Picture({{0, 0, 255, 255}}, 1, {0, 0}));
  Control->SetCursor(id);
  other->SetCursor(id);
  SendMouse(other, QEvent::MouseMove, {10, 10});
  SendMouse(Control, QEvent::MouseMove, {60, 50});
  ASSERT_EQ(ShownPixel(QtWidget(Control), 0, 0), qRgba(255, 0, 0, 255));
  ASSERT_EQ(ShownPixel(QtWidget(other), 0, 0), qRgba(255, 0, 0, 255));

  Screen->SetCursorImage(id, Picture({{255, 255, 255, 255}}, 1, {0, 0}));
  EXPECT_EQ(ShownPixel(QtWidget(Control), 0, 0), qRgba(255, 255, 255, 255));
  // The other window shows the same id: it still takes the new picture.
  SendMouse(other, QEvent::MouseMove, {10, 10});
  EXPECT_EQ(ShownPixel(QtWidget(other), 0, 0), qRgba(255, 255, 255, 255));
}

TEST_F(PointerTest, DestroyingTheCaptureWindowHandsTheCaptureBackOnce) {
  Control->SetMouseCapture(true);
  HWND old = Control->WindowHandle();
  Control->Recorded = {WM_CAPTURECHANGED};
  Control->Messages.clear();
  Control->DestroyHandle();
  EXPECT_EQ(GetCapture(), HWND(0));
  ASSERT_EQ(Control->Of(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(Control->Of(WM_CAPTURECHANGED)[0].LParam, LPARAM(0));
  // The window made again neither holds it nor answers to the old handle.
  Control->HandleNeeded();
  EXPECT_EQ(GetCapture(), HWND(0));
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(FindControl(Control->WindowHandle()), Control);
}
