#include "platform/program_start.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/command_line_split.h"
#include "platform/settings.h"
#include "platform/strings.h"

extern char** environ;

namespace platform {
namespace {

bool EndsWithExe(std::u16string_view file) {
  return file.size() >= 4 && EqualsIgnoreCaseAscii(file.substr(file.size() - 4), u".exe");
}

// Programs of this system: ELF executables and scripts. Our own upgrader is one even though its
// installed copy is named "upgrade.exe".
bool IsNativeProgram(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  in.read(magic, sizeof magic);
  const std::string head(magic, static_cast<size_t>(in.gcount()));
  return head == "\x7f" "ELF" || head.starts_with("#!");
}

// Starts argv[0] (looked up in PATH) without waiting for it.
bool SpawnDetached(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  // The new program starts with the default signal state, whatever this process has blocked or
  // ignored for its own threads.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (error != 0) return false;
  // Nobody waits for a started program; collect its exit status so that it leaves no zombie.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace

bool StartProgram(std::u16string_view file, std::u16string_view parameters) {
  if (file.empty()) return false;
  const std::string path = Utf16ToUtf8(file);
  std::vector<std::string> argv;
  if (EndsWithExe(file) && !IsNativeProgram(path)) {
    for (const auto& word : SplitCommandLine(GetSettingText("VESK_LAUNCHER"))) argv.push_back(Utf16ToUtf8(word));
  }
  argv.push_back(path);
  for (const auto& word : SplitCommandLine(parameters)) argv.push_back(Utf16ToUtf8(word));
  return SpawnDetached(std::move(argv));
}

bool OpenUrl(std::u16string_view url) {
  return SpawnDetached({GetSetting("VESK_URL_OPENER"), Utf16ToUtf8(url)});
}

}  // namespace platform
