/*
 * Runs HTTP requests over libcurl behind handles in the style of WinHTTP. A session passes its
 * agent and time-outs to a connection, and a connection passes its own to a request, by copy, so
 * handles may be closed in any order. Each request owns one easy handle inside its own multi
 * handle, and the transfer moves only while SendRequest or ReadData is driving it. OnHeader and
 * OnBody then fill the request's state: SendRequest returns once the head is complete, and
 * ReadData empties the body buffer.
 */
#include "platform/http_session.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/linux/curl/transport.h"
#include "platform/portable/http_address.h"
#include "platform/strings.h"

namespace platform {

// The virtual destructor lets one close call delete every kind of handle, and lets dynamic_cast
// reject a handle of the wrong kind.
struct HttpHandle {
  virtual ~HttpHandle() = default;
};

namespace {

// Body bytes buffered ahead of the reader before the transfer is paused.
constexpr size_t kHighWater = 256 * 1024;
// Declared long because curl_easy_setopt is variadic and reads this option as a long.
constexpr long kReceiveBuffer = 128 * 1024;

struct Session : HttpHandle {
  std::string userAgent;
  HttpTimeouts timeouts;
};

// Holds no socket: connecting happens when a request is sent.
struct Connection : HttpHandle {
  std::string userAgent;
  HttpTimeouts timeouts;
  std::string hostName;
  uint16_t port = 0;
};

struct Request : HttpHandle {
  // The easy handle leaves the multi handle before either is cleaned up. The header list goes last
  // because curl uses it in place instead of copying it. Null members are allowed, as after a
  // failed OpenRequest.
  ~Request() override {
    if (multi && easy) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    curl_slist_free_all(headerList);
  }

  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headerList = nullptr;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // request headers, in order added
  HttpTimeouts timeouts;
  bool sent = false;

  // The answer.
  uint32_t status = 0;
  std::vector<std::pair<std::string, std::string>> answerHeaders;
  bool headComplete = false;
  bool done = false;
  CURLcode result = CURLE_OK;  // how the transfer ended, once done

  // Body bytes received and not yet read.
  std::vector<char> pending;
  // Unread bytes run from here to the end of pending; reading moves this index instead of erasing
  // from the front.
  size_t pendingStart = 0;
  // Set by OnBody when the buffer is full, cleared by ReadData when it is empty again.
  bool paused = false;

  // Asked between waits; true ends the wait for the server.
  std::function<bool()> abandoned;
  bool Abandoned() const { return abandoned && abandoned(); }
};

// How long one wait for the server lasts before the request looks at its abandon check again.
constexpr int kPollMs = 200;

// Turns the zero and negative values of an unset time-out into 0 so they cannot shorten a sum.
int Limit(int milliseconds) { return milliseconds > 0 ? milliseconds : 0; }

// Safe to call from several threads at once: later callers wait until the first has finished.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return EqualsIgnoreCaseAscii(Utf8ToUtf16(a), Utf8ToUtf16(b));
}

// A name already present, in any letter case, keeps its place and spelling and gets the new value.
// This is how AddHeaders can override what OpenRequest put in.
void SetHeader(Request& request, std::string name, std::string value) {
  for (auto& header : request.headers) {
    if (SameName(header.first, name)) {
      header.second = std::move(value);
      return;
    }
  }
  request.headers.emplace_back(std::move(name), std::move(value));
}

// Called by curl once per header line, line end included. It must return the full byte count,
// since any other value aborts the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* context) {
  auto& request = *static_cast<Request*>(context);
  const std::string_view line = Trim(std::string_view(data, size * count));
  if (line.rfind("HTTP/", 0) == 0) {  // a new answer head (an interim 1xx one is replaced later)
    request.answerHeaders.clear();
    const size_t space = line.find(' ');
    request.status = 0;
    if (space != std::string_view::npos) {
      // Reads at most three digits after the first space: "HTTP/1.1 206 Partial Content" has its
      // space at 8, so positions 9 to 11 give 206.
      for (size_t i = space + 1; i < line.size() && i < space + 4 && line[i] >= '0' && line[i] <= '9'; ++i) {
        request.status = request.status * 10 + static_cast<uint32_t>(line[i] - '0');
      }
    }
  } else if (line.empty()) {
    // The blank line ends a head, but an interim 1xx head does not count, so SendRequest keeps
    // waiting for the final one.
    if (request.status >= 200) request.headComplete = true;
  } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
    request.answerHeaders.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  }
  return size * count;
}

// Appends the bytes to the buffer. The limit is tested before appending, so the unread part can
// pass kHighWater by one delivery.
size_t OnBody(char* data, size_t size, size_t count, void* context) {
  auto& request = *static_cast<Request*>(context);
  if (request.pending.size() - request.pendingStart >= kHighWater) {
    request.paused = true;
    return CURL_WRITEFUNC_PAUSE;  // curl keeps these bytes and offers them again after the pause
  }
  // Everything has been read, so the buffer restarts at the front and keeps its memory.
  if (request.pendingStart == request.pending.size()) {
    request.pending.clear();
    request.pendingStart = 0;
  }
  request.pending.insert(request.pending.end(), data, data + size * count);
  return size * count;
}

