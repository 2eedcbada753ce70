/*
 * Drives the headless main frame through creation, initialisation and its message loop on one
 * thread, with a second thread posting a request in between.
 */
#include "app/headless_main_frame.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace platform;

TEST(HeadlessMainFrame, InitialisationRunsInsideCreationAndCloseEndsTheLoop) {
  std::vector<std::string> order;
  HWND seenByInit = nullptr;
  CHeadlessMainFrame frame([&](HWND hwnd) {
    order.push_back("init");
    seenByInit = hwnd;
    // Requests made while initialising wait in the queue and are handled by the loop.
    std::thread([hwnd] { PostMessage(hwnd, WM_BRING_TO_FRONT, 0, 0); }).join();
    // Posted after the join, so the close is queued behind the request to come to the front, which
    // the loop therefore handles first.
    PostMessage(hwnd, WM_CLOSE, 0, 0);
  });
  const HWND hwnd = frame.Create([&](HWND h) {
    order.push_back("created");
    EXPECT_TRUE(IsWindow(h));
  });
  EXPECT_EQ(order, (std::vector<std::string>{"created", "init"}));
  EXPECT_EQ(seenByInit, hwnd);
  EXPECT_EQ(frame.TimesBroughtToFront(), 0);

  MSG msg;
  int handled = 0;
  while (GetMessage(&msg)) {
    DispatchMessage(msg);
    ++handled;
  }
  // The request and the close; what ends the loop is not dispatched.
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(frame.TimesBroughtToFront(), 1);
}

}  // namespace
