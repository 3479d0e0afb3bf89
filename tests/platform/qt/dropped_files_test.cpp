// Files dropped on a window from the desktop.
#include "platform/dropped_files.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/qt/qt_input.h"

namespace {

class DroppedFilesTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Target = new TRecorder(Form.get());
    Target->Recorded = {WM_DROPFILES};
    Target->SetBounds(0, 0, 50, 50);
    Target->SetParent(Form.get());
    Form->Show();
    Target->Handler = [this](TMessage& m) {
      if (m.Msg != WM_DROPFILES) return false;
      auto drop = reinterpret_cast<HDROP>(m.WParam);
      std::string name;
      for (uint32_t i = 0; i < DragQueryFile(drop, 0xFFFFFFFFu, name); ++i) {
        DragQueryFile(drop, i, name);
        Received.push_back(name);
      }
      DragFinish(drop);
      return true;
    };
    DragAcceptFiles(Target->Handle(), true);
  }
  // A drag coming in and dropped, as the window system hands them over;
  // true when the drop was taken.
  bool Drop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(QtWidget(Target), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(QtWidget(Target), &drop);
    return drop.isAccepted();
  }
  std::unique_ptr<TForm> Form;
  TRecorder* Target = nullptr;
  std::vector<std::string> Received;
};

TEST_F(DroppedFilesTest, TheLocalFilesArriveOnceTheDropIsOver) {
  // The program that dragged the files hears at once that they were taken;
  // they open afterwards, so an open that asks or takes long keeps it waiting
  // for nothing.
  EXPECT_TRUE(Drop({QUrl::fromLocalFile("/tmp/a b.png"), QUrl("https://example.com/c.png"),
                    QUrl::fromLocalFile("/tmp/d.ico")}));
  EXPECT_TRUE(Received.empty());
  ASSERT_TRUE(PumpUntil([&] { return !Received.empty(); }));
  EXPECT_EQ(Received, (std::vector<std::string>{"/tmp/a b.png", "/tmp/d.ico"}));
  EXPECT_EQ(Target->Of(WM_DROPFILES).size(), 1u);

  // Nothing local: refused, and nothing arrives.
  Received.clear();
  EXPECT_FALSE(Drop({QUrl("https://example.com/c.png")}));
  Application->ProcessMessages();
  EXPECT_TRUE(Received.empty());
}

}  // namespace
