/*
 * Moves the manifest request to a pool worker and announces its end by a posted message. The task
 * and the window share one ManifestCheck, which Run fills.
 */
#include "app/flow/manifest_check.h"

#include <memory>
#include <utility>

#include "platform/message_queue.h"

namespace {

class CManifestTask : public CLibThreadTask {
 public:
  CManifestTask(ManifestServers servers, std::shared_ptr<ManifestCheck> check, platform::HWND window,
                platform::UINT message)
      : servers_(std::move(servers)), check_(std::move(check)), window_(window), message_(message) {
    SetName(u"manifest");
  }

  int32_t Run() override {
    const bool fetched = FetchManifest(servers_, check_->reader, check_->texts, check_->entries);
    check_->fetched = fetched;
    // Must stay after the last write to check_: the window reads the result without a lock once
    // this arrives.
    platform::PostMessageW(window_, message_, 0, 0);
    return fetched ? 1 : 0;
  }
  // The pool is done with the task: it deletes itself, and with it its share of the result.
  void OnRelease() override { delete this; }

 private:
  const ManifestServers servers_;
  const std::shared_ptr<ManifestCheck> check_;
  const platform::HWND window_;
  const platform::UINT message_;
};

}  // namespace

bool StartManifestCheck(CLibThreadPool& pool, const ManifestServers& servers, std::shared_ptr<ManifestCheck> check,
                        platform::HWND window, platform::UINT message) {
  // The task keeps its own copy of servers, so the caller may pass a temporary.
  auto task = std::make_unique<CManifestTask>(servers, std::move(check), window, message);
  // Ownership is given up after the pool accepts; a refused task is freed on return.
  if (!pool.AddTask(task.get())) return false;
  task.release();  // the pool's now
  return true;
}
