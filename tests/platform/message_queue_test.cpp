#include "platform/message_queue.h"

#include <gtest/gtest.h>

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
    for (UINT m = kWmUser; m < kWmUser + 50; ++m) ASSERT_TRUE(PostMessageW(hwnd, m, m + 1, -static_cast<LPARAM>(m)));
    PostMessageW(hwnd, kWmUser + 100, kWmUser + 101, -static_cast<LPARAM>(kWmUser + 100));
  });
  MSG msg;
  while (GetMessageW(&msg)) {
    DispatchMessageW(msg);
    if (msg.message == kWmUser + 100) PostQuitMessage(7);
  }
  worker.join();
  EXPECT_EQ(msg.message, kWmQuit);
  EXPECT_EQ(msg.wParam, 7u);
  ASSERT_EQ(seen.size(), 51u);
  for (UINT i = 0; i < 50; ++i) EXPECT_EQ(seen[i], kWmUser + i);
  EXPECT_EQ(handledOn, std::this_thread::get_id());
  UnregisterWindow(hwnd);
}

TEST(MessageQueue, QuitComesAfterMessagesAlreadyPosted) {
  int handled = 0;
  const HWND hwnd = RegisterWindow([&](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++handled; });
  PostQuitMessage(0);
  PostMessageW(hwnd, kWmUser, 0, 0);
  MSG msg;
  while (GetMessageW(&msg)) DispatchMessageW(msg);
  EXPECT_EQ(handled, 1);
  UnregisterWindow(hwnd);
}

TEST(MessageQueue, SentMessagesRunOnTheOwnerAndReturnTheResult) {
  std::thread::id handledOn;
  const HWND hwnd = RegisterWindow([&](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
    handledOn = std::this_thread::get_id();
    if (msg == kWmClose) PostQuitMessage(0);
    return static_cast<LRESULT>(w * 2);
  });
  EXPECT_EQ(SendMessageW(hwnd, kWmUser, 4, 0), 8);  // same thread: called directly
  LRESULT fromWorker = 0;
  std::thread worker([&] {
    fromWorker = SendMessageW(hwnd, kWmUser, 21, 0);
    SendMessageW(hwnd, kWmClose, 0, 0);
  });
  MSG msg;
  while (GetMessageW(&msg)) DispatchMessageW(msg);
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
      return SendMessageW(mine, kWmUser, w * 10, 0);
    });
    other = theirs;
    MSG msg;
    while (GetMessageW(&msg)) DispatchMessageW(msg);
    UnregisterWindow(theirs);
  });
  while (!other.load()) std::this_thread::yield();
  EXPECT_EQ(SendMessageW(other.load(), kWmUser, 3, 0), 31);
  // End the worker's loop from its own thread.
  const HWND quitter = other.load();
  SetWindowProc(quitter, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    PostQuitMessage(0);
    return 0;
  });
  PostMessageW(quitter, kWmUser, 0, 0);
  worker.join();
  UnregisterWindow(mine);
}

TEST(MessageQueue, UnknownTargetsAndEndedThreads) {
  const HWND gone = RegisterWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
  UnregisterWindow(gone);
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(PostMessageW(gone, kWmUser, 0, 0));
  EXPECT_EQ(SendMessageW(gone, kWmUser, 0, 0), 0);

  HWND orphan = nullptr;
  std::thread([&] { orphan = RegisterWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; }); }).join();
  EXPECT_FALSE(IsWindow(orphan));  // a thread's targets end with it
  EXPECT_EQ(SendMessageW(orphan, kWmUser, 0, 0), 0);
}

}  // namespace
