// Posting and sending messages, and exceptions at the loop boundary.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "tests/platform/qt/qt_input.h"

namespace {

// Sends messages through the platform layer's queue to a form with one recording control and
// checks what arrives, in which order and on which thread. Each test posts first and then turns
// the loop, by PumpUntil, ProcessMessages or HandleMessage, before it reads the control's records,
// since a posted message is handled only in such a turn. Exceptions that escape a handler end up
// in the fixture's log through the application's hook.
constexpr uint32_t WM_TEST = WM_USER + 1;
constexpr uint32_t WM_THROW = WM_USER + 2;

// The two lists grow together, so Senders[i] belongs to Messages[i].
struct TExceptionLog {
  std::vector<std::string> Messages;
  std::vector<TObject*> Senders;
  void Record(TObject* sender, const Exception& e) {
    Senders.push_back(sender);
    Messages.push_back(e.Message);
  }
};

class MessagesTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Control = new TRecorder(Form.get());
    // Tests compare Control->Messages by exact size, so only the test's own message is named here;
    // the exception test widens the set.
    Control->Recorded = {WM_TEST};
    Control->SetBounds(0, 0, 50, 50);
    Control->SetParent(Form.get());
    Form->Show();
    Application->OnException = TExceptionEvent(&Log, &TExceptionLog::Record);
  }
  std::unique_ptr<TForm> Form;
  TRecorder* Control = nullptr;
  TExceptionLog Log;
};

TEST_F(MessagesTest, PostedFromWorkerThreadsEachArrivesOnceOnTheGuiThread) {
  constexpr int kThreads = 4, kEach = 250;
  // Taken before the workers start, so they use only the handle's value and never touch the
  // control.
  HWND wnd = Control->Handle();
  std::thread::id gui = std::this_thread::get_id();
  // Keyed by thread and index, giving 4 * 250 = 1000 different keys: a lost message leaves the map
  // short, a doubled one raises a count to 2.
  std::map<std::pair<WPARAM, LPARAM>, int> seen;
  bool wrongThread = false;
  Control->Handler = [&](TMessage& m) {
    if (m.Msg != WM_TEST) return false;
    ++seen[{m.WParam, m.LParam}];
    if (std::this_thread::get_id() != gui) wrongThread = true;
    return true;
  };
  std::vector<std::thread> workers;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        if (!PostMessage(wnd, WM_TEST, WPARAM(t), LPARAM(i))) ++failures;
    });
  // The loop does not turn until all workers are done, so PostMessage must queue without waiting
  // for the receiver.
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(failures.load(), 0);
  ASSERT_TRUE(PumpUntil([&] { return Control->Messages.size() >= size_t(kThreads * kEach); }));
  // One more pass lets a surplus message show up before the exact count is checked.
  Application->ProcessMessages();
  EXPECT_EQ(Control->Messages.size(), size_t(kThreads * kEach));
  EXPECT_EQ(seen.size(), size_t(kThreads * kEach));
  for (auto& [key, count] : seen) EXPECT_EQ(count, 1) << key.first << "/" << key.second;
  EXPECT_FALSE(wrongThread);
  // Each thread's messages keep their order.
  std::map<WPARAM, LPARAM> last;
  for (const TMessage& m : Control->Messages) {
    if (last.count(m.WParam)) {
      EXPECT_GT(m.LParam, last[m.WParam]);
    }
    last[m.WParam] = m.LParam;
  }
}

TEST_F(MessagesTest, MessagesToAFreedControlOrTargetAreDropped) {
  static int deadCalls = 0;
  // A static outlives the test body, so a repeated run in the same process has to start again from
  // zero.
  deadCalls = 0;
  auto* doomed = new TRecorder(Form.get());
  doomed->SetParent(Form.get());
  doomed->Handler = [](TMessage& m) {
    if (m.Msg == WM_TEST) ++deadCalls;
    return false;
  };
  HWND dead = doomed->Handle();
  int targetCalls = 0;
  HWND target = AllocateHWnd(TWndMethod(&targetCalls, [](void* n, TMessage& m) {
    if (m.Msg == WM_TEST) ++*static_cast<int*>(n);
  }));
  // Joined before the receivers are freed, so both messages are already posted when their windows
  // go away.
  std::thread([&] {
    PostMessage(dead, WM_TEST, 1, 0);
    PostMessage(target, WM_TEST, 1, 0);
  }).join();
  delete doomed;
  DeallocateHWnd(target);
  EXPECT_FALSE(IsWindow(dead));
  EXPECT_EQ(FindControl(dead), nullptr);
  // Posted last as a marker: once it arrives, the earlier two have had their turn, and the zero
  // counts below mean dropped rather than still waiting.
  PostMessage(Control->Handle(), WM_TEST, 2, 0);
  ASSERT_TRUE(PumpUntil([&] { return !Control->Messages.empty(); }));
  EXPECT_EQ(deadCalls, 0);
  EXPECT_EQ(targetCalls, 0);
  // A live target gets what is sent and posted to it.
  HWND live = AllocateHWnd(TWndMethod(&targetCalls, [](void* n, TMessage& m) {
    if (m.Msg == WM_TEST) ++*static_cast<int*>(n);
    m.Result = 7;
  }));
  EXPECT_EQ(SendMessage(live, WM_TEST, 0, 0), 7);
  PostMessage(live, WM_TEST, 0, 0);
  // One call from the send, which had already returned the handler's 7, and one from the post make
  // 2.
  EXPECT_TRUE(PumpUntil([&] { return targetCalls == 2; }));
  DeallocateHWnd(live);
}

