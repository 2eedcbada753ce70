// download_once URL DESTINATION: one download through CDownMgr, as the upgrader runs it; exit code
// 0 when it completed, 1 when it failed.
#include <cstdio>

#include "download/down_mgr.h"
#include "download/down_notify.h"
#include "platform/message_queue.h"
#include "platform/strings.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: download_once URL DESTINATION\n");
    return 2;
  }
  constexpr platform::UINT kNotify = platform::kWmUser + 1;
  // Stays 1 unless a completion record arrives, so a loop that ends any other way still reports
  // failure. The codes given to PostQuitMessage only end the loop; the return value comes from
  // here.
  int result = 1;
  const platform::HWND window = platform::RegisterWindow(
      [&](platform::HWND, platform::UINT message, platform::WPARAM w, platform::LPARAM) -> platform::LRESULT {
        if (message != kNotify) return 0;
        // The record travels as a pointer in the WPARAM and belongs to this handler, which frees
        // it after every notification, including those that are neither complete nor failed.
        const auto* record = reinterpret_cast<tagDownNotify*>(w);
        if (record->status == DOWN_STATUS_COMPLETE) {
          result = 0;
          platform::PostQuitMessage(0);
        } else if (record->status == DOWN_STATUS_FAILED) {
          std::fprintf(stderr, "download failed: %s\n", platform::Utf16ToUtf8(record->message).c_str());
          platform::PostQuitMessage(1);
        }
        delete record;
        return 0;
      });
  // The window is registered first because Init takes its handle, and it is unregistered only
  // after Shutdown, so the manager has its target for its whole working life.
  CDownMgr manager;
  manager.Init(window);
  manager.AddTask(u"bench", kNotify, platform::Utf8ToUtf16(argv[1]), platform::Utf8ToUtf16(argv[2]));
  platform::MSG msg;
  while (platform::GetMessageW(&msg)) platform::DispatchMessageW(msg);
  manager.Shutdown();
  platform::UnregisterWindow(window);
  return result;
}
