#pragma once
// A small HTTP/1.1 file server on 127.0.0.1 for update downloads: files of a root folder, bodies
// registered in memory, a redirect map, byte ranges and keep-alive. Tests start it in-process and
// read its request log; the vesk-update-server tool wraps it for manual runs.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/update_server/http_request.h"
#include "tools/update_server/loopback_socket.h"

namespace updateserver {

// Misbehaviour of the answers for one path, for tests of a client's error handling. Answers to a
// path are counted from 1: every GET or HEAD that is not redirected. The fault applies to answer
// `from`, then to every `every`-th answer after it, `times` answers in all (0: no end); the other
// answers are served normally.
struct Fault {
  int status = 0;                    // answer with this status and a short text body (0: the content)
  bool noAnswer = false;             // close the connection without answering
  std::optional<uint64_t> cutAfter;  // close the connection after this many body bytes
  bool stall = false;                // with cutAfter: fall silent there instead, until the peer or Stop closes
  bool noContentLength = false;      // no Content-Length: the body ends when the connection closes
  bool chunked = false;              // chunked transfer coding instead of Content-Length; a cut body lacks its last chunk
  bool ignoreRange = false;          // answer a range request with 200 and the whole body
  uint64_t bytesPerSecond = 0;       // trickle the body at this rate (0: as fast as possible)
  // Extra answer headers; one named like a header the server sends (Content-Length, Content-Type)
  // replaces it, so that a test can announce a wrong or malformed length.
  std::vector<std::pair<std::string, std::string>> headers;

  int from = 1;
  int every = 1;
  int times = 0;

  bool AppliesTo(int answer) const;
  // The head and the first `after` body bytes, then silence until the peer or Stop closes.
  static Fault StallAfter(uint64_t after);
};

class UpdateServer {
 public:
  // root may be empty: then only registered bodies and redirects are served.
  explicit UpdateServer(std::filesystem::path root = {});
  ~UpdateServer();
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  // Listens on 127.0.0.1:port; port 0 lets the system choose (see Port()). False when already
  // started or the socket cannot be bound.
  bool Start(uint16_t port = 0);
  // Closes the listener and every open connection and waits for their threads.
  void Stop();

  uint16_t Port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by path.
  std::string Url(std::string_view path = "") const;

  // Paths are matched after percent-decoding and without query. A redirect wins over a body, a body
  // over a file of the root.
  void AddRedirect(const std::string& path, const std::string& location, int status = 302);
  void SetBody(const std::string& path, std::string body, std::string contentType = "application/octet-stream");
  // Replaces the path's fault; a default Fault removes it. The answer count goes on.
  void SetFault(const std::string& path, const Fault& fault);
  // The fault of every path that has none of its own (none at first).
  void SetDefaultFault(const Fault& fault);
  // GET and HEAD requests for the path that were not redirected.
  int AnswerCount(const std::string& path) const;

  // Every request head received so far, in arrival order.
  std::vector<HttpRequest> Requests() const;
  void ClearRequests();
  // Connections accepted so far.
  int ConnectionCount() const { return connectionsAccepted_.load(); }

  // Told of every request just before its answer goes out, on the request's connection thread (so
  // possibly on several at once): the request (empty for a head that could not be read) and the
  // answer's status, 0 when the connection closes without one. Set before Start.
  using AnswerObserver = std::function<void(const HttpRequest& request, int status)>;
  void SetAnswerObserver(AnswerObserver observer) { answerObserver_ = std::move(observer); }

 private:
  struct Connection;
  struct Redirect {
    std::string location;
    int status;
  };
  struct Body {
    std::shared_ptr<const std::string> data;
    std::string contentType;
  };
  struct Content {
    std::shared_ptr<const std::string> memory;  // set for a registered body
    int fileFd = -1;                            // otherwise the open file
    uint64_t size = 0;
    std::string contentType;
  };

  void AcceptLoop();
  void Serve(Connection* connection);
  // Answers one request; false when the connection must close.
  bool Respond(SocketHandle peer, const HttpRequest& request);
  // A short plain-text answer with that status (an error or a redirect); false when the
  // connection must close.
  bool Reply(SocketHandle peer, const HttpRequest& request, int status, bool keepAlive,
             std::vector<std::pair<std::string, std::string>> headers = {});
  void Observe(const HttpRequest& request, int status) const;
  // Sends a body from memory or an open file, honouring a Range header and misbehaving as the
  // fault says; false when the connection must close.
  bool SendContent(SocketHandle peer, const HttpRequest& request, const Content& content, const Fault& fault);
  bool SendBody(SocketHandle peer, const Content& content, uint64_t first, uint64_t length, uint64_t bytesPerSecond, bool chunked);
  void ReapFinished();

  const std::filesystem::path root_;
  uint16_t port_ = 0;
  LoopbackListener listener_;
  std::thread acceptThread_;
  std::atomic<int> connectionsAccepted_{0};

  mutable std::mutex routesMutex_;
  std::map<std::string, Redirect> redirects_;
  std::map<std::string, Body> bodies_;
  std::map<std::string, Fault> faults_;
  Fault defaultFault_;
  std::map<std::string, int> answers_;

  AnswerObserver answerObserver_;

  mutable std::mutex logMutex_;
  std::vector<HttpRequest> log_;

  std::mutex connectionsMutex_;
  std::list<std::unique_ptr<Connection>> connections_;
  bool stopping_ = false;
};

}  // namespace updateserver
