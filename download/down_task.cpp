#include "download/down_task.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "download/check_url.h"
#include "download/down_notify.h"
#include "download/http_session.h"
#include "download/lib_file.h"
#include "download/url_parts.h"
#include "platform/files.h"
#include "platform/message_queue.h"
#include "platform/strings.h"
#include "platform/tick.h"

using namespace httpsession;

namespace {

constexpr int kCheckTimeout = 10000;
constexpr int kSetUpRetries = 10;
constexpr uint32_t kSetUpRetryPause = 100;
constexpr uint32_t kRetryPause = 1000;

constexpr char16_t kTextPreparing[] = u"准备下载";
constexpr char16_t kTextComplete[] = u"下载完成";
constexpr char16_t kTextNoSpeed[] = u"0MB/s";
constexpr char16_t kTextCrackFailed[] = u"分解网址失败CrackUrl";
constexpr char16_t kTextOpenFailed[] = u"初始化网络失败Open";
constexpr char16_t kTextConnectFailed[] = u"初始化网络失败Connect";
constexpr char16_t kTextRequestFailed[] = u"初始化网络失败Request";
constexpr char16_t kTextFileFailed[] = u"创建下载文件失败";

std::u16string Cut(std::u16string_view text, size_t units) { return std::u16string(text.substr(0, units - 1)); }

template <size_t N>
void CopyField(char16_t (&field)[N], std::u16string_view text) {
  const size_t length = std::min(text.size(), N - 1);
  std::copy_n(text.data(), length, field);
  field[length] = u'\0';
}

std::u16string AddressError(uint32_t status) {
  return u"下载地址错误:" + platform::Utf8ToUtf16(std::to_string(static_cast<int32_t>(status)));
}

// The speed text of a progress notification, at most 15 characters.
std::u16string SpeedText(double kilobytesPerSecond) {
  char text[16];
  if (kilobytesPerSecond >= 1024) std::snprintf(text, sizeof text, "%.2f MB/s", kilobytesPerSecond / 1024);
  else std::snprintf(text, sizeof text, "%.2f KB/s", kilobytesPerSecond);
  return platform::Utf8ToUtf16(text);
}

// One attempt and up to ten more with short pauses: set-up steps that may fail for a moment.
HINTERNET WithRetries(const std::function<HINTERNET()>& attempt) {
  HINTERNET handle = attempt();
  for (int i = 0; !handle && i < kSetUpRetries; ++i) {
    handle = attempt();
    if (!handle) platform::Sleep(kSetUpRetryPause);
  }
  return handle;
}

struct Handles {
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  ~Handles() { Close(); }
  void Close() {
    CloseHttpHandle(&request);
    CloseHttpHandle(&connection);
    CloseHttpHandle(&session);
  }
};

void WriteStateRecord(CLibFile& file, std::u16string_view id, uint64_t total) {
  unsigned char record[CDownTask::kStateFileBytes] = {};
  for (size_t i = 0; i < id.size() && i < CDownTask::kIdUnits - 1; ++i) {
    record[2 * i] = static_cast<unsigned char>(id[i] & 0xFF);
    record[2 * i + 1] = static_cast<unsigned char>(id[i] >> 8);
  }
  for (int i = 0; i < 8; ++i) record[256 + i] = static_cast<unsigned char>(total >> (8 * i));
  file.Write(record, sizeof record);
}

uint64_t StateRecordSize(const unsigned char* record) {
  uint64_t size = 0;
  for (int i = 7; i >= 0; --i) size = size << 8 | record[256 + i];
  return size;
}

}  // namespace

CDownTask::CDownTask() = default;

CDownTask::~CDownTask() = default;

void CDownTask::SetId(std::u16string_view id) {
  id_ = Cut(id, kIdUnits);
  SetName(id_);
}

void CDownTask::SetUrl(std::u16string_view url) { url_ = Cut(url, kUrlUnits); }

