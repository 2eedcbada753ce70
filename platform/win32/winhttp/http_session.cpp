#include "platform/http_session.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/portable/http_address.h"
#include "platform/strings.h"
#include "platform/win32/kernel/system_text.h"

// Last, so that their macros never meet the names of our headers.
#include <urlmon.h>
#include <windows.h>
#include <winhttp.h>

namespace platform {

struct HttpHandle {
  virtual ~HttpHandle() = default;
};

namespace {

static_assert(kWinHttpQueryContentLength == WINHTTP_QUERY_CONTENT_LENGTH &&
                  kWinHttpQueryStatusCode == WINHTTP_QUERY_STATUS_CODE &&
                  kWinHttpQueryContentRange == WINHTTP_QUERY_CONTENT_RANGE &&
                  kWinHttpQueryLocation == WINHTTP_QUERY_LOCATION,
              "the header levels are WinHTTP's own");

// How often a wait for WinHTTP looks at the request's abandon check.
constexpr auto kAbandonPoll = std::chrono::milliseconds(50);
// The most body bytes taken from WinHTTP in one read.
constexpr uint32_t kReadLimit = 1024 * 1024;

// Milliseconds as WinHttpSetTimeouts takes them: 0 waits without limit.
int Limit(int milliseconds) { return milliseconds > 0 ? milliseconds : 0; }

struct Session : HttpHandle {
  ~Session() override { WinHttpCloseHandle(handle); }
  ::HINTERNET handle = nullptr;
  HttpTimeouts timeouts;
};

struct Connection : HttpHandle {
  ~Connection() override { WinHttpCloseHandle(handle); }
  ::HINTERNET handle = nullptr;
  HttpTimeouts timeouts;
  std::u16string hostName;
  uint16_t port = 0;
};

// What WinHTTP reports for one request handle, from its own threads. The handle owns it: WinHTTP
// may still complete an operation after our caller stopped waiting for it (an abandoned request),
// so it is freed only when WinHTTP reports the handle closing, its last callback for the handle.
struct Completion {
  std::mutex mutex;
  std::condition_variable changed;
  bool pending = false;      // an operation was started and has not completed
  DWORD status = 0;          // the callback that completed it
  DWORD bytes = 0;           // bytes available or read
  std::vector<char> buffer;  // where WinHttpReadData puts the bytes, which outlives an abandoned caller
};

void CALLBACK OnStatus(::HINTERNET, DWORD_PTR context, DWORD status, void* information, DWORD length) {
  auto* completion = reinterpret_cast<Completion*>(context);
  if (!completion) return;
  DWORD bytes = 0;
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
      delete completion;
      return;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      bytes = *static_cast<const DWORD*>(information);
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      bytes = length;
      break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      break;
    default:
      return;  // progress, not the end of an operation
  }
  // Told under the lock: once the waiter may go on, this thread no longer touches the completion.
  std::lock_guard lock(completion->mutex);
  completion->pending = false;
  completion->status = status;
  completion->bytes = bytes;
  completion->changed.notify_all();
}

struct Request : HttpHandle {
  ~Request() override {
    // Once the callback is set, WinHTTP's closing callback frees the completion.
    if (handle) WinHttpCloseHandle(handle);
    if (!callbackSet) delete completion;
  }

  bool Abandoned() const { return abandoned && abandoned(); }

  ::HINTERNET handle = nullptr;
  Completion* completion = new Completion;
  bool callbackSet = false;
  std::u16string url;  // what a relative Location is resolved against
  bool head = false;   // a HEAD request, whose answer has no body
  bool sent = false;
  bool answered = false;           // the head of the answer arrived
  bool failed = false;             // an operation failed or was abandoned: the request is over
  bool ended = false;              // WinHTTP found the end of the body
  uint32_t available = 0;          // body bytes WinHTTP holds ready
  uint64_t received = 0;           // body bytes handed to the caller
  std::optional<uint64_t> length;  // the body's announced length
  std::function<bool()> abandoned;
};

template <typename T>
T* As(platform::HINTERNET handle) {
  return dynamic_cast<T*>(handle);
}

// Starts one asynchronous WinHTTP operation and waits for its end, looking at the abandon check
// meanwhile: true when it ended with the expected callback. Otherwise the request is over.
template <typename Start>
bool Run(Request& request, DWORD expected, Start start) {
  Completion& completion = *request.completion;
  {
    std::lock_guard lock(completion.mutex);
    completion.pending = true;
    completion.status = 0;
  }
  // A call that fails at once makes no callback. Its callback may come before it returns.
  if (!start()) {
    std::lock_guard lock(completion.mutex);
    completion.pending = false;
    request.failed = true;
    return false;
  }
  std::unique_lock lock(completion.mutex);
  while (completion.pending) {
    if (request.Abandoned()) {
      request.failed = true;
      return false;
    }
    completion.changed.wait_for(lock, kAbandonPoll);
  }
  if (completion.status != expected) request.failed = true;
  return !request.failed;
}

// "Name: value" lines, empty ones allowed; what AddHeaders accepts.
bool AreHeaderLines(std::u16string_view text) {
  while (!text.empty()) {
    const size_t end = std::min(text.find(u"\r\n"), text.size());
    const std::u16string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 2, text.size()));
    if (line.find_first_not_of(u" \t") == std::u16string_view::npos) continue;
    const size_t colon = line.find(u':');
    if (colon == std::u16string_view::npos || colon == 0) return false;
  }
  return true;
}

