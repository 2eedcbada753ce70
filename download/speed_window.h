#pragma once
// The speed of a transfer over windows of at least a second, and its text for the notifications.
#include <cstdint>
#include <optional>
#include <string>

class CSpeedWindow {
 public:
  // Starts the first window at the tick count start (milliseconds).
  explicit CSpeedWindow(uint32_t start) : start_(start) {}

  // Counts bytes received at the tick count now. Once the window has lasted a second or more: its
  // speed in KB/s (1 KB = 1024 bytes), and a new window starts at now.
  std::optional<double> Add(uint64_t bytes, uint32_t now);

 private:
  uint32_t start_;
  uint64_t bytes_ = 0;
};

// "%.2f MB/s" from 1024 KB/s on, "%.2f KB/s" below; at most 15 characters.
std::u16string SpeedText(double kilobytesPerSecond);
