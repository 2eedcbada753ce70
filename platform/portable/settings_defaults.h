/*
 * Declares the table of built-in setting values and its separate length.
 */
#pragma once
#include <cstddef>

namespace platform {

struct SettingDefault {
  const char* name;
  const char* value;
};

extern const SettingDefault kSettingDefaults[];
extern const size_t kSettingDefaultCount;

}  // namespace platform