void CDownTask::SetDestination(std::u16string_view destination) { destination_ = Cut(destination, kDestinationUnits); }

void CDownTask::SetExtraText(std::u16string_view text) { extra_text_ = Cut(text, kExtraTextUnits); }

int32_t CDownTask::Stop() {
  stop_ = 1;
  return 0;
}

void CDownTask::OnRelease() { delete this; }

bool CDownTask::CanContinue() const { return pause_ == 0 && stop_ == 0 && cancel_ == 0; }

int CDownTask::Notify(int32_t status, int64_t downloaded, int64_t total, double speed, std::u16string_view speedText,
                      const char16_t* message) {
  if (!CanContinue()) return 0;
  auto* record = new tagDownNotify;
  CopyField(record->id, id_);
  if (message) CopyField(record->message, message);
  record->speed = speed;
  record->downloaded = downloaded;
  record->total = total;
  record->status = status;
  CopyField(record->speedText, speedText);
  CopyField(record->extraText, extra_text_);
  if (!platform::PostMessage(window_, message_, reinterpret_cast<platform::WPARAM>(record), 0)) {
    delete record;  // nobody will receive it
    return 0;
  }
  return 1;
}

int32_t CDownTask::Run() { return RunAddress(kMaxRedirects); }

int32_t CDownTask::RunAddress(int redirectsLeft) {
  if (cache_buster_) {
    const std::u16string tick = platform::Utf8ToUtf16(std::to_string(platform::GetTickCount()));
    const std::u16string busted = url_ + (url_.find(u'?') != std::u16string::npos ? u"&" : u"?") + tick;
    if (busted.size() < kUrlUnits) url_ = busted;
  }
  const std::u16string dataFile = destination_ + u".dlsm";
  const std::u16string stateFile = destination_ + u".cfg";

  uint32_t status = 0;
  uint64_t total = 0;
  if (!CheckUrl(url_, &total, &status, kCheckTimeout)) {
    Notify(DOWN_STATUS_FAILED, 0, static_cast<int64_t>(total), 0, u"", AddressError(status).c_str());
    return 0;
  }

  platform::DeleteFile(dataFile);
  platform::DeleteFile(destination_);
  // A destination that could not be removed and already has the expected size is the file itself.
  if (const auto size = platform::FileSize(destination_); size && *size == total) {
    platform::DeleteFile(stateFile);
    Notify(DOWN_STATUS_COMPLETE, 0, static_cast<int64_t>(total), 0, u"", nullptr);
    return 1;
  }

  uint64_t downloaded = 0;
  if (platform::FileSize(dataFile)) {
    // A data file that could not be removed is kept only when the state file says it belongs to a
    // download of this size.
    CLibFile state;
    if (!state.Open(stateFile, false)) {
      platform::DeleteFile(dataFile);
    } else {
      unsigned char record[kStateFileBytes];
      if (state.Read(record, sizeof record) != static_cast<int>(kStateFileBytes) || StateRecordSize(record) != total) {
        platform::DeleteFile(dataFile);
      }
      state.Close();
    }
    downloaded = platform::FileSize(dataFile).value_or(0);
  }

  bool retry = true;
  bool broken = false;
  const auto fail = [&](const char16_t* text) {
    Notify(DOWN_STATUS_FAILED, static_cast<int64_t>(downloaded), static_cast<int64_t>(total), 0, u"", text);
    return 0;
  };
  while (retry) {
    UrlParts parts;
    if (!CrackUrl(url_, 0, &parts)) return fail(kTextCrackFailed);
    Handles h;
    h.session = WithRetries([] { return OpenSession(nullptr); });
    if (!h.session) return fail(kTextOpenFailed);
    SetTimeouts(h.session, 15000, 60000, 30000, 30000);
    h.connection = WithRetries([&] { return Connect(h.session, parts.hostName, parts.port); });
    if (!h.connection) return fail(kTextConnectFailed);
    const std::u16string object = parts.urlPath + parts.extraInfo;
    h.request = WithRetries([&] { return OpenRequest(h.connection, object, u"GET", nullptr, true, parts.port == 443); });
    if (!h.request) return fail(kTextRequestFailed);
    // Stopping and cancelling end the wait for the server; a pause waits for its next bytes.
    SetAbandonCheck(h.request, [this] { return stop_ != 0 || cancel_ != 0; });
    AddRangeHeader(h.request, downloaded, 0);
    AddHeaders(h.request, kFixedRequestHeaders);
    if (broken) {
      Notify(DOWN_STATUS_PROGRESS, static_cast<int64_t>(downloaded), static_cast<int64_t>(total), 0, kTextNoSpeed, kTextNoSpeed);
    } else {
      Notify(DOWN_STATUS_PREPARE, static_cast<int64_t>(downloaded), static_cast<int64_t>(total), 0, u"", kTextPreparing);
    }
    if (!SendRequest(h.request)) {
      // Retried without limit while the server is away, but not once the task is told to stop.
      if (!CanContinue()) return 0;
      platform::Sleep(kRetryPause);
      continue;
    }

    retry = false;
    broken = false;
    const uint32_t code = GetStatusCode(h.request);
    if (code == 302) {
      if (redirectsLeft == 0) {
        Notify(DOWN_STATUS_FAILED, static_cast<int64_t>(downloaded), static_cast<int64_t>(total), 0, u"",
               AddressError(code).c_str());
        return 0;
      }
      url_ = Cut(GetLocation(h.request), kUrlUnits);
      cache_buster_ = false;
      h.Close();
      return RunAddress(redirectsLeft - 1);
    }
    if (code != 200 && code != 206) break;

    // A 200 answer to a range request carries the file from its first byte: start the data over
    // rather than append it after the bytes already stored.
    const bool restart = code == 200 && downloaded > 0;
    CLibFile data;
    if (!data.Open(dataFile, restart)) return fail(kTextFileFailed);
    if (restart) downloaded = 0;
    {
      CLibFile state;
      if (!state.Open(stateFile, true)) return fail(kTextFileFailed);
      WriteStateRecord(state, id_, total);
    }

    uint32_t windowStart = platform::GetTickCount();
    uint64_t windowBytes = 0;
    char block[kBlockBytes];
    while (CanContinue() && downloaded < total) {
      uint32_t size = sizeof block;
      if (!ReadData(h.request, block, &size) || size == 0) {
        retry = true;
        broken = true;
        break;
      }
      data.Write(block, size);
      downloaded += size;
      windowBytes += size;
      const uint32_t now = platform::GetTickCount();
      const uint32_t elapsed = now - windowStart;  // unsigned: right across the tick count's wrap
      if (elapsed >= 1000) {
        const auto bytesPerSecond = static_cast<int64_t>(static_cast<double>(windowBytes) * 1000.0 / elapsed);
        const double speed = static_cast<double>(bytesPerSecond) / 1024;
        windowStart = now;
        windowBytes = 0;
        const std::u16string text = SpeedText(speed);
        Notify(DOWN_STATUS_PROGRESS, static_cast<int64_t>(downloaded), static_cast<int64_t>(total), speed, text,
               text.c_str());
      }
    }
    data.Close();
    if (downloaded == total) {
      platform::DeleteFile(stateFile);
      // The destination must really hold the file before its completion is reported.
      if (!platform::MoveFileReplacing(dataFile, destination_)) return fail(kTextFileFailed);
      Notify(DOWN_STATUS_COMPLETE, static_cast<int64_t>(downloaded), static_cast<int64_t>(total), 0, u"", kTextComplete);
    } else if (cancel_) {
      platform::DeleteFile(dataFile);
      platform::DeleteFile(stateFile);
    }
    h.Close();
    if (retry) platform::Sleep(kRetryPause);
  }
  return 0;
}
