#include "download/down_task.h"

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <exception>
#include <string>

#include "download/check_url.h"
#include "download/down_notify.h"
#include "download/http_session.h"
#include "download/lib_file.h"
#include "download/speed_window.h"
#include "download/url_parts.h"
#include "platform/files.h"
#include "platform/http_session.h"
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

// One attempt and up to ten more with short pauses: set-up steps that may fail for a moment.
platform::HINTERNET WithRetries(const std::function<platform::HINTERNET()>& attempt) {
  platform::HINTERNET handle = attempt();
  for (int i = 0; !handle && i < kSetUpRetries; ++i) {
    handle = attempt();
    if (!handle) platform::Sleep(kSetUpRetryPause);
  }
  return handle;
}

struct Handles {
  platform::HINTERNET session = nullptr;
  platform::HINTERNET connection = nullptr;
  platform::HINTERNET request = nullptr;
  ~Handles() { Close(); }
  void Close() {
    platform::CloseHttpHandle(&request);
    platform::CloseHttpHandle(&connection);
    platform::CloseHttpHandle(&session);
  }
};

bool WriteStateRecord(CLibFile& file, std::u16string_view id, uint64_t total) {
  unsigned char record[CDownTask::kStateFileBytes] = {};
  for (size_t i = 0; i < id.size() && i < CDownTask::kIdUnits - 1; ++i) {
    record[2 * i] = static_cast<unsigned char>(id[i] & 0xFF);
    record[2 * i + 1] = static_cast<unsigned char>(id[i] >> 8);
  }
  for (int i = 0; i < 8; ++i) record[256 + i] = static_cast<unsigned char>(total >> (8 * i));
  return file.Write(record, sizeof record) == 1;
}

