#include "platform/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string>

#include "platform/strings.h"

namespace platform {
namespace {

// A process may end while its files are read; what was read until then is the answer. (Reading
// through a file stream would throw on the failing read.)
std::string ReadFile(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

// The name the process was started as: the file part of its first argument, which for a Windows
// program under Wine is the Windows path of its executable ("C:\...\vesk.exe"). Processes without
// arguments (kernel threads, processes being torn down) go by the kernel's short name.
std::string ExecutableName(const std::string& procDir) {
  std::string arg0 = ReadFile(procDir + "/cmdline");
  arg0 = arg0.substr(0, arg0.find('\0'));
  if (arg0.empty()) {
    std::string comm = ReadFile(procDir + "/comm");
    while (!comm.empty() && comm.back() == '\n') comm.pop_back();
    return comm;
  }
  const size_t cut = arg0.find_last_of("/\\");
  return cut == std::string::npos ? arg0 : arg0.substr(cut + 1);
}

// True when the real, effective and saved user ids on the "Uid:" line of the process's status are
// all the id this process acts as. A process that is half another user's (a set-user-id program)
// is not ours; neither is one whose status cannot be read.
bool RunsAsThisUser(const std::string& procDir) {
  const std::string status = ReadFile(procDir + "/status");
  const size_t line = status.find("\nUid:");
  if (line == std::string::npos) return false;
  const char* at = status.data() + line + 5;
  const char* const end = status.data() + status.size();
  const uid_t self = geteuid();
  for (int field = 0; field < 3; ++field) {
    while (at < end && (*at == '\t' || *at == ' ')) ++at;
    uid_t id = 0;
    const auto [next, error] = std::from_chars(at, end, id);
    if (error != std::errc() || next == at || id != self) return false;
    at = next;
  }
  return true;
}

}  // namespace

std::vector<ProcessEntry> SnapshotProcesses() {
  std::vector<ProcessEntry> processes;
  DIR* proc = opendir("/proc");
  if (!proc) return processes;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const unsigned long pid = std::strtoul(entry->d_name, &end, 10);
    if (*end != '\0' || pid == 0 || pid > UINT32_MAX) continue;
    const std::string procDir = std::string("/proc/") + entry->d_name;
    processes.push_back({static_cast<uint32_t>(pid), Utf8ToUtf16(ExecutableName(procDir)), RunsAsThisUser(procDir)});
  }
  closedir(proc);
  return processes;
}

bool TerminateProcess(uint32_t processId) {
  if (processId == 0 || processId > static_cast<uint32_t>(INT32_MAX)) return false;
  // The descriptor holds on to the process the id names now: should that one end and its id go to
  // another process before the owner is read, the signal goes to the ended one and fails.
  const int process = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0));
  if (process < 0) return false;
  const bool ended = RunsAsThisUser("/proc/" + std::to_string(processId)) &&
                     syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0) == 0;
  close(process);
  return ended;
}

}  // namespace platform
