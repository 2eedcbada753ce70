#include "platform/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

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

}  // namespace

std::vector<ProcessEntry> SnapshotProcesses() {
  std::vector<ProcessEntry> processes;
  DIR* proc = opendir("/proc");
  if (!proc) return processes;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const unsigned long pid = std::strtoul(entry->d_name, &end, 10);
    if (*end != '\0' || pid == 0 || pid > UINT32_MAX) continue;
    processes.push_back({static_cast<uint32_t>(pid), Utf8ToUtf16(ExecutableName(std::string("/proc/") + entry->d_name))});
  }
  closedir(proc);
  return processes;
}

bool TerminateProcess(uint32_t processId) {
  if (processId == 0 || processId > static_cast<uint32_t>(INT32_MAX)) return false;
  return kill(static_cast<pid_t>(processId), SIGKILL) == 0;
}

}  // namespace platform
