#pragma once
// The record every download notification carries, and its status codes. A worker allocates one
// per notification and posts it as the first message parameter; the receiving window deletes it.
#include <cstdint>

inline constexpr int32_t DOWN_STATUS_PREPARE = 2;    // a request is about to be sent
inline constexpr int32_t DOWN_STATUS_PROGRESS = 4;   // bytes arrive; also before a retry, with speed 0
inline constexpr int32_t DOWN_STATUS_COMPLETE = 5;   // the destination holds the whole file
inline constexpr int32_t DOWN_STATUS_CANCELLED = 6;  // composed for a cancelled run, never posted
inline constexpr int32_t DOWN_STATUS_PAUSED = 7;     // composed for a paused run, never posted
inline constexpr int32_t DOWN_STATUS_FAILED = 32;

struct tagDownNotify {
  int32_t status = 0;
  int64_t downloaded = 0;
  int64_t total = 0;
  double speed = 0;  // KB/s (1 KB = 1024 bytes)
  char16_t id[32] = {};
  char16_t speedText[64] = {};
  char16_t message[128] = {};
  char16_t extraText[128] = {};
};
