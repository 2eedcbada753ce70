/*
 * Averages received bytes over windows that close on the first Add at least 1000 ms after their
 * start, and formats such speeds as text.
 */
#include "download/speed_window.h"

#include <cstdio>

#include "platform/strings.h"

std::optional<double> CSpeedWindow::Add(uint64_t bytes, uint32_t now) {
  bytes_ += bytes;
  const uint32_t elapsed = now - start_;  // unsigned: right across the tick count's wrap
  if (elapsed < 1000) return std::nullopt;
  // Divides by the real elapsed time: 3072000 bytes in 1500 ms give 2048000 bytes/s, returned as
  // 2000 KB/s.
  const auto bytesPerSecond = static_cast<int64_t>(static_cast<double>(bytes_) * 1000.0 / elapsed);
  start_ = now;
  bytes_ = 0;
  return static_cast<double>(bytesPerSecond) / 1024;
}

std::u16string SpeedText(double kilobytesPerSecond) {
  char text[16];
  if (kilobytesPerSecond >= 1024) std::snprintf(text, sizeof text, "%.2f MB/s", kilobytesPerSecond / 1024);
  else std::snprintf(text, sizeof text, "%.2f KB/s", kilobytesPerSecond);
  return platform::Utf8ToUtf16(text);
}
