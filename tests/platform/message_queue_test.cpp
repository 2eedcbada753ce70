/*
 * Exercises a per-thread message queue with window-like targets whose handlers run on the thread
 * that registered them. Posted messages wait in the queue until the owner's loop takes them, while
 * sent ones block the sender until the handler has answered. Several tests use a second thread as
 * sender or owner and read plain variables it wrote only after joining it. The tests on the main
 * thread share one queue, so each has to leave it empty or start by emptying it.
 */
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
  // The handler captures locals by reference, so the target is unregistered before they go out of
  // scope.
  const HWND hwnd = RegisterWindow([&](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    seen.push_back(msg);
    EXPECT_EQ(w, msg + 1u);
    EXPECT_EQ(l, -static_cast<LPARAM>(msg));
    handledOn = std::this_thread::get_id();
    return 0;
  });
  std::thread worker([&] {
    // Each message carries numbers derived from its own, w = m + 1 and l = -m, so that parameters
    // swapped between messages or cut in width would show in the handler.
    for (UINT m = kWmUser; m < kWmUser + 50; ++m) ASSERT_TRUE(PostMessageW(hwnd, m, m + 1, -static_cast<LPARAM>(m)));
    PostMessageW(hwnd, kWmUser + 100, kWmUser + 101, -static_cast<LPARAM>(kWmUser + 100));
  });
  MSG msg;
  while (GetMessageW(&msg)) {
    DispatchMessageW(msg);
    // The quit is posted by the owning thread, and only after the worker's last message was
    // handled, so all 51 messages (50 and the closing one) are seen before the loop ends.
    // GetMessageW returns false for the quit but still fills msg, which is why it can be inspected
    // afterwards.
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
  // Posted before the message on purpose: the loop must still hand out the message first, and
  // handled would stay 0 if the quit overtook it.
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
    // The worker sends this only after its first send has returned, so the loop cannot end while
    // that answer is outstanding.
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
  // fromWorker is a plain variable written by the worker; the join makes it readable here.
  worker.join();
  EXPECT_EQ(fromWorker, 42);
  EXPECT_EQ(handledOn, std::this_thread::get_id());
  UnregisterWindow(hwnd);
}

TEST(MessageQueue, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  // Publishes the worker's target once it is registered; the first thread spins until it is set.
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
  // Passes only if a thread blocked in a send still runs messages sent to it. The worker's handler
  // turns 3 into 30 and sends that back, this thread's handler answers 31 while waiting, and the
  // worker returns it.
  EXPECT_EQ(SendMessageW(other.load(), kWmUser, 3, 0), 31);
  // End the worker's loop from its own thread.
  const HWND quitter = other.load();
  // A quit goes to the queue of the thread that posts it, so the replacement handler must run on
  // the worker; calling PostQuitMessage here would leave the worker looping.
  SetWindowProc(quitter, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    PostQuitMessage(0);
    return 0;
  });
  PostMessageW(quitter, kWmUser, 0, 0);
  worker.join();
  UnregisterWindow(mine);
}

// Takes whatever this thread's queue holds, so that a test starts from an empty queue.
void TakeEverything() {
  MSG msg;
  while (PeekMessageW(&msg, true)) DispatchMessageW(msg);
}

TEST(MessageQueue, WaitingRunsSentMessagesAndEndsForAPostedOne) {
  TakeEverything();
  std::thread::id sentRanOn;
  const HWND hwnd = RegisterWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == kWmUser) sentRanOn = std::this_thread::get_id();
    return 5;
  });
  EXPECT_FALSE(WaitMessage(0));
  LRESULT answer = 0;
  std::atomic<bool> posting{false};
  std::thread worker([&] {
    answer = SendMessageW(hwnd, kWmUser, 0, 0);  // answered while the owner waits
    // Set between the send and the post: had the wait ended for the sent message, the flag could
    // still be false.
    posting = true;
    PostMessageW(hwnd, kWmUser + 1, 0, 0);
  });
  EXPECT_TRUE(WaitMessage(-1));
  EXPECT_TRUE(posting) << "a sent message is no message to wait for";
  worker.join();
  EXPECT_EQ(answer, 5);
  EXPECT_EQ(sentRanOn, std::this_thread::get_id());
  MSG msg;
  // Looks without removing, so the same message must be found again by the next call.
  ASSERT_TRUE(PeekMessageW(&msg, false));
  EXPECT_EQ(msg.message, kWmUser + 1);
  ASSERT_TRUE(PeekMessageW(&msg, true));  // looking left it there
  EXPECT_EQ(msg.message, kWmUser + 1);
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_FALSE(PeekMessageW(&msg, true));
  UnregisterWindow(hwnd);
}

