// The program against other X clients: system-wide hot keys and the
// windows of an outside caller. These run only on a real X server
// (QT_QPA_PLATFORM=xcb, as scripts/xvfb_check.sh runs them); on offscreen
// they are skipped. The other client is the test's own X connection.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/command_line.h"
#include "platform/external_windows.h"
#include "platform/forms.h"
#include "running_program.h"
#include "shell/commands.h"
#include "shell/main_form.h"
#include "shell/unit_startup.h"
#include "widgets/command.h"

namespace {

namespace fs = std::filesystem;

bool OnX() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform && std::string(platform) == "xcb" && std::getenv("DISPLAY");
}

// Another X client: one mapped, focused window recording what it receives.
class TXClient {
 public:
  TXClient() {
    Connection = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
    Root = screen->root;
    Window = xcb_generate_id(Connection);
    const uint32_t values[] = {screen->white_pixel,
                               XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(Connection, XCB_COPY_FROM_PARENT, Window, Root, 10, 10, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(Connection, Window);
    // Requests to the window manager about our window go through the root.
    const uint32_t rootMask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(Connection, Root, XCB_CW_EVENT_MASK, rootMask);
    xcb_flush(Connection);
    Pump(std::chrono::milliseconds(200));
  }
  ~TXClient() { xcb_disconnect(Connection); }

  void Focus() {
    xcb_set_input_focus(Connection, XCB_INPUT_FOCUS_POINTER_ROOT, Window, XCB_CURRENT_TIME);
    xcb_flush(Connection);
  }
  // Reads the events that came within Time.
  void Pump(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    do {
      while (xcb_generic_event_t* event = xcb_poll_for_event(Connection)) {
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_KEY_PRESS && reinterpret_cast<xcb_key_press_event_t*>(event)->detail == PrintKey())
          ++KeyPresses;
        if (type == XCB_CLIENT_MESSAGE) {
          // A window manager sends messages of its own about our window
          // (openbox its state): only the kinds the program sends count.
          auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
          std::string name = AtomName(message->type);
          if (name == ExternalNotifyAtomName || name == "_NET_ACTIVE_WINDOW" || name == "WM_CHANGE_STATE")
            Messages.push_back({message->window, std::move(name), message->data.data32[0]});
        }
        std::free(event);
      }
      if (Application) Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
  }
  // The key code of PrintScreen.
  xcb_keycode_t PrintKey() {
    if (FPrintKey) return FPrintKey;
    const xcb_setup_t* setup = xcb_get_setup(Connection);
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        Connection,
        xcb_get_keyboard_mapping(Connection, setup->min_keycode,
                                 uint8_t(setup->max_keycode - setup->min_keycode + 1)),
        nullptr);
    if (!mapping) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(mapping); ++i)
      if (syms[i] == 0xFF61) {
        FPrintKey = xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
        break;
      }
    std::free(mapping);
    return FPrintKey;
  }
  std::string AtomName(xcb_atom_t atom) {
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(Connection, xcb_get_atom_name(Connection, atom), nullptr);
    if (!reply) return "";
    std::string name(xcb_get_atom_name_name(reply), size_t(xcb_get_atom_name_name_length(reply)));
    std::free(reply);
    return name;
  }
  // The windows on the screen whose owner (transient-for) is ours. A window
  // manager puts each top-level window into a frame of its own, so the
  // whole tree is searched, not only the root's children.
  int OwnedWindows() { return OwnedWindowsBelow(Root); }
  int OwnedWindowsBelow(xcb_window_t parent) {
    int owned = 0;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(Connection, xcb_query_tree(Connection, parent), nullptr);
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_property_reply_t* property = xcb_get_property_reply(
          Connection,
          xcb_get_property(Connection, 0, children[i], XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
          nullptr);
      if (property && xcb_get_property_value_length(property) == 4 &&
          *static_cast<uint32_t*>(xcb_get_property_value(property)) == Window)
        ++owned;
      std::free(property);
      owned += OwnedWindowsBelow(children[i]);
    }
    std::free(tree);
    return owned;
  }

  xcb_connection_t* Connection = nullptr;
  xcb_window_t Root = 0, Window = 0;
  // Presses of PrintScreen that reached this client.
  int KeyPresses = 0;
  xcb_keycode_t FPrintKey = 0;
  struct TMessageSeen {
    xcb_window_t About;
    std::string Type;
    uint32_t Value;
  };
  std::vector<TMessageSeen> Messages;
  // The messages about one window, in the order they came.
  std::vector<TMessageSeen> MessagesAbout(xcb_window_t window) const {
    std::vector<TMessageSeen> about;
    for (const TMessageSeen& message : Messages)
      if (message.About == window) about.push_back(message);
    return about;
  }
};

class X11PeersTest : public shell_test::RunningProgramTest {
 public:
  void Executed(TCommand*, TObject*) { ++Runs; }

