// The message queue is the system's own: targets are message-only windows of their thread, and the
// thread's other windows and the system's own calls meet our calls in one queue.
#include "platform/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

HWND System(platform::HWND hwnd) { return reinterpret_cast<HWND>(hwnd); }
platform::HWND Ours(HWND hwnd) { return reinterpret_cast<platform::HWND>(hwnd); }

// A window of the system's making, with a procedure that records what reaches it.
class SystemWindow {
 public:
  explicit SystemWindow(HWND parent) {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = Proc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"VeskQueueTestWindow";
    RegisterClassExW(&cls);
    hwnd_ = CreateWindowExW(0, cls.lpszClassName, L"", 0, 0, 0, 10, 10, parent, nullptr, cls.hInstance, nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen_));
  }
  ~SystemWindow() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  const std::vector<UINT>& seen() const { return seen_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* seen = reinterpret_cast<std::vector<UINT>*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (seen && msg >= WM_USER) {
      seen->push_back(msg);
      return static_cast<LRESULT>(wParam) + 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  HWND hwnd_ = nullptr;
  std::vector<UINT> seen_;
};

TEST(MessageQueueWin32, ATargetIsAMessageOnlyWindowOfItsThread) {
  const platform::HWND target = platform::RegisterWindow(
      [](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) -> platform::LRESULT { return 0; });
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(IsWindow(System(target)));
  EXPECT_EQ(GetWindowThreadProcessId(System(target), nullptr), GetCurrentThreadId());
  // The parent of message-only windows, as one of the system's own making has it.
  const SystemWindow messageOnly(HWND_MESSAGE);
  ASSERT_NE(messageOnly.hwnd(), nullptr);
  EXPECT_EQ(GetAncestor(System(target), GA_PARENT), GetAncestor(messageOnly.hwnd(), GA_PARENT));
  EXPECT_NE(GetAncestor(System(target), GA_PARENT), GetDesktopWindow());
  platform::UnregisterWindow(target);
  EXPECT_FALSE(IsWindow(System(target)));
}

TEST(MessageQueueWin32, TheThreadsWindowsAndTheSystemsCallsShareOneQueue) {
  SystemWindow drawn(nullptr);
  ASSERT_NE(drawn.hwnd(), nullptr);
  std::vector<platform::UINT> targetSeen;
  const platform::HWND target = platform::RegisterWindow(
      [&](platform::HWND, platform::UINT msg, platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
        targetSeen.push_back(msg);
        return 0;
      });
  // Our calls to the system's window and the system's calls to our target, in the order posted.
  ASSERT_TRUE(platform::PostMessageW(Ours(drawn.hwnd()), platform::kWmUser + 1, 0, 0));
  ASSERT_TRUE(PostMessageW(System(target), WM_USER + 2, 0, 0));
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 7, 0));
  ASSERT_TRUE(platform::PostMessageW(target, platform::kWmUser + 4, 0, 0));
  PostQuitMessage(9);
  std::vector<platform::MSG> taken;
  platform::MSG msg;
  while (platform::GetMessageW(&msg)) {
    // The system may have messages of its own for a new window.
    if (msg.message >= platform::kWmUser) taken.push_back(msg);
    platform::DispatchMessageW(msg);
  }
  EXPECT_EQ(msg.message, platform::kWmQuit);
  EXPECT_EQ(msg.wParam, 9u);
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[0].hwnd, Ours(drawn.hwnd()));
  EXPECT_EQ(taken[1].hwnd, target);
  // A message of the thread itself has no window, and dispatching it reaches nobody.
  EXPECT_EQ(taken[2].hwnd, nullptr);
  EXPECT_EQ(taken[2].message, platform::kWmUser + 3);
  EXPECT_EQ(taken[2].wParam, 7u);
  EXPECT_EQ(drawn.seen(), std::vector<UINT>{WM_USER + 1});
  EXPECT_EQ(targetSeen, (std::vector<platform::UINT>{platform::kWmUser + 2, platform::kWmUser + 4}));
  platform::UnregisterWindow(target);
}

TEST(MessageQueueWin32, AThreadWaitingForMessagesAnswersWhatIsSentToItsWindows) {
  SystemWindow drawn(nullptr);
  ASSERT_NE(drawn.hwnd(), nullptr);
  const HWND window = drawn.hwnd();
  std::atomic<LRESULT> answer{0};
  std::thread sender([&] {
    answer = platform::SendMessageW(Ours(window), platform::kWmUser + 5, 41, 0);
    PostMessageW(window, WM_USER + 6, 0, 0);
  });
  // The send is answered inside the wait, which ends for the posted message only.
  EXPECT_TRUE(platform::WaitMessage(-1));
  sender.join();
  EXPECT_EQ(answer.load(), 42);
  platform::MSG msg;
  ASSERT_TRUE(platform::PeekMessageW(&msg, true));
  EXPECT_EQ(msg.message, platform::kWmUser + 6);
  EXPECT_EQ(platform::DispatchMessageW(msg), 1);
  EXPECT_EQ(drawn.seen(), (std::vector<UINT>{WM_USER + 5, WM_USER + 6}));
}

}  // namespace