// Drives the transfer once and notes its end.
void Drive(Request& request) {
  int running = 0;
  curl_multi_perform(request.multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(request.multi, &queued)) {
    if (message->msg == CURLMSG_DONE) {
      request.done = true;
      request.result = message->data.result;
    }
  }
}

// The first match wins. The pointer leads into the request's own list, so use it before the
// transfer is driven again.
const std::string* FindAnswerHeader(const Request& request, std::string_view name) {
  for (const auto& header : request.answerHeaders) {
    if (SameName(header.first, name)) return &header.second;
  }
  return nullptr;
}

// Gives null for a null handle as well as for a session or connection.
Request* AsRequest(HINTERNET handle) { return dynamic_cast<Request*>(handle); }

}  // namespace

std::u16string ObtainUserAgentString() {
  // At most 1024 bytes, read through the ANSI code page, as the system hands it out.
  const std::string agent = "Mozilla/5.0 (X11; Linux x86_64) VeskUpgrade/1.0";
  return AnsiToUtf16(agent.substr(0, 1024));
}

HINTERNET OpenSession(const char16_t* userAgent) {
  GlobalInit();
  auto* session = new Session;
  session->userAgent = Utf16ToUtf8(userAgent ? std::u16string(userAgent) : ObtainUserAgentString());
  return session;
}

// Reaches only connections opened afterwards, because Connect copies the values.
int SetTimeouts(HINTERNET handle, int resolve, int connect, int send, int receive) {
  auto* session = dynamic_cast<Session*>(handle);
  if (!session) return 0;
  session->timeouts = HttpTimeouts{resolve, connect, send, receive};
  return 1;
}

HINTERNET Connect(HINTERNET handle, std::u16string_view hostName, uint16_t port) {
  auto* session = dynamic_cast<Session*>(handle);
  if (!session || hostName.empty()) return nullptr;
  auto* connection = new Connection;
  connection->userAgent = session->userAgent;
  connection->timeouts = session->timeouts;
  connection->hostName = Utf16ToUtf8(hostName);
  connection->port = port == 0 ? 80 : port;
  return connection;
}

// Prepares the request without touching the network. Curl is given the request's address for its
// callbacks, so the object must not move, which holding it by pointer ensures.
HINTERNET OpenRequest(HINTERNET handle, std::u16string_view objectName, std::u16string_view verb,
                      const char16_t* referrer, bool refresh, bool secure) {
  auto* connection = dynamic_cast<Connection*>(handle);
  if (!connection) return nullptr;
  auto request = std::make_unique<Request>();
  request->easy = curl_easy_init();
  request->multi = curl_multi_init();
  if (!request->easy || !request->multi) return nullptr;
  // An IPv6 host needs brackets in a URL, or its colons would run into the one before the port.
  const bool literalIpv6 = connection->hostName.find(':') != std::string::npos;
  const std::string host = literalIpv6 ? "[" + connection->hostName + "]" : connection->hostName;
  request->url = std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(connection->port) +
                 RequestTarget(objectName);
  request->timeouts = connection->timeouts;

  CURL* easy = request->easy;
  curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
  SetTransportOptions(easy);  // a proxy's CONNECT answer is never taken for the server's head
  curl_easy_setopt(easy, CURLOPT_USERAGENT, connection->userAgent.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, nullptr);  // the body as stored, byte ranges line up
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBuffer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  const std::string method = Utf16ToUtf8(verb.empty() ? u"GET" : verb);
  // NOBODY makes curl expect no body; sending HEAD as a custom verb would leave it waiting for
  // one.
  if (method == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  else if (method != "GET") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  // Curl copies string options, so the temporary may end with this line.
  if (referrer) curl_easy_setopt(easy, CURLOPT_REFERER, Utf16ToUtf8(referrer).c_str());
  // curl bounds name resolution and connecting together.
  if (request->timeouts.connect > 0) {
    // With 5000 ms to resolve and 10000 to connect the bound is 15000. Without a connect time-out
    // curl's own default stays in force.
    const long setUp = static_cast<long>(Limit(request->timeouts.resolve)) + request->timeouts.connect;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, setUp);
  }
  if (refresh) {
    SetHeader(*request, "Pragma", "no-cache");
    SetHeader(*request, "Cache-Control", "no-cache");
  }
  return request.release();
}

// Takes lines parted by CRLF, the last with or without one. A line with no colon, or starting with
// one, returns 0, and the lines before it stay set. Headers added after SendRequest are not sent,
// because the list is built there.
int AddHeaders(HINTERNET handle, const char16_t* headers) {
  if (!headers) return 0;
  Request* request = AsRequest(handle);
  if (!request) return 0;
  const std::string text = Utf16ToUtf8(headers);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 2;
    if (Trim(line).empty()) continue;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return 0;
    SetHeader(*request, std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  }
  return 1;
}