 protected:
  X11PeersTest() : RunningProgramTest("x11") {}

  void SetUp() override {
    if (!OnX()) GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
    ASSERT_TRUE(StartUnits());
  }
  TMainForm* Start(const std::vector<std::string>& arguments) {
    ParseCommandLine(arguments);
    TMainForm* form = StartMainForm();
    form->Show();
    return form;
  }
  static void Press(const std::string& keys) { ASSERT_EQ(std::system(("xdotool key " + keys).c_str()), 0); }
  int Runs = 0;
};

// A combination another client holds under one lock state only: the
// program's grab fails for that state alone, takes no part of the key and
// leaves the states it had grabbed to the focused client.
TEST_F(X11PeersTest, AHotKeyAnotherClientHoldsWithNumLockIsNotTaken) {
  TXClient client;
  constexpr uint16_t shiftNumLock = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_2;
  xcb_generic_error_t* error = xcb_request_check(
      client.Connection, xcb_grab_key_checked(client.Connection, 1, client.Root, shiftNumLock,
                                              client.PrintKey(), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  ASSERT_EQ(error, nullptr);
  TMainForm* form = Start({});
  client.Pump(std::chrono::milliseconds(300));
  EXPECT_TRUE(form->HotKeys.empty());
  client.Focus();
  client.Pump(std::chrono::milliseconds(100));
  const int presses = client.KeyPresses;
  Press("shift+Print");
  client.Pump(std::chrono::milliseconds(600));
  EXPECT_GT(client.KeyPresses, presses);
}

TEST_F(X11PeersTest, ShiftPrintScreenRunsItsCommandWhileAnotherClientHasTheFocus) {
  TXClient client;
  TMainForm* form = Start({});
  client.Pump(std::chrono::milliseconds(300));
  ASSERT_EQ(form->HotKeys, (std::vector<TShortCut>{TShortCut(0x2000 | 0x2C)}));
  CommandSet->OtherSnapshotWindow->OnExecute =
      MakeMethod(static_cast<X11PeersTest*>(this), &X11PeersTest::Executed);
  client.Focus();
  client.Pump(std::chrono::milliseconds(100));

  Press("shift+Print");
  client.Pump(std::chrono::milliseconds(600));
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(client.KeyPresses, 0);
  // With Num Lock on, the same grab holds.
  Press("Num_Lock");
  client.Pump(std::chrono::milliseconds(200));
  const int pressesBefore = client.KeyPresses;
  Press("shift+Print");
  client.Pump(std::chrono::milliseconds(600));
  EXPECT_EQ(Runs, 2);
  EXPECT_EQ(client.KeyPresses, pressesBefore);
  Press("Num_Lock");

  // Switched off, the key stays with the focused client.
  CommandSet->OtherSnapshotWindow->SwitchOff();
  EXPECT_TRUE(form->HotKeys.empty());
  client.Pump(std::chrono::milliseconds(200));
  const int presses = client.KeyPresses;
  Press("shift+Print");
  client.Pump(std::chrono::milliseconds(600));
  EXPECT_EQ(Runs, 2);
  EXPECT_GT(client.KeyPresses, presses);
}

TEST_F(X11PeersTest, TheCallersWindowsOwnOursAndHearOfTheEnd) {
  TXClient client;
  const std::string id = std::to_string(client.Window);
  Start({"/A:" + id, "/W:" + id});
  client.Pump(std::chrono::milliseconds(400));
  EXPECT_GE(client.OwnedWindows(), 1);
  EXPECT_TRUE(client.MessagesAbout(client.Window).empty());

  const auto start = std::chrono::steady_clock::now();
  delete MainForm;
  // Ending never waits for the caller.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  client.Pump(std::chrono::milliseconds(400));
  const auto messages = client.MessagesAbout(client.Window);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].Type, ExternalNotifyAtomName);
  EXPECT_EQ(messages[0].Value, 1040u);
  EXPECT_EQ(messages[1].Type, "_NET_ACTIVE_WINDOW");
}

TEST_F(X11PeersTest, AWindowIdThatDoesNotExistIsLeftAlone) {
  TXClient client;
  // An id no client holds: nothing is sent and nothing fails.
  const uint32_t unused = client.Window + 0x1000;
  EXPECT_FALSE(ExternalWindowExists(unused));
  Start({"/A:" + std::to_string(unused), "/W:" + std::to_string(unused)});
  client.Pump(std::chrono::milliseconds(200));
  EXPECT_EQ(client.OwnedWindows(), 0);
  delete MainForm;
  client.Pump(std::chrono::milliseconds(200));
  EXPECT_TRUE(client.MessagesAbout(unused).empty());
  EXPECT_TRUE(client.MessagesAbout(client.Window).empty());
}

}  // namespace
