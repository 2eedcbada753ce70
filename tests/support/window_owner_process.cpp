/*
 * Starts a helper program and learns its window handles from the first line it prints. On Windows
 * a "--name" argument is not passed on: the program is copied under that name into a temporary
 * folder and the copy is started. The returned WindowOwner carries the process, the folder to
 * remove and the handles; without a "ready" line the handles stay empty.
 */
#include "tests/support/window_owner_process.h"

#include <sstream>
#include <utility>

#ifdef _WIN32
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/strings.h"
#endif

namespace testsupport {

RemovedFolder& RemovedFolder::operator=(RemovedFolder&& other) noexcept {
  if (this != &other) {
    // gone takes over the old path and removes that folder at the end of this block. The exchange
    // then empties other, so the folder has a single owner.
    RemovedFolder gone(std::move(*this));
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

RemovedFolder::~RemovedFolder() {
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

// The limit applies to each line anew, so a child that keeps printing keeps this running.
std::vector<std::string> WindowOwner::Lines(int quietMs) {
  std::vector<std::string> lines;
  while (auto line = process->ReadLine(quietMs)) lines.push_back(*line);
  return lines;
}

WindowOwner StartWindowOwner(const std::string& program, const std::vector<std::string>& args) {
  WindowOwner owner;
  std::vector<std::string> argv{program};
#ifdef _WIN32
  for (size_t i = 0; i < args.size(); ++i) {
    // A "--name" in last place has no value and is passed on like other arguments.
    if (args[i] != "--name" || i + 1 == args.size()) {
      argv.push_back(args[i]);
      continue;
    }
    const std::string& name = args[++i];
    owner.copy = RemovedFolder(platform::ToFsPath(platform::CreateTemporaryFolder(u"vesk-owner-")));
    // A program named without a folder is the one beside the test program.
    const std::filesystem::path source =
        platform::ToFsPath(platform::ExecutableDirectory()) / platform::ToFsPath(platform::Utf8ToUtf16(program));
    // Just the part after the last slash is used: "a/b.exe" gives "b.exe". Without a slash, npos +
    // 1 wraps to 0 and the whole name stays.
    const std::filesystem::path copy =
        owner.copy.path() / platform::ToFsPath(platform::Utf8ToUtf16(name.substr(name.find_last_of("/\\") + 1)));
    std::error_code error;
    if (owner.copy.path().empty() || !std::filesystem::copy_file(source, copy, error)) {
      // Nothing starts: the owner has no process to speak of and no windows.
      argv.clear();
      break;
    }
    argv[0] = platform::Utf16ToUtf8(platform::FromFsPath(copy));
  }
#else
  argv.insert(argv.end(), args.begin(), args.end());
#endif
  owner.process = std::make_unique<Subprocess>(argv);
  const auto line = owner.process->ReadLine(30000);
  if (!line || !line->starts_with("ready")) return owner;
  // The handles are read as hexadecimal: "ready 1a 2b" gives 26 and 43.
  std::istringstream in(line->substr(5));
  std::string id;
  while (in >> id) owner.windows.push_back(std::stoull(id, nullptr, 16));
  return owner;
}

}  // namespace testsupport