bool IsDeclaredLevel(uint32_t level) {
  return level == kWinHttpQueryContentLength || level == kWinHttpQueryStatusCode ||
         level == kWinHttpQueryContentRange || level == kWinHttpQueryLocation;
}

// The header's text, as QueryHeaderText answers it.
bool QueryHeader(const Request& request, uint32_t level, std::u16string* text) {
  DWORD bytes = 0;
  if (WinHttpQueryHeaders(request.handle, level, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &bytes,
                          WINHTTP_NO_HEADER_INDEX) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return false;
  }
  std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request.handle, level, WINHTTP_HEADER_NAME_BY_INDEX, buffer.data(), &bytes,
                           WINHTTP_NO_HEADER_INDEX)) {
    return false;
  }
  buffer.resize(bytes / sizeof(wchar_t));
  *text = FromWide(buffer);
  return true;
}

// The options every request gets before it is sent: its completion as the callbacks' context,
// redirects and cookies left to the caller, the time-outs (the wait for the answer's head too).
bool Prepare(Request& request, const HttpTimeouts& timeouts) {
  ::HINTERNET handle = request.handle;
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(request.completion);
  if (!WinHttpSetOption(handle, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) return false;
  if (WinHttpSetStatusCallback(handle, OnStatus, WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                               0) == WINHTTP_INVALID_STATUS_CALLBACK) {
    return false;
  }
  request.callbackSet = true;
  DWORD disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
  DWORD headWait = timeouts.receive > 0 ? static_cast<DWORD>(timeouts.receive) : INFINITE;
  return WinHttpSetOption(handle, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled) &&
         WinHttpSetTimeouts(handle, Limit(timeouts.resolve), Limit(timeouts.connect), Limit(timeouts.send),
                            Limit(timeouts.receive)) &&
         WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headWait, sizeof headWait);
}

}  // namespace

std::u16string ObtainUserAgentString() {
  char agent[1024] = {};
  DWORD size = sizeof agent;
  if (FAILED(::ObtainUserAgentString(0, agent, &size))) return u"";
  return AnsiToUtf16(std::string_view(agent, strnlen(agent, sizeof agent)));
}

