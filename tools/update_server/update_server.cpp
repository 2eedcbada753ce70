/*
 * Serves GET and HEAD over HTTP/1.1 on loopback from memory or a root folder, with redirects and
 * deliberate faults. One thread accepts connections and each connection gets a thread of its own,
 * on which Serve gathers a request head, Respond chooses the answer, and SendContent and SendBody
 * write it; a false handed back up this chain closes the connection. routesMutex_ guards
 * redirects, bodies, faults and answer counts, logMutex_ the request log, and connectionsMutex_
 * the list of connections. Stop joins the threads before it closes the listener.
 */
#include "tools/update_server/update_server.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "tools/update_server/byte_range.h"
#include "tools/update_server/loopback_socket.h"

namespace updateserver {

struct UpdateServer::Connection {
  SocketHandle socket = kNoSocket;
  std::thread thread;
  bool finished = false;  // guarded by connectionsMutex_
};

namespace {

constexpr size_t kMaxHeadBytes = 64 * 1024;
constexpr size_t kReadChunk = 16 * 1024;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A code without an entry, such as 418 from a status fault, still gives a well-formed line: '418
// Status'.
const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

std::string ResponseHead(int status, const HeaderList& headers, bool keepAlive) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) + "\r\n";
  head += "Server: vesk-update-server\r\n";
  for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
  head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  head += "\r\n";
  return head;
}

bool SendText(SocketHandle peer, const std::string& text) { return SendAll(peer, text.data(), text.size()); }

// A short plain-text answer for errors and redirects.
bool SendSimple(SocketHandle peer, int status, bool headOnly, bool keepAlive, HeaderList headers = {}) {
  const std::string body = std::to_string(status) + " " + StatusText(status) + "\n";
  headers.emplace_back("Content-Type", "text/plain");
  headers.emplace_back("Content-Length", std::to_string(body.size()));
  std::string response = ResponseHead(status, headers, keepAlive);
  if (!headOnly) response += body;
  return SendText(peer, response) && keepAlive;
}

std::string ContentTypeFor(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  if (EqualsIgnoreCase(extension, ".html") || EqualsIgnoreCase(extension, ".htm")) return "text/html";
  if (EqualsIgnoreCase(extension, ".xml")) return "text/xml";
  if (EqualsIgnoreCase(extension, ".txt")) return "text/plain";
  return "application/octet-stream";
}

// Compares whole segments, so '/a/../b' is caught and '/a..b' is not.
bool HasDotDotSegment(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// Whether `inner` (both canonical) lies in or below `outer`.
bool IsWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  // Compared part by part, not as text: '/srv/release-old' begins with the text '/srv/release',
  // yet the part 'release-old' differs from 'release' and the answer is false.
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // trailing separator of the root
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// Reads and drops a request body announced by Content-Length; false when it cannot be skipped.
bool SkipRequestBody(SocketHandle peer, const HttpRequest& request, std::string* buffer) {
  if (request.Header("Transfer-Encoding")) return false;
  const auto lengthText = request.Header("Content-Length");
  if (!lengthText) return true;
  uint64_t remaining = 0;
  const auto [end, error] = std::from_chars(lengthText->data(), lengthText->data() + lengthText->size(), remaining);
  if (error != std::errc() || end != lengthText->data() + lengthText->size()) return false;
  // Part of the body may have arrived with the head. With Content-Length 10 and 4 bytes buffered,
  // 6 are still to be read; with 30 buffered, 10 go and the other 20 stay as the next request.
  const uint64_t buffered = remaining < buffer->size() ? remaining : buffer->size();
  buffer->erase(0, static_cast<size_t>(buffered));
  remaining -= buffered;
  char chunk[kReadChunk];
  while (remaining > 0) {
    const long got = ReceiveSome(peer, chunk, sizeof chunk);
    if (got <= 0) return false;
    remaining -= static_cast<uint64_t>(got) < remaining ? static_cast<uint64_t>(got) : remaining;
  }
  return true;
}

// Whether the bytes so far may begin a request line: printable ASCII up to the first line end.
bool CanStartRequestLine(const std::string& buffer) {
  for (const char c : buffer) {
    if (c == '\r' || c == '\n') return true;
    if (c < 0x20 || c >= 0x7f) return false;
  }
  return true;
}

}  // namespace

UpdateServer::UpdateServer(std::filesystem::path root) : root_(std::move(root)) {}

// Destroying a std::thread that is still joinable would end the process, so the threads are joined
// here.
UpdateServer::~UpdateServer() { Stop(); }

bool UpdateServer::Start(uint16_t port) {
  if (!listener_.Open(port, 128)) return false;
  port_ = listener_.Port();
  stopping_ = false;
  acceptThread_ = std::thread(&UpdateServer::AcceptLoop, this);
  return true;
}