TEST_F(MessagesTest, AnExceptionInAHandlerIsCaughtAtTheLoopAndTheLoopGoesOn) {
  Control->Recorded = {WM_TEST, WM_THROW};
  Control->Handler = [](TMessage& m) {
    if (m.Msg == WM_THROW) {
      if (m.WParam == 1) throw EAbort();
      if (m.WParam == 2) throw std::runtime_error("plain failure");
      throw EInvalidOperation("Handler failed");
    }
    return false;
  };
  HWND wnd = Control->Handle();
  PostMessage(wnd, WM_THROW, 0, 0);
  PostMessage(wnd, WM_THROW, 1, 0);  // EAbort: silent
  PostMessage(wnd, WM_THROW, 2, 0);
  // Arrives only if the loop survived the three throws before it.
  PostMessage(wnd, WM_TEST, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !Control->Of(WM_TEST).empty(); }));
  // All three were recorded although the handler threw, yet the log holds two, because EAbort does
  // not reach the hook.
  EXPECT_EQ(Control->Of(WM_THROW).size(), 3u);
  ASSERT_EQ(Log.Messages, (std::vector<std::string>{"Handler failed", "plain failure"}));
  EXPECT_EQ(Log.Senders[0], Control);

  // The same for input: a throwing mouse handler does not stop the next event.
  int presses = 0;
  Control->OnMouseDown =
      TMouseEvent(&presses, [](void* n, TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
        // Counts before throwing, so press 1 throws and press 2 passes with the count at 2.
        if (++*static_cast<int*>(n) == 1) throw EInvalidOperation("Press failed");
      });
  for (int i = 0; i < 2; ++i) {
    SendMouse(Control, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Control, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
  }
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(Log.Messages.back(), "Press failed");

  // Without a hook the exception is shown (on this platform: written out).
  Application->OnException = {};
  PostMessage(wnd, WM_THROW, 0, 0);
  PostMessage(wnd, WM_TEST, 0, 0);
  // The marker from the first half is still recorded, hence 2 and not 1.
  ASSERT_TRUE(PumpUntil([&] { return Control->Of(WM_TEST).size() == 2; }));
}

TEST_F(MessagesTest, TheMessageHookSeesPostedMessagesAndCanSwallowThem) {
  std::vector<TMsg> hooked;
  struct THook {
    std::vector<TMsg>* List;
    void OnMessage(TMsg& msg, bool& handled) {
      List->push_back(msg);
      handled = msg.wParam == 1;
    }
  } hook{&hooked};
  Application->OnMessage = TMessageEvent(&hook, &THook::OnMessage);
  PostMessage(Control->Handle(), WM_TEST, 1, 0);
  PostMessage(Control->Handle(), WM_TEST, 2, 0);
  // Message 2 was posted after message 1, so its arrival shows that 1 has already been through the
  // hook.
  ASSERT_TRUE(PumpUntil([&] { return !Control->Messages.empty(); }));
  ASSERT_EQ(Control->Messages.size(), 1u);
  EXPECT_EQ(Control->Messages[0].WParam, 2u);
  ASSERT_EQ(hooked.size(), 2u);
  EXPECT_EQ(hooked[0].hwnd, Control->Handle());
  EXPECT_EQ(hooked[0].message, WM_TEST);
}

TEST_F(MessagesTest, IdleRunsWhenTheQueueIsEmpty) {
  struct TIdle {
    int Calls = 0;
    HWND Wake = 0;
    void OnIdle(TObject*, bool& done) {
      // The second call asks for a third at once; the first and third post a
      // message, which ends the wait that follows an idle call.
      if (++Calls != 2) PostMessage(Wake, WM_TEST, Calls, 0);
      // False asks for another idle call without a wait. Call 1 posts 1 and lets the loop wait,
      // call 2 posts nothing and returns false, call 3 follows and posts 3.
      done = Calls != 2;
    }
  } idle;
  idle.Wake = Control->Handle();
  Application->OnIdle = TIdleEvent(&idle, &TIdle::OnIdle);
  // A worker wakes the loop in any case, so a missing idle call cannot hang the test.
  std::atomic<bool> finished{false};
  // Gives up after 200 * 10 ms, about two seconds, or soon after finished is set; it posts its 9
  // either way.
  std::thread safety([&finished, wnd = Control->Handle()] {
    for (int i = 0; i < 200 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    PostMessage(wnd, WM_TEST, 9, 0);
  });
  while (Control->Of(WM_TEST).size() < 2) Application->HandleMessage();
  finished = true;
  safety.join();
  // Unhooked first, so that draining the worker's leftover 9 makes no further idle call.
  Application->OnIdle = {};
  Application->ProcessMessages();
  EXPECT_GE(idle.Calls, 3);
  EXPECT_EQ(Control->Of(WM_TEST)[0].WParam, 1u);
  EXPECT_EQ(Control->Of(WM_TEST)[1].WParam, 3u);  // not the worker's 9
}

}  // namespace
