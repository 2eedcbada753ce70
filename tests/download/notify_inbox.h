#pragma once
// A message target on the test thread that keeps a copy of every download notification it gets
// and releases the record, as the application's window does.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "download/down_notify.h"
#include "platform/message_queue.h"
#include "platform/strings.h"

namespace downloadtest {

inline constexpr platform::UINT kNotifyMessage = platform::kWmUser + 37;

class NotifyInbox {
 public:
  NotifyInbox() {
    hwnd_ = platform::RegisterWindow([this](platform::HWND, platform::UINT message, platform::WPARAM w, platform::LPARAM l) {
      auto* record = reinterpret_cast<tagDownNotify*>(w);
      records_.push_back(*record);
      messages_.push_back(message);
      lParams_.push_back(l);
      delete record;
      return platform::LRESULT{0};
    });
  }
  ~NotifyInbox() {
    Drain();
    platform::UnregisterWindow(hwnd_);
  }
  NotifyInbox(const NotifyInbox&) = delete;
  NotifyInbox& operator=(const NotifyInbox&) = delete;

  platform::HWND hwnd() const { return hwnd_; }

  // Handles what is queued now and returns everything received so far.
  const std::vector<tagDownNotify>& Drain() {
    platform::MSG msg;
    while (platform::PeekMessageW(&msg, true)) platform::DispatchMessageW(msg);
    return records_;
  }

  // Handles messages until condition holds or the time is up.
  bool PumpUntil(const std::function<bool(const std::vector<tagDownNotify>&)>& condition, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition(Drain())) {
      if (std::chrono::steady_clock::now() > end) return false;
      platform::WaitMessage(100);
    }
    return true;
  }

  const std::vector<platform::UINT>& messages() const { return messages_; }
  const std::vector<platform::LPARAM>& lParams() const { return lParams_; }

 private:
  platform::HWND hwnd_ = nullptr;
  std::vector<tagDownNotify> records_;
  std::vector<platform::UINT> messages_;
  std::vector<platform::LPARAM> lParams_;
};

inline std::string Text(const char16_t* field) { return platform::Utf16ToUtf8(field); }

}  // namespace downloadtest