// The order matters: the accept thread goes first so that no connection is added later, then the
// sockets are shut down to free threads blocked on them, then those threads are joined. The joins
// happen without the lock, because Serve takes it on its way out and both sides would wait
// forever.
void UpdateServer::Stop() {
  if (listener_.Port() == 0) return;
  listener_.Wake();
  acceptThread_.join();
  {
    std::lock_guard lock(connectionsMutex_);
    stopping_ = true;
    for (auto& connection : connections_) {
      if (connection->socket != kNoSocket) ShutdownSocket(connection->socket);
    }
  }
  // The accept thread is gone, so the list no longer changes; the threads only take the lock to finish.
  for (auto& connection : connections_) connection->thread.join();
  connections_.clear();
  listener_.Close();
}

std::string UpdateServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void UpdateServer::AddRedirect(const std::string& path, const std::string& location, int status) {
  std::lock_guard lock(routesMutex_);
  redirects_[path] = Redirect{location, status};
}

// Both fields are needed, because SendContent stalls only where a cut happens; a body of `after`
// bytes or fewer is sent whole.
Fault Fault::StallAfter(uint64_t after) {
  Fault fault;
  fault.cutAfter = after;
  fault.stall = true;
  return fault;
}

// With from 2, every 3 and times 2, answers 2 and 5 are hit: 5 gives (5 - 2) / 3 = 1, below 2,
// while 8 gives 2 and is served normally. A step of 0 or less counts as 1, which also avoids a
// division by zero.
bool Fault::AppliesTo(int answer) const {
  if (answer < from) return false;
  const int step = every > 0 ? every : 1;
  if ((answer - from) % step != 0) return false;
  return times <= 0 || (answer - from) / step < times;
}

// Respond copies the fault, so an answer under way keeps the old one. Answer numbers run on: a
// fault with from 1 and times 1 that is set after three answers never hits, as answer 4 gives 4 -
// 1 = 3, not below 1.
void UpdateServer::SetFault(const std::string& path, const Fault& fault) {
  std::lock_guard lock(routesMutex_);
  faults_[path] = fault;
}

void UpdateServer::SetDefaultFault(const Fault& fault) {
  std::lock_guard lock(routesMutex_);
  defaultFault_ = fault;
}

int UpdateServer::AnswerCount(const std::string& path) const {
  std::lock_guard lock(routesMutex_);
  const auto found = answers_.find(path);
  return found == answers_.end() ? 0 : found->second;
}

void UpdateServer::SetBody(const std::string& path, std::string body, std::string contentType) {
  std::lock_guard lock(routesMutex_);
  // The shared pointer lets an answer that is being sent keep the old text while this replaces it.
  bodies_[path] = Body{std::make_shared<const std::string>(std::move(body)), std::move(contentType)};
}

std::vector<HttpRequest> UpdateServer::Requests() const {
  std::lock_guard lock(logMutex_);
  return log_;
}

void UpdateServer::ClearRequests() {
  std::lock_guard lock(logMutex_);
  log_.clear();
}

void UpdateServer::AcceptLoop() {
  // A peer that hangs up mid-body must give an error return, not a process-wide signal; the
  // connection threads inherit this mask.
  BlockBrokenPipeSignal();
  for (;;) {
    const SocketHandle peer = listener_.Accept();
    if (peer == kNoSocket) return;
    ++connectionsAccepted_;
    std::lock_guard lock(connectionsMutex_);
    // Ended connections would otherwise stay in the list, with their threads unjoined, until Stop.
    // The lock is needed because connection threads set finished under it.
    ReapFinished();
    auto connection = std::make_unique<Connection>();
    connection->socket = peer;
    Connection* raw = connection.get();
    connections_.push_back(std::move(connection));
    raw->thread = std::thread(&UpdateServer::Serve, this, raw);
  }
}

