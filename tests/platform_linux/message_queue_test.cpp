// The thread queue's wake descriptor, which the window-system emulation polls beside the window
// system's own.
#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

#include "platform/linux/window_system/message_pump.h"

namespace {

using namespace platform;

TEST(MessageQueue, WakeDescriptorIsReadableWhileMessagesWait) {
  const HWND hwnd = RegisterWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  pollfd p{MessageQueueWakeFd(), POLLIN, 0};
  MSG msg;
  while (PeekMessageW(&msg, true)) {
  }
  EXPECT_EQ(poll(&p, 1, 0), 0);
  std::thread([&] { PostMessageW(hwnd, kWmUser, 0, 0); }).join();
  EXPECT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_TRUE(PeekMessageW(&msg, false));
  EXPECT_EQ(poll(&p, 1, 0), 1);  // looking does not take it
  EXPECT_TRUE(PeekMessageW(&msg, true));
  EXPECT_EQ(msg.message, kWmUser);
  EXPECT_EQ(poll(&p, 1, 0), 0);
  EXPECT_FALSE(WaitMessage(10));
  UnregisterWindow(hwnd);
}

}  // namespace
