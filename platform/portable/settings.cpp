/*
 * Looks a setting up by name in three places: the environment, then the settings file, then the
 * built-in defaults. The typed getters all go through GetSetting and convert its text. Nothing is
 * cached, so the file is opened again for each lookup that the environment does not answer. The
 * path override is the only changing state here, and a mutex guards it.
 */
#include "platform/settings.h"

#include <charconv>
#include <fstream>
#include <mutex>
#include <optional>

#include "platform/environment.h"
#include "platform/extensions.h"
#include "platform/path_append.h"
#include "platform/paths.h"
#include "platform/portable/settings_defaults.h"
#include "platform/strings.h"

namespace platform {
namespace {

std::mutex g_pathMutex;
std::optional<std::u16string> g_pathOverride;

// Dropping a trailing carriage return lets files with CRLF line ends read like those with LF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "NAME=value" lines; blank lines, "#" and ";" comments and "[section]" headers are skipped.
std::optional<std::string> ReadFromFile(std::string_view name) {
  const std::u16string path = SettingsFilePath();
  if (path.empty()) return std::nullopt;
  std::ifstream in(ToFsPath(path));
  if (!in) return std::nullopt;
  std::optional<std::string> found;
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == '#' || text.front() == ';' || text.front() == '[') continue;
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    // The scan goes on after a match, so the last of several equal names wins. "NAME=" counts as
    // found and gives an empty value, which hides the default.
    if (Trim(text.substr(0, eq)) == name) found = std::string(Trim(text.substr(eq + 1)));
  }
  return found;
}

std::string DefaultValue(std::string_view name) {
  for (size_t i = 0; i < kSettingDefaultCount; ++i) {
    if (name == kSettingDefaults[i].name) return kSettingDefaults[i].value;
  }
  return {};
}

// The text as a positive decimal number without sign or spaces.
std::optional<long> PositiveNumber(std::string_view text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the text: "12px" stops early, and a value too big for long sets error.
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::u16string SettingsFilePath() {
  {
    std::lock_guard lock(g_pathMutex);
    if (g_pathOverride) return *g_pathOverride;
  }
  const std::u16string folder = ExecutableDirectory();
  // Without a folder the path stays empty, which ReadFromFile takes as having no file.
  if (folder.empty()) return {};
  return PathAppend(folder, u"upgrade.ini");
}

void SetSettingsFilePathForTesting(std::optional<std::u16string> path) {
  std::lock_guard lock(g_pathMutex);
  g_pathOverride = std::move(path);
}

std::string GetSetting(std::string_view name) {
  if (auto fromEnvironment = GetEnvironmentVariableUtf8(name)) return *fromEnvironment;
  if (auto fromFile = ReadFromFile(name)) return *fromFile;
  return DefaultValue(name);
}

std::u16string GetSettingText(std::string_view name) { return Utf8ToUtf16(GetSetting(name)); }

bool GetSettingBool(std::string_view name) {
  const std::u16string v = ToLowerAscii(GetSettingText(name));
  return v == u"1" || v == u"true" || v == u"yes" || v == u"on";
}

long GetSettingPositive(std::string_view name) {
  if (const auto value = PositiveNumber(GetSetting(name))) return *value;
  // A setting that is no positive number falls back to the default, and to 0 if that is none
  // either.
  return PositiveNumber(DefaultValue(name)).value_or(0);
}

}  // namespace platform
