// A later copy of the program asks the running one to come forward: the holder of the instance lock
// hears it on a thread of its own and brings its window back to the front, restored.
#include <gtest/gtest.h>

#include <string>

#include "platform/instance_lock.h"
#include "platform/message_queue.h"
#include "platform/tick.h"
#include "platform/window.h"
#include "tests/support/subprocess.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

namespace p = platform;

constexpr p::UINT kBringToFront = p::kWmApp + 1;

p::LRESULT Front(p::HWND hwnd, p::UINT msg, p::WPARAM wParam, p::LPARAM lParam) {
  if (msg == kBringToFront) {
    // What the upgrader's window does: a normal show (a minimised window comes back) and the front.
    p::ShowWindow(hwnd, p::kSwShowNormal);
    p::SetForegroundWindow(hwnd);
    return 0;
  }
  return p::DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(Activation, ALaterCopyBringsTheHoldersWindowForwardRestored) {
  p::WNDCLASSEXW cls;
  cls.lpfnWndProc = Front;
  cls.lpszClassName = u"ActivationTest";
  ASSERT_TRUE(p::RegisterClassExW(cls));
  const p::HWND window = p::CreateWindowExW(0, u"ActivationTest", u"Holder", p::kWsPopup | p::kWsVisible, 10, 10, 100,
                                            100, nullptr, nullptr);
  const p::HWND other = p::CreateWindowExW(0, u"ActivationTest", u"Other", p::kWsPopup | p::kWsVisible, 50, 50, 100,
                                           100, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(other, nullptr);
  p::ShowWindow(window, p::kSwMinimize);
  p::SetForegroundWindow(other);
  ASSERT_TRUE(p::IsIconic(window));
  ASSERT_EQ(p::GetForegroundWindow(), other);

  const std::wstring name = L"vesk-window-test-" + std::to_wstring(::GetCurrentProcessId()) + L"_VeskBrowser_Upgrade";
  p::InstanceLock lock;
  ASSERT_EQ(lock.Create(std::u16string(name.begin(), name.end())), p::InstanceLock::Result::kCreated);
  // The request arrives on the lock's own thread; the window's thread does the rest.
  lock.SetActivationHandler([window] { p::PostMessageW(window, kBringToFront, 0, 0); });
  const auto [status, out] = testsupport::RunAndCapture({INSTANCE_PROBE, std::string(name.begin(), name.end())});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "running elsewhere asked\n");

  // The handler has run when the later copy ends: its message waits in this thread's queue.
  p::MSG msg;
  const uint32_t start = p::GetTickCount();
  bool brought = false;
  while (!brought && p::GetTickCount() - start < 10000) {
    if (p::WaitMessage(1000) && p::PeekMessageW(&msg, true)) {
      p::DispatchMessageW(msg);
      brought = msg.message == kBringToFront;
    }
  }
  ASSERT_TRUE(brought);
  EXPECT_FALSE(p::IsIconic(window));
  EXPECT_TRUE(p::IsWindowVisible(window));
  EXPECT_EQ(p::GetForegroundWindow(), window);
  EXPECT_EQ(p::GetActiveWindow(), window);
  p::DestroyWindow(other);
  p::DestroyWindow(window);
}

}  // namespace