// The caller holds connectionsMutex_. The join cannot deadlock, because a thread sets finished as
// its last step under that lock, so whoever sees the flag while holding the lock finds the thread
// past needing it.
void UpdateServer::ReapFinished() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if ((*it)->finished) {
      (*it)->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

void UpdateServer::Serve(Connection* connection) {
  const SocketHandle peer = connection->socket;
  // Outlives the single request: bytes already read behind a head stay here as its body or as the
  // start of the next request.
  std::string buffer;
  char chunk[kReadChunk];
  for (bool open = true; open;) {
    size_t headEnd;
    while (open && (headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (buffer.size() > kMaxHeadBytes) {
        Reply(peer, HttpRequest(), 431, false);
        open = false;
        break;
      }
      if (!CanStartRequestLine(buffer)) {  // a TLS handshake or other binary: answer now, not at a time-out
        Reply(peer, HttpRequest(), 400, false);
        open = false;
        break;
      }
      const long got = ReceiveSome(peer, chunk, sizeof chunk);
      if (got <= 0) open = false;
      else buffer.append(chunk, static_cast<size_t>(got));
    }
    if (!open) break;
    HttpRequest request;
    const bool parsed = ParseRequestHead(std::string_view(buffer).substr(0, headEnd), &request);
    buffer.erase(0, headEnd + 4);
    if (!parsed) {
      Reply(peer, HttpRequest(), 400, false);
      break;
    }
    {
      std::lock_guard lock(logMutex_);
      log_.push_back(request);
    }
    if (!SkipRequestBody(peer, request, &buffer)) {
      Reply(peer, request, 400, false);
      break;
    }
    open = Respond(peer, request);
  }
  // Closing and clearing the socket under one lock keeps Stop from shutting down a descriptor
  // number that the system has since given to another socket.
  std::lock_guard lock(connectionsMutex_);
  CloseSocket(peer);
  connection->socket = kNoSocket;
  connection->finished = true;
}

// The checks run in a fixed order: method, path, redirect, fault, registered body, file.
// Redirected requests return before the count, while a path that exists nowhere is still counted
// and can still have a fault.
bool UpdateServer::Respond(SocketHandle peer, const HttpRequest& request) {
  const bool keepAlive = request.KeepAlive();
  if (request.method != "GET" && request.method != "HEAD") {
    return Reply(peer, request, 405, keepAlive, {{"Allow", "GET, HEAD"}});
  }
  const auto path = DecodeTargetPath(request.target);
  if (!path) return Reply(peer, request, 400, false);

  Content content;
  Fault fault;
  int answer = 0;
  {
    std::lock_guard lock(routesMutex_);
    if (const auto redirect = redirects_.find(*path); redirect != redirects_.end()) {
      return Reply(peer, request, redirect->second.status, keepAlive, {{"Location", redirect->second.location}});
    }
    // Counted under the same lock as the fault is read, so parallel requests for one path get
    // different numbers.
    answer = ++answers_[*path];
    const auto ownFault = faults_.find(*path);
    fault = ownFault != faults_.end() ? ownFault->second : defaultFault_;
    if (const auto found = bodies_.find(*path); found != bodies_.end()) {
      content.memory = found->second.data;
      content.size = found->second.data->size();
      content.contentType = found->second.contentType;
    }
  }
  if (!fault.AppliesTo(answer)) fault = Fault();
  if (fault.noAnswer) {
    Observe(request, 0);
    return false;
  }
  // The short text replaces the content, so cut, pace and chunked have no effect on it.
  if (fault.status != 0) return Reply(peer, request, fault.status, keepAlive);
  if (content.memory) return SendContent(peer, request, content, fault);

  if (root_.empty()) return Reply(peer, request, 404, keepAlive);
  if (HasDotDotSegment(*path)) return Reply(peer, request, 403, keepAlive);
  std::error_code error;
  // Both paths have their symbolic links resolved before IsWithin compares them, so a link in the
  // root that leads elsewhere is refused with 403.
  const auto canonicalRoot = std::filesystem::canonical(root_, error);
  if (error) return Reply(peer, request, 404, keepAlive);
  // The leading slash is dropped because appending an absolute path would replace root_.
  // weakly_canonical accepts a path that does not exist, so a missing file gets its 404 from the
  // open below.
  const auto file = std::filesystem::weakly_canonical(root_ / std::filesystem::path(path->substr(1)), error);
  if (error) return Reply(peer, request, 404, keepAlive);
  if (!IsWithin(file, canonicalRoot)) return Reply(peer, request, 403, keepAlive);

  content.fileFd = OpenRegularFile(file, &content.size);
  if (content.fileFd < 0) return Reply(peer, request, 404, keepAlive);
  content.contentType = ContentTypeFor(file);
  const bool open = SendContent(peer, request, content, fault);
  CloseFile(content.fileFd);
  return open;
}

bool UpdateServer::Reply(SocketHandle peer, const HttpRequest& request, int status, bool keepAlive, HeaderList headers) {
  Observe(request, status);
  return SendSimple(peer, status, request.method == "HEAD", keepAlive, std::move(headers));
}

void UpdateServer::Observe(const HttpRequest& request, int status) const {
  if (answerObserver_) answerObserver_(request, status);
}

bool UpdateServer::SendContent(SocketHandle peer, const HttpRequest& request, const Content& content, const Fault& fault) {
  const bool headOnly = request.method == "HEAD";
  // Without Content-Length the closed connection is the body's end mark, so it cannot stay open.
  const bool keepAlive = request.KeepAlive() && !fault.noContentLength;
  ByteRange range{0, content.size};
  const RangeResult result = fault.ignoreRange
                                 ? RangeResult::kIgnore
                                 : ParseRange(request.Header("Range").value_or(""), content.size, &range);
  if (result == RangeResult::kUnsatisfiable) {
    return Reply(peer, request, 416, keepAlive, {{"Content-Range", "bytes */" + std::to_string(content.size)}});
  }
  HeaderList headers = {{"Content-Type", content.contentType}, {"Accept-Ranges", "bytes"}};
  if (result == RangeResult::kIgnore) {
    range = ByteRange{0, content.size};
  } else {
    // Both ends are inclusive: first 100 and length 50 of 1000 bytes give 'bytes 100-149/1000'.
    headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                              std::to_string(range.first + range.length - 1) + "/" +
                                              std::to_string(content.size));
  }
  if (fault.chunked) headers.emplace_back("Transfer-Encoding", "chunked");
  else if (!fault.noContentLength) headers.emplace_back("Content-Length", std::to_string(range.length));
  // Runs last so that a fault's header can replace the ones built above; the body sent still
  // follows range and cut, not the announced length.
  for (const auto& [name, value] : fault.headers) {
    const auto same = std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return EqualsIgnoreCase(h.first, name); });
    if (same != headers.end()) same->second = value;
    else headers.emplace_back(name, value);
  }
  const int status = result == RangeResult::kSatisfiable ? 206 : 200;
  Observe(request, status);
  if (!SendText(peer, ResponseHead(status, headers, keepAlive))) return false;
  if (headOnly) return keepAlive;
  // A cut at or past the end is none: of 100 bytes, cutAfter 100 sends the whole body and may keep
  // the connection, cutAfter 40 sends 40 and does not.
  const bool cut = fault.cutAfter && *fault.cutAfter < range.length;
  const uint64_t length = cut ? *fault.cutAfter : range.length;
  if (!SendBody(peer, content, range.first, length, fault.bytesPerSecond, fault.chunked)) return false;
  if (fault.chunked && !cut && !SendText(peer, "0\r\n\r\n")) return false;
  if (cut && fault.stall) {
    // Silent until the client gives up or Stop shuts the socket down; anything the client sends
    // now is not read as a request.
    char ignored[512];
    while (ReceiveSome(peer, ignored, sizeof ignored) > 0) {
    }
    return false;
  }
  return keepAlive && !cut;
}