// The first byte of a 206 answer's body, from "Content-Range: bytes first-last/size"; nullopt
// when the header is missing or malformed.
std::optional<uint64_t> ContentRangeStart(platform::HINTERNET request) {
  std::u16string range;
  if (!platform::QueryHeaderText(request, platform::kWinHttpQueryContentRange, &range)) return std::nullopt;
  const std::u16string_view unit = u"bytes ";
  if (range.size() <= unit.size() || !platform::EqualsIgnoreCaseAscii(std::u16string_view(range).substr(0, unit.size()), unit)) {
    return std::nullopt;
  }
  const size_t dash = range.find(u'-', unit.size());
  if (dash == std::u16string::npos) return std::nullopt;
  std::string failure;
  const std::u16string first = range.substr(unit.size(), dash - unit.size());
  if (first.find_first_not_of(u"0123456789") != std::u16string::npos) return std::nullopt;
  return ParseContentLength(first, &failure);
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

void CDownTask::SetExtraText(std::u16string_view text) { extraText_ = Cut(text, kExtraTextUnits); }

int32_t CDownTask::Stop() {
  stop_ = 1;
  return 0;
}

void CDownTask::OnRelease() { delete this; }

bool CDownTask::CanContinue() const { return pause_ == 0 && stop_ == 0 && cancel_ == 0; }

int CDownTask::Notify(int32_t status, int64_t downloaded, int64_t total, double speed, std::u16string_view speedText,
                      const char16_t* message) {
  // Set before the post, so that the window never hears of the end while the download still counts
  // as going on.
  if (status == DOWN_STATUS_COMPLETE || status == DOWN_STATUS_FAILED) ended_ = true;
  if (!CanContinue()) return 0;
  auto* record = new (std::nothrow) tagDownNotify;  // also after memory ran out
  if (!record) return 0;
  CopyField(record->id, id_);
  if (message) CopyField(record->message, message);
  record->speed = speed;
  record->downloaded = downloaded;
  record->total = total;
  record->status = status;
  CopyField(record->speedText, speedText);
  CopyField(record->extraText, extraText_);
  if (!platform::PostMessageW(window_, message_, reinterpret_cast<platform::WPARAM>(record), 0)) {
    delete record;  // nobody will receive it
    return 0;
  }
  return 1;
}

int32_t CDownTask::Run() {
  downloaded_ = 0;
  total_ = 0;
  try {
    return RunAddress(kMaxRedirects);
  } catch (const std::exception&) {
    // Out of memory, say: the download failed, and the worker and the process go on. What the data
    // file holds stays for a later run.
    downloaded_ = platform::FileSize(destination_ + u".dlsm").value_or(0);
    Report(DOWN_STATUS_FAILED, nullptr);
    return 0;
  }
}

int CDownTask::Report(int32_t status, const char16_t* message, double speed, std::u16string_view speedText) {
  return Notify(status, static_cast<int64_t>(downloaded_), static_cast<int64_t>(total_), speed, speedText, message);
}

bool CDownTask::RemoveFile(const std::u16string& path) { return remover_ ? remover_(path) : platform::DeleteFileW(path); }

int32_t CDownTask::RunAddress(int redirectsLeft) {
  if (cacheBuster_) {
    const std::u16string tick = platform::Utf8ToUtf16(std::to_string(platform::GetTickCount()));
    const std::u16string busted = AddQueryParameter(url_, tick);
    if (busted.size() < kUrlUnits) url_ = busted;
  }
  const std::u16string dataFile = destination_ + u".dlsm";
  const std::u16string stateFile = destination_ + u".cfg";

  uint32_t status = 0;
  downloaded_ = 0;
  total_ = 0;
  if (!CheckUrl(url_, &total_, &status, kCheckTimeout)) {
    Report(DOWN_STATUS_FAILED, AddressError(status).c_str());
    return 0;
  }
  // The check passed only with a body, so a total of 0 means that the server gave no length: the
  // body is then read to its end.
  const bool lengthKnown = total_ > 0;

  RemoveFile(dataFile);
  RemoveFile(destination_);
  // A destination that could not be removed and already has the expected size is the file itself.
  if (const auto size = platform::FileSize(destination_); lengthKnown && size && *size == total_) {
    RemoveFile(stateFile);
    Report(DOWN_STATUS_COMPLETE, nullptr);
    return 1;
  }

  if (platform::FileSize(dataFile)) {
    // A data file that could not be removed is kept only when the state file says it belongs to a
    // download of this size.
    CLibFile state;
    if (!state.Open(stateFile, false)) {
      RemoveFile(dataFile);
    } else {
      unsigned char record[kStateFileBytes];
      if (state.Read(record, sizeof record) != static_cast<int>(kStateFileBytes) || StateRecordSize(record) != total_) {
        RemoveFile(dataFile);
      }
      state.Close();
    }
    downloaded_ = platform::FileSize(dataFile).value_or(0);
  }

  const auto fail = [&](const char16_t* text) {
    Report(DOWN_STATUS_FAILED, text);
    return 0;
  };
  // A file that could not be written ends the run; the failure reports what reached the disk.
  const auto fileFailed = [&] {
    downloaded_ = platform::FileSize(dataFile).value_or(0);
    Report(DOWN_STATUS_FAILED, kTextFileFailed);
    return 0;
  };
  bool retry = true;
  bool broken = false;
  while (retry) {
    UrlParts parts;
    if (!CrackUrl(url_, 0, &parts)) return fail(kTextCrackFailed);
    Handles h;
    h.session = WithRetries([] { return platform::OpenSession(nullptr); });
    if (!h.session) return fail(kTextOpenFailed);
    platform::SetTimeouts(h.session, 15000, 60000, 30000, 30000);
    h.connection = WithRetries([&] { return platform::Connect(h.session, parts.hostName, parts.port); });
    if (!h.connection) return fail(kTextConnectFailed);
    const std::u16string object = parts.urlPath + parts.extraInfo;
    h.request = WithRetries(
        [&] { return platform::OpenRequest(h.connection, object, u"GET", nullptr, true, parts.port == 443); });
    if (!h.request) return fail(kTextRequestFailed);
    // Stopping and cancelling end the wait for the server; a pause waits for its next bytes.
    platform::SetAbandonCheck(h.request, [this] { return stop_ != 0 || cancel_ != 0; });
    AddRangeHeader(h.request, downloaded_, 0);
    platform::AddHeaders(h.request, kFixedRequestHeaders);
    if (broken) {
      Report(DOWN_STATUS_PROGRESS, kTextNoSpeed, 0, kTextNoSpeed);
    } else {
      Report(DOWN_STATUS_PREPARE, kTextPreparing);
    }
    if (!platform::SendRequest(h.request)) {
      // Retried without limit while the server is away, but not once the task is told to stop.
      if (!CanContinue()) return 0;
      platform::Sleep(kRetryPause);
      continue;
    }

    retry = false;
    broken = false;
    const uint32_t code = GetStatusCode(h.request);
    if (code == 302) {
      if (redirectsLeft == 0) return fail(AddressError(code).c_str());
      url_ = Cut(platform::GetLocation(h.request), kUrlUnits);
      cacheBuster_ = false;
      h.Close();
      return RunAddress(redirectsLeft - 1);
    }
    if (code != 200 && code != 206) break;

    // The body continues the stored bytes only when it starts at the byte asked for. One that
    // starts at 0 (a 200 answer to a range request, say) is the file from its first byte: the data
    // starts over with it. One that starts anywhere else cannot be used: the data starts over and
    // the file is asked for again from its first byte, and a server that cannot even give that
    // fails the download.
    const std::optional<uint64_t> start = code == 200 ? std::optional<uint64_t>(0) : ContentRangeStart(h.request);
    const bool restart = start != downloaded_;
    if (restart && start != 0 && downloaded_ == 0) return fail(AddressError(code).c_str());
    CLibFile data;
    if (!data.Open(dataFile, restart)) return fileFailed();
    if (restart) downloaded_ = 0;
    if (restart && start != 0) {
      if (!data.Close()) return fileFailed();
      retry = true;
      broken = true;
      h.Close();
      platform::Sleep(kRetryPause);
      continue;
    }
    {
      CLibFile state;
      if (!state.Open(stateFile, true) || !WriteStateRecord(state, id_, total_) || !state.Close()) return fileFailed();
    }

    const Received received = Receive(h.request, data, lengthKnown);
    if (!data.Close() || received == Received::kWriteFailed) return fileFailed();
    if (received == Received::kWhole) {
      if (!lengthKnown) total_ = downloaded_;
      RemoveFile(stateFile);
      // The destination must really hold the file before its completion is reported.
      if (!platform::MoveFileReplacing(dataFile, destination_)) return fileFailed();
      Report(DOWN_STATUS_COMPLETE, kTextComplete);
    } else if (received == Received::kBroken) {
      retry = true;
      broken = true;
    } else if (cancel_) {
      RemoveFile(dataFile);
      RemoveFile(stateFile);
    }
    h.Close();
    if (retry) platform::Sleep(kRetryPause);
  }
  return 0;
}

CDownTask::Received CDownTask::Receive(platform::HINTERNET request, CLibFile& data, bool lengthKnown) {
  CSpeedWindow speedWindow(platform::GetTickCount());
  char block[kBlockBytes];
  while (!lengthKnown || downloaded_ < total_) {
    if (!CanContinue()) return Received::kStopped;
    uint32_t size = sizeof block;
    if (!platform::ReadData(request, block, &size) || size == 0) {
      // A stop or cancel also ends the wait for bytes. Without a length, the body is whole when it
      // ended as its framing says; a body that ends before its length is a broken transfer.
      if (!CanContinue()) return Received::kStopped;
      return !lengthKnown && platform::BodyComplete(request) ? Received::kWhole : Received::kBroken;
    }
    if (data.Write(block, size) != 1) return Received::kWriteFailed;
    downloaded_ += size;
    if (const std::optional<double> speed = speedWindow.Add(size, platform::GetTickCount())) {
      const std::u16string text = SpeedText(*speed);
      Report(DOWN_STATUS_PROGRESS, text.c_str(), *speed, text);
    }
  }
  return Received::kWhole;
}