TEST(MessageQueue, TheQuitMessageWaitsUntilTaken) {
  TakeEverything();
  PostQuitMessage(3);
  EXPECT_TRUE(WaitMessage(0));
  MSG msg;
  // The quit behaves like a queued message: looking leaves it, taking removes it. It has no
  // target, so dispatching it reaches no handler and gives 0.
  ASSERT_TRUE(PeekMessageW(&msg, false));
  EXPECT_EQ(msg.message, kWmQuit);
  ASSERT_TRUE(PeekMessageW(&msg, true));
  EXPECT_EQ(msg.message, kWmQuit);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(DispatchMessageW(msg), 0);
  EXPECT_FALSE(PeekMessageW(&msg, true));
  EXPECT_FALSE(WaitMessage(0));
}

TEST(MessageQueue, AnotherThreadRemovesATargetAtOnce) {
  std::atomic<HWND> target{nullptr}, quitter{nullptr};
  std::atomic<int> handled{0};
  std::thread owner([&] {
    const HWND mine = RegisterWindow([&](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++handled; });
    const HWND last = RegisterWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
      PostQuitMessage(0);
      return 0;
    });
    // Stored before target, because the first thread waits for target alone and then relies on
    // quitter being set too.
    quitter = last;
    target = mine;
    MSG msg;
    while (GetMessageW(&msg)) DispatchMessageW(msg);
    UnregisterWindow(last);
  });
  while (!target.load()) std::this_thread::yield();
  const HWND mine = target.load();
  // Removal takes effect before the call returns, although the owner is still in its loop: every
  // later use of the handle fails or gives 0, and handled stays 0.
  UnregisterWindow(mine);
  EXPECT_FALSE(IsWindow(mine));
  EXPECT_FALSE(PostMessageW(mine, kWmUser, 0, 0));
  EXPECT_EQ(SendMessageW(mine, kWmUser, 0, 0), 0);
  EXPECT_FALSE(SetWindowProc(mine, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; }));
  // The owner's loop needs a message to a target that still exists in order to end.
  EXPECT_TRUE(PostMessageW(quitter.load(), kWmUser, 0, 0));
  owner.join();
  EXPECT_EQ(handled, 0);
}

TEST(MessageQueue, UnknownTargetsAndEndedThreads) {
  int handled = 0;
  const HWND gone = RegisterWindow([&](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++handled; });
  // Accepted while the target exists, then left in the queue when the target is removed.
  EXPECT_TRUE(PostMessageW(gone, kWmUser, 0, 0));
  UnregisterWindow(gone);
  TakeEverything();
  EXPECT_EQ(handled, 0) << "what was queued for a removed target is dropped";
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(PostMessageW(gone, kWmUser, 0, 0));
  EXPECT_EQ(SendMessageW(gone, kWmUser, 0, 0), 0);
  EXPECT_FALSE(SetWindowProc(gone, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; }));
  // No window is no target: nothing is posted to the thread itself.
  EXPECT_FALSE(PostMessageW(nullptr, kWmUser, 0, 0));
  EXPECT_EQ(SendMessageW(nullptr, kWmUser, 0, 0), 0);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, true));

  HWND orphan = nullptr;
  // Joined at once, so the registering thread has ended before its handle is tried.
  std::thread([&] { orphan = RegisterWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; }); }).join();
  EXPECT_FALSE(IsWindow(orphan));  // a thread's targets end with it
  EXPECT_EQ(SendMessageW(orphan, kWmUser, 0, 0), 0);
}

}  // namespace
