#pragma once
// Run-time settings: a compiled-in default, overridden by "upgrade.ini" beside the executable,
// overridden in turn by an environment variable of the same name (VESK_*). Every call reads the
// file and the environment anew; a file that cannot be read counts as absent.
//
// Windows: the executable's folder from GetModuleFileNameW, the environment through _wgetenv.
// Linux: getenv, in platform/portable/settings.cpp; the defaults are written into the build by
// platform/portable/settings_defaults.cpp.in.
#include <string>
#include <string_view>

namespace platform {

// The value of a setting as UTF-8; the empty text for a name that has no default and is not set.
std::string GetSetting(std::string_view name);
std::u16string GetSettingText(std::string_view name);
// "1", "true", "yes" and "on" (any case) are true; everything else false.
bool GetSettingBool(std::string_view name);
// A positive whole number: the value when it is one, else the compiled-in default's (0 when that
// is none either).
long GetSettingPositive(std::string_view name);

// The settings file consulted before the environment: "upgrade.ini" beside the executable, and no
// file at all (the empty text) when the executable's folder is unknown. Tests point it elsewhere
// (platform/extensions.h).
std::u16string SettingsFilePath();

}  // namespace platform
