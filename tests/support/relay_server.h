#pragma once
// A listener on 127.0.0.1 that hands every accepted connection to a handler on a thread of its
// own, and the byte relay between two connections (either side plain or TLS) that the test
// proxies are made of. Stop shuts every socket down, so no handler can wait past it.
#include <openssl/ssl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace testsupport {

// One side of a relay: a connected socket, with the TLS session over it when there is one.
struct RelayEnd {
  int fd = -1;
  SSL* ssl = nullptr;
};

// Copies bytes both ways until either side ends or fails; closes nothing.
void Relay(RelayEnd a, RelayEnd b);

// Reads a request head (up to and with the empty line) from a plain socket; false when the
// connection ends first or the head grows past 16 KiB.
bool ReadHead(int fd, std::string& head);
bool SendText(int fd, const std::string& text);

class RelayServer {
 public:
  // handler gets each accepted socket; the server closes it when the handler returns.
  explicit RelayServer(std::function<void(int fd)> handler);
  ~RelayServer();
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  // Listens on 127.0.0.1 on a port the system chooses; false when that fails or it already runs.
  bool Start();
  // Ends the listener and every connection and waits for their threads.
  void Stop();
  uint16_t Port() const { return port_; }

  // A connection to 127.0.0.1:port that Stop shuts down too; close it with Close. -1 on failure.
  int ConnectLoopback(uint16_t port);
  void Close(int fd);

 private:
  // Tracks fd for Stop; false (fd closed) when the server is stopping already.
  bool Track(int fd);
  void AcceptLoop();

  std::function<void(int fd)> handler_;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::thread acceptThread_;
  std::mutex mutex_;
  bool stopping_ = false;
  std::set<int> open_;
  std::list<std::thread> handlers_;
};

}  // namespace testsupport