platform::HINTERNET OpenSession(const char16_t* userAgent) {
  const std::u16string agent = userAgent ? std::u16string(userAgent) : ObtainUserAgentString();
  // WinHTTP's asynchronous mode under our blocking calls: a wait can then end on the abandon check,
  // which closing a request handle under a blocked synchronous call does not do (not under Wine).
  ::HINTERNET handle = WinHttpOpen(WideText(agent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                   WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  if (!handle) return nullptr;
  auto* session = new Session;
  session->handle = handle;
  return session;
}

int SetTimeouts(platform::HINTERNET handle, int resolve, int connect, int send, int receive) {
  auto* session = As<Session>(handle);
  if (!session) return 0;
  session->timeouts = HttpTimeouts{resolve, connect, send, receive};
  return WinHttpSetTimeouts(session->handle, Limit(resolve), Limit(connect), Limit(send), Limit(receive)) ? 1 : 0;
}

platform::HINTERNET Connect(platform::HINTERNET handle, std::u16string_view hostName, uint16_t port) {
  auto* session = As<Session>(handle);
  if (!session || hostName.empty()) return nullptr;
  ::HINTERNET connected = WinHttpConnect(session->handle, WideText(hostName).c_str(), port, 0);
  if (!connected) return nullptr;
  auto* connection = new Connection;
  connection->handle = connected;
  connection->timeouts = session->timeouts;
  connection->hostName = hostName;
  connection->port = port;
  return connection;
}

platform::HINTERNET OpenRequest(platform::HINTERNET handle, std::u16string_view objectName, std::u16string_view verb,
                                const char16_t* referrer, bool refresh, bool secure) {
  auto* connection = As<Connection>(handle);
  if (!connection) return nullptr;
  // Escaped as every platform escapes it; WinHTTP then sends it as it stands.
  const std::u16string target = Utf8ToUtf16(RequestTarget(objectName));
  const std::u16string method = verb.empty() ? u"GET" : std::u16string(verb);
  const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                      (refresh ? WINHTTP_FLAG_REFRESH : 0) | (secure ? WINHTTP_FLAG_SECURE : 0);
  const std::wstring referrerText = referrer ? WideText(referrer) : std::wstring();
  auto request = std::make_unique<Request>();
  request->handle =
      WinHttpOpenRequest(connection->handle, WideText(method).c_str(), WideText(target).c_str(), L"HTTP/1.1",
                         referrer ? referrerText.c_str() : WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
  if (!request->handle || !Prepare(*request, connection->timeouts)) return nullptr;
  // Caches on the way must not answer, whichever of the two headers they read.
  if (refresh &&
      !WinHttpAddRequestHeaders(request->handle, L"Pragma: no-cache\r\nCache-Control: no-cache", static_cast<DWORD>(-1),
                                WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    return nullptr;
  }
  const uint16_t port = connection->port != 0 ? connection->port : (secure ? 443 : 80);
  const bool literalIpv6 = connection->hostName.find(u':') != std::u16string::npos;
  const std::u16string host = literalIpv6 ? u"[" + connection->hostName + u"]" : connection->hostName;
  request->url = (secure ? u"https://" : u"http://") + host + u":" + Utf8ToUtf16(std::to_string(port)) + target;
  request->head = EqualsIgnoreCaseAscii(method, u"HEAD");
  return request.release();
}

int AddHeaders(platform::HINTERNET handle, const char16_t* headers) {
  Request* request = As<Request>(handle);
  if (!request || !headers || !AreHeaderLines(headers)) return 0;
  return WinHttpAddRequestHeaders(request->handle, WideText(headers).c_str(), static_cast<DWORD>(-1),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)
             ? 1
             : 0;
}

int SendRequest(platform::HINTERNET handle) {
  Request* request = As<Request>(handle);
  if (!request || request->sent) return 0;
  request->sent = true;
  if (request->Abandoned()) return 0;
  const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(request->completion);
  if (!Run(*request, WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE,
           [&] {
             return WinHttpSendRequest(request->handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                                       context);
           }) ||
      !Run(*request, WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE,
           [&] { return WinHttpReceiveResponse(request->handle, nullptr); })) {
    return 0;
  }
  request->answered = true;
  std::u16string status, length;
  const bool bodiless = request->head || (QueryHeader(*request, kWinHttpQueryStatusCode, &status) &&
                                          (status == u"204" || status == u"304"));
  if (!bodiless && QueryHeader(*request, kWinHttpQueryContentLength, &length))
    request->length = ParseDeclaredLength(length);
  return 1;
}

int QueryHeaderText(platform::HINTERNET handle, uint32_t level, std::u16string* text) {
  const Request* request = As<Request>(handle);
  if (!request || !request->answered || !text || !IsDeclaredLevel(level)) return 0;
  return QueryHeader(*request, level, text) ? 1 : 0;
}

std::u16string GetLocation(platform::HINTERNET handle) {
  std::u16string location;
  if (!QueryHeaderText(handle, kWinHttpQueryLocation, &location) || location.empty()) return u"";
  return ResolveReference(As<Request>(handle)->url, location);
}

int ReadData(platform::HINTERNET handle, void* buffer, uint32_t* size) {
  if (!size) return 0;
  const uint32_t capacity = *size;
  *size = 0;
  Request* request = As<Request>(handle);
  if (!request || !request->answered || request->failed || request->ended || !buffer || capacity == 0) return 0;
  Completion& completion = *request->completion;
  if (request->available == 0) {
    if (!Run(*request, WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE,
             [&] { return WinHttpQueryDataAvailable(request->handle, nullptr); })) {
      return 0;
    }
    request->available = completion.bytes;
    if (request->available == 0) {
      request->ended = true;
      return 0;
    }
  }
  // No operation is pending now, so the buffer may change.
  const DWORD wanted = std::min({request->available, capacity, kReadLimit});
  completion.buffer.resize(wanted);
  if (!Run(*request, WINHTTP_CALLBACK_STATUS_READ_COMPLETE,
           [&] { return WinHttpReadData(request->handle, completion.buffer.data(), wanted, nullptr); })) {
    return 0;
  }
  const DWORD got = std::min(completion.bytes, wanted);
  if (got == 0) {
    request->ended = true;
    return 0;
  }
  std::memcpy(buffer, completion.buffer.data(), got);
  request->available -= std::min<uint32_t>(got, request->available);
  request->received += got;
  *size = got;
  return 1;
}

int BodyComplete(platform::HINTERNET handle) {
  const Request* request = As<Request>(handle);
  if (!request || !request->answered || request->failed) return 0;
  // WinHTTP ends a body that falls short of its length as if it were whole: the length decides.
  if (request->length) return request->received == *request->length ? 1 : 0;
  return request->ended ? 1 : 0;
}

void SetAbandonCheck(platform::HINTERNET handle, std::function<bool()> abandoned) {
  if (Request* request = As<Request>(handle)) request->abandoned = std::move(abandoned);
}

void CloseHttpHandle(platform::HINTERNET* holder) {
  if (!holder) return;
  delete *holder;
  *holder = nullptr;
}

}  // namespace platform