bool UpdateServer::SendBody(SocketHandle peer, const Content& content, uint64_t first, uint64_t length, uint64_t bytesPerSecond,
                            bool chunked) {
  const auto sendBytes = [&](uint64_t offset, uint64_t size) {
    return content.memory ? SendAll(peer, content.memory->data() + offset, static_cast<size_t>(size))
                          : SendFileRange(peer, content.fileFd, offset, size);
  };
  // In chunked coding every part goes out as one chunk: its size in hex, the bytes, a line end.
  const auto sendPart = [&](uint64_t offset, uint64_t size) {
    if (!chunked) return sendBytes(offset, size);
    char sizeLine[32];
    const int n = std::snprintf(sizeLine, sizeof sizeLine, "%llx\r\n", static_cast<unsigned long long>(size));
    // An empty part sends nothing, because a chunk of size 0 would mark the end of the body; this
    // matters for a cut after 0 bytes.
    return size == 0 || (SendAll(peer, sizeLine, static_cast<size_t>(n)) && sendBytes(offset, size) && SendAll(peer, "\r\n", 2));
  };
  // Unpaced, the body goes out in one part, and in chunked coding as a single chunk: 4096 bytes
  // are announced as '1000'.
  if (bytesPerSecond == 0) return sendPart(first, length);
  // Paced in slices of about 1/20 s, so that the rate holds over any window of a few slices.
  const auto start = std::chrono::steady_clock::now();
  // 100000 bytes per second give slices of 5000; 10 per second would give 0, so the slice is at
  // least 1 and the loop advances.
  const uint64_t slice = std::max<uint64_t>(1, bytesPerSecond / 20);
  uint64_t sent = 0;
  while (sent < length) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Counted from the start, not per slice, so a late wake-up is made up afterwards.
    const auto allowed = static_cast<uint64_t>(seconds * static_cast<double>(bytesPerSecond));
    if (allowed <= sent) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    // At 100000 bytes per second with 3000 sent, 0.23 s allow 23000; of the 20000 due, the slice
    // lets out 5000 at a time. The test above keeps allowed - sent from wrapping around.
    const uint64_t part = std::min({allowed - sent, length - sent, slice});
    if (!sendPart(first + sent, part)) return false;
    sent += part;
  }
  return true;
}

}  // namespace updateserver