// Works once per request: a second call returns 0 even if the first failed. Success means that a
// final head has arrived, whatever its status code; the body may still be on its way.
int SendRequest(HINTERNET handle) {
  Request* request = AsRequest(handle);
  if (!request || request->sent) return 0;
  request->sent = true;
  for (const auto& [name, value] : request->headers) {
    // On failure the append returns null and leaves the old list intact, so the member keeps it
    // for the destructor to free.
    curl_slist* grown = curl_slist_append(request->headerList, (name + ": " + value).c_str());
    if (!grown) return 0;
    request->headerList = grown;
  }
  curl_easy_setopt(request->easy, CURLOPT_HTTPHEADER, request->headerList);
  // A stalled answer fails after the receive time-out; curl measures stalls in whole seconds.
  if (request->timeouts.receive > 0) {
    curl_easy_setopt(request->easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounds up: 1500 ms becomes 2 seconds, and 500 becomes 1 where plain division would give 0
    // and switch the check off.
    curl_easy_setopt(request->easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>((request->timeouts.receive + 999) / 1000));
  }
  if (curl_multi_add_handle(request->multi, request->easy) != CURLM_OK) return 0;
  while (!request->headComplete && !request->done) {
    if (request->Abandoned()) return 0;
    Drive(*request);
    // Wakes early on network activity. The test is repeated so that a head which has just arrived
    // is not followed by a useless wait.
    if (!request->headComplete && !request->done) curl_multi_poll(request->multi, nullptr, 0, kPollMs, nullptr);
  }
  // A transfer that ended without a head, such as a refused connection, is a failure.
  return request->headComplete ? 1 : 0;
}

// Answers only after the head is complete, and leaves text untouched when it returns 0.
int QueryHeaderText(HINTERNET handle, uint32_t level, std::u16string* text) {
  Request* request = AsRequest(handle);
  if (!request || !request->headComplete || !text) return 0;
  const std::string* value = nullptr;
  // Declared outside the switch because value may point to it until the copy below.
  std::string status;
  switch (level) {
    case kWinHttpQueryStatusCode:
      if (request->status == 0) return 0;
      status = std::to_string(request->status);
      value = &status;
      break;
    case kWinHttpQueryContentLength: value = FindAnswerHeader(*request, "Content-Length"); break;
    case kWinHttpQueryLocation: value = FindAnswerHeader(*request, "Location"); break;
    case kWinHttpQueryContentRange: value = FindAnswerHeader(*request, "Content-Range"); break;
    default: return 0;
  }
  if (!value) return 0;
  *text = Utf8ToUtf16(*value);
  return 1;
}

// Requests here do not follow redirects themselves, so url is still the address that gave this
// answer and the right base for a relative Location.
std::u16string GetLocation(HINTERNET handle) {
  std::u16string location;
  if (!QueryHeaderText(handle, kWinHttpQueryLocation, &location) || location.empty()) return u"";
  return ResolveReference(Utf8ToUtf16(AsRequest(handle)->url), location);
}

// True only when the transfer ended well and the buffer is read out. Ask after ReadData has
// returned 0: the end is noticed only while the transfer is driven, so it can still be unknown
// just after the last bytes were read.
int BodyComplete(HINTERNET handle) {
  const Request* request = AsRequest(handle);
  return request && request->done && request->result == CURLE_OK && request->pendingStart == request->pending.size() ? 1 : 0;
}

// Set it before SendRequest if the wait for the head should be covered too. The check runs on the
// thread that is waiting.
void SetAbandonCheck(HINTERNET handle, std::function<bool()> abandoned) {
  if (Request* request = AsRequest(handle)) request->abandoned = std::move(abandoned);
}

// Returns what is buffered at once, so 40 waiting bytes answer a read of 100 with 40, and waits
// only when there are none. A return of 0 with size 0 means the end, a failure or an abandoned
// wait; BodyComplete tells the first from the others.
int ReadData(HINTERNET handle, void* buffer, uint32_t* size) {
  if (!size) return 0;
  const uint32_t capacity = *size;
  *size = 0;
  Request* request = AsRequest(handle);
  if (!request || !request->headComplete || !buffer || capacity == 0) return 0;
  for (;;) {
    const size_t available = request->pending.size() - request->pendingStart;
    if (available > 0) {
      const size_t taken = std::min<size_t>(available, capacity);
      std::memcpy(buffer, request->pending.data() + request->pendingStart, taken);
      request->pendingStart += taken;
      *size = static_cast<uint32_t>(taken);
      return 1;
    }
    if (request->done || request->Abandoned()) return 0;
    if (request->paused) {
      // Cleared before resuming, since curl may call OnBody inside curl_easy_pause and that may
      // set it again. The loop then looks at the buffer before it waits.
      request->paused = false;
      curl_easy_pause(request->easy, CURLPAUSE_CONT);
      continue;
    }
    Drive(*request);
    if (request->pending.size() == request->pendingStart && !request->done) {
      curl_multi_poll(request->multi, nullptr, 0, kPollMs, nullptr);
    }
  }
}

// Sets the caller's handle to null, so closing it twice does no harm.
void CloseHttpHandle(HINTERNET* holder) {
  if (!holder) return;
  delete *holder;
  *holder = nullptr;
}

}  // namespace platform
