#include "platform/message_queue.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace platform;

TEST(MessageQueue, PostedMessagesArriveInOrderOnTheOwningThread) {
  std::vector<UINT> seen;
  std::thread::id handledOn;
  const HWND hwnd = RegisterWindow([&](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    seen.push_back(msg);
    EXPECT_EQ(w, msg + 1u);
    EXPECT_EQ(l, -static_cast<LPARAM>(msg));
    handledOn = std::this_thread::get_id();
    return 0;
  });
  std::thread worker([&] {
    for (UINT m = WM_USER; m < WM_USER + 50; ++m) ASSERT_TRUE(PostMessage(hwnd, m, m + 1, -static_cast<LPARAM>(m)));
    PostMessage(hwnd, WM_USER + 100, WM_USER + 101, -static_cast<LPARAM>(WM_USER + 100));
  });
  MSG msg;
  while (GetMessage(&msg)) {
    DispatchMessage(msg);
    if (msg.message == WM_USER + 100) PostQuitMessage(7);
  }
  worker.join();
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  ASSERT_EQ(seen.size(), 51u);
  for (UINT i = 0; i < 50; ++i) EXPECT_EQ(seen[i], WM_USER + i);
  EXPECT_EQ(handledOn, std::this_thread::get_id());
  UnregisterWindow(hwnd);
}

TEST(MessageQueue, QuitComesAfterMessagesAlreadyPosted) {
  int handled = 0;
  const HWND hwnd = RegisterWindow([&](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++handled; });
  PostQuitMessage(0);
  PostMessage(hwnd, WM_USER, 0, 0);
  MSG msg;
  while (GetMessage(&msg)) DispatchMessage(msg);
  EXPECT_EQ(handled, 1);
  UnregisterWindow(hwnd);
}

TEST(MessageQueue, SentMessagesRunOnTheOwnerAndReturnTheResult) {
  std::thread::id handledOn;
  const HWND hwnd = RegisterWindow([&](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
    handledOn = std::this_thread::get_id();
    if (msg == WM_CLOSE) PostQuitMessage(0);
    return static_cast<LRESULT>(w * 2);
  });
  EXPECT_EQ(SendMessage(hwnd, WM_USER, 4, 0), 8);  // same thread: called directly
  LRESULT fromWorker = 0;
  std::thread worker([&] {
    fromWorker = SendMessage(hwnd, WM_USER, 21, 0);
    SendMessage(hwnd, WM_CLOSE, 0, 0);
  });
  MSG msg;
  while (GetMessage(&msg)) DispatchMessage(msg);
  worker.join();
  EXPECT_EQ(fromWorker, 42);
  EXPECT_EQ(handledOn, std::this_thread::get_id());
  UnregisterWindow(hwnd);
}

TEST(MessageQueue, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  std::atomic<HWND> other{nullptr};
  const HWND mine = RegisterWindow([&](HWND, UINT, WPARAM w, LPARAM) -> LRESULT { return static_cast<LRESULT>(w + 1); });
  std::thread worker([&] {
    const HWND theirs = RegisterWindow([&](HWND, UINT, WPARAM w, LPARAM) -> LRESULT {
      // Answering needs the first thread, which is itself waiting in a send to us.
      return SendMessage(mine, WM_USER, w * 10, 0);
    });
    other = theirs;
    MSG msg;
    while (GetMessage(&msg)) DispatchMessage(msg);
    UnregisterWindow(theirs);
  });
  while (!other.load()) std::this_thread::yield();
  EXPECT_EQ(SendMessage(other.load(), WM_USER, 3, 0), 31);
  // End the worker's loop from its own thread.
  const HWND quitter = other.load();
  SetWindowProc(quitter, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    PostQuitMessage(0);
    return 0;
  });
  PostMessage(quitter, WM_USER, 0, 0);
  worker.join();
  UnregisterWindow(mine);
}

TEST(MessageQueue, UnknownTargetsAndEndedThreads) {
  const HWND gone = RegisterWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
  UnregisterWindow(gone);
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(PostMessage(gone, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(gone, WM_USER, 0, 0), 0);

  HWND orphan = nullptr;
  std::thread([&] { orphan = RegisterWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; }); }).join();
  EXPECT_FALSE(IsWindow(orphan));  // a thread's targets end with it
  EXPECT_EQ(SendMessage(orphan, WM_USER, 0, 0), 0);
}

TEST(MessageQueue, WakeDescriptorIsReadableWhileMessagesWait) {
  const HWND hwnd = RegisterWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  pollfd p{MessageQueueWakeFd(), POLLIN, 0};
  MSG msg;
  while (PeekMessage(&msg, true)) {
  }
  EXPECT_EQ(poll(&p, 1, 0), 0);
  std::thread([&] { PostMessage(hwnd, WM_USER, 0, 0); }).join();
  EXPECT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_TRUE(PeekMessage(&msg, false));
  EXPECT_EQ(poll(&p, 1, 0), 1);  // looking does not take it
  EXPECT_TRUE(PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(poll(&p, 1, 0), 0);
  EXPECT_FALSE(WaitMessage(10));
  UnregisterWindow(hwnd);
}

}  // namespace
