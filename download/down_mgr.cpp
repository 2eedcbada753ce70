#include "download/down_mgr.h"

#include <string>

#include "download/down_task.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"

namespace {

// The folder part of a destination, with its trailing separator; empty when the path cannot be
// made absolute.
std::u16string FolderOf(std::u16string_view destination) {
  if (!destination.empty() && destination.back() == platform::kPathSeparator) destination.remove_suffix(1);
  const std::u16string full = platform::GetFullPathNameW(destination);
  const size_t last = full.rfind(platform::kPathSeparator);
  return last == std::u16string::npos ? u"" : full.substr(0, last + 1);
}

// Creates each folder along the path; folders that exist, or cannot be made, are passed over.
void CreateFolderChain(std::u16string folder) {
  if (folder.empty()) return;
  if (folder.back() != platform::kPathSeparator) folder.push_back(platform::kPathSeparator);
  for (size_t at = folder.find(platform::kPathSeparator); at != std::u16string::npos;
       at = folder.find(platform::kPathSeparator, at + 1)) {
    platform::CreateDirectoryW(std::u16string_view(folder).substr(0, at));
  }
}

}  // namespace

CDownMgr::CDownMgr() = default;

CDownMgr::~CDownMgr() { Shutdown(); }

int CDownMgr::Init(platform::HWND window) {
  window_ = window;
  return pool_.Init(kWorkers);
}

void CDownMgr::AddTask(std::u16string_view id, platform::UINT message, std::u16string_view url,
                       std::u16string_view destination) {
  CreateFolderChain(FolderOf(destination));
  {
    const auto lock = pool_.LockTasks();  // the worker cannot release the task found meanwhile
    const std::u16string name(id.substr(0, CDownTask::kIdUnits - 1));
    // A download that has posted its last notification is over for the window, even while its
    // worker still leaves: the window may answer that notification with the next download.
    const auto goingOn = [](CLibThreadTask& task) {
      const auto* download = dynamic_cast<CDownTask*>(&task);
      return download && !download->HasEnded();
    };
    if (auto* running = static_cast<CDownTask*>(pool_.FindTask(name.c_str(), goingOn))) {
      running->SetPauseFlag(false);
      return;
    }
  }
  auto* task = new CDownTask;
  task->SetId(id);
  task->SetWindow(window_);
  task->SetMessage(message);
  task->SetCacheBuster(true);
  task->SetUrl(url);
  task->SetDestination(destination);
  if (!pool_.AddTask(task)) delete task;  // not started: the task stays ours
}

void CDownMgr::Shutdown() { pool_.Shutdown(); }

bool CDownMgr::ShutdownWithin(std::chrono::milliseconds bound) { return pool_.ShutdownWithin(bound); }
