#pragma once
// One download: checks the address, receives the body in blocks into a data file beside the
// destination, records in a state file which download that data belongs to, continues a broken
// transfer with a range request, and moves the finished file onto the destination. Everything it
// has to say goes to its window as posted tagDownNotify records.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "download/lib_file.h"
#include "download/lib_thread_task.h"
#include "platform/http_session.h"
#include "platform/messages.h"

class CDownTask : public CLibThreadTask {
 public:
  // Field sizes in code units, terminator included.
  static constexpr size_t kIdUnits = 32;
  static constexpr size_t kUrlUnits = 2048;
  static constexpr size_t kDestinationUnits = 1024;
  static constexpr size_t kExtraTextUnits = 128;
  static constexpr uint32_t kBlockBytes = 8192;
  // The state file: the id as UTF-16LE in 256 bytes, then the expected size, 64-bit little-endian.
  static constexpr uint32_t kStateFileBytes = 264;
  // Redirects of the download request followed in one run.
  static constexpr int kMaxRedirects = 10;

  CDownTask();
  ~CDownTask() override;

  // 1 when the destination was found complete already, else 0 (also after a completed download).
  int32_t Run() override;
  // Sets the stop flag: the transfer ends before its next block, and the send retries end.
  int32_t Stop() override;
  // The pool is done with the task: it deletes itself.
  void OnRelease() override;

  // True while the pause, stop and cancel flags are all clear.
  bool CanContinue() const;
  // True once the run has come to its last notification (complete or failed), whether or not it
  // was posted.
  bool HasEnded() const { return ended_.load(); }
  // Posts a notification to the window: 1, or 0 when a control flag is set or the window is gone.
  int Notify(int32_t status, int64_t downloaded, int64_t total, double speed, std::u16string_view speedText,
             const char16_t* message);

  // Filled in before the task is queued; texts longer than their field are cut.
  void SetWindow(platform::HWND window) { window_ = window; }
  void SetMessage(platform::UINT message) { message_ = message; }
  void SetId(std::u16string_view id);  // also the task's name
  void SetUrl(std::u16string_view url);
  void SetDestination(std::u16string_view destination);
  void SetExtraText(std::u16string_view text);
  void SetCacheBuster(bool on) { cacheBuster_ = on; }
  // A paused run ends its transfer and leaves the files; a cancelled one also removes them.
  void SetPauseFlag(bool on) { pause_ = on ? 1 : 0; }
  void SetCancelFlag(bool on) { cancel_ = on ? 1 : 0; }

  // How the task removes its files: platform::DeleteFileW unless a test puts a failing one in place.
  void SetFileRemover(std::function<bool(const std::u16string&)> remover) { remover_ = std::move(remover); }

  platform::HWND GetWindow() const { return window_; }
  platform::UINT GetMessage() const { return message_; }
  const std::u16string& GetId() const { return id_; }
  const std::u16string& GetUrl() const { return url_; }
  const std::u16string& GetDestination() const { return destination_; }
  bool GetCacheBuster() const { return cacheBuster_; }
  bool GetPauseFlag() const { return pause_ != 0; }

 private:
  enum class Received { kWhole, kBroken, kStopped, kWriteFailed };

  int32_t RunAddress(int redirectsLeft);
  // Reads the body into data until it is whole (total reached, or without a length its end) or
  // the transfer breaks, stops or the data cannot be written, posting the speed about once a second.
  Received Receive(platform::HINTERNET request, CLibFile& data, bool lengthKnown);
  // Notify with the run's downloaded and total bytes.
  int Report(int32_t status, const char16_t* message, double speed = 0, std::u16string_view speedText = u"");
  bool RemoveFile(const std::u16string& path);

  platform::HWND window_ = nullptr;
  platform::UINT message_ = 0;
  bool cacheBuster_ = false;
  std::u16string id_;
  std::u16string url_;
  std::u16string destination_;
  std::u16string extraText_;
  std::function<bool(const std::u16string&)> remover_;
  // The run's bytes stored in the data file and the expected size (0 while unknown).
  uint64_t downloaded_ = 0;
  uint64_t total_ = 0;
  // Written by other threads while the worker reads them before each block.
  std::atomic<int32_t> pause_{0};
  std::atomic<int32_t> stop_{0};
  std::atomic<int32_t> cancel_{0};
  std::atomic<bool> ended_{false};
};
