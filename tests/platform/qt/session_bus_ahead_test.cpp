// The session bus is connected to ahead only where its address is known
// without launching a bus: launching one forks a helper, which is left to
// the accessibility bridge at the first show.
#include "platform/session_bus_ahead.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/own_temp_folder.h"

namespace {

TEST(SessionBusAheadTest, TheAddressIsKnownFromTheVariableOrTheUsersSocket) {
  const test_support::TOwnTempFolder folder("bus");
  const std::string dir = folder.Path().string();
  EXPECT_TRUE(SessionBusAddressKnown("unix:path=/run/user/1000/bus", nullptr));
  EXPECT_FALSE(SessionBusAddressKnown("", nullptr));
  EXPECT_FALSE(SessionBusAddressKnown(nullptr, ""));
  EXPECT_FALSE(SessionBusAddressKnown(nullptr, dir.c_str())) << "no bus in the folder";

  // A plain file of that name is no bus.
  std::ofstream(dir + "/bus") << "not a socket";
  EXPECT_FALSE(SessionBusAddressKnown(nullptr, dir.c_str()));
  ASSERT_EQ(unlink((dir + "/bus").c_str()), 0);

  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = dir + "/bus";
  ASSERT_LT(path.size(), sizeof(address.sun_path));
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  EXPECT_TRUE(SessionBusAddressKnown(nullptr, dir.c_str()));
  EXPECT_TRUE(SessionBusAddressKnown("", dir.c_str()));
  close(fd);
}

}  // namespace
