/*
 * Accepts loopback connections and runs the handler for each on a thread of its own. Every
 * accepted or outgoing socket is recorded in open_, so that Stop can shut it down and wake a
 * thread blocked on it. mutex_ guards open_ and stopping_ between the accept loop, the handlers
 * and Stop. Relay, ReadHead and SendText block on their sockets and report or end on failure,
 * which is how a handler comes to return.
 */
#include "tests/support/relay_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {
namespace {

constexpr size_t kHeadLimit = 16 * 1024;

// One send may take only part of the data, so the loop goes on from where it stopped until nothing
// is left.
bool WriteAll(const RelayEnd& to, const char* data, size_t size) {
  while (size > 0) {
    const int written = to.ssl ? SSL_write(to.ssl, data, static_cast<int>(size))
                               : static_cast<int>(send(to.fd, data, size, MSG_NOSIGNAL));
    if (written <= 0) {
      if (!to.ssl && written < 0 && errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Moves what one read of from delivers to to; false when from ended or either side failed.
bool Pump(const RelayEnd& from, const RelayEnd& to) {
  char buffer[16384];
  const int got = from.ssl ? SSL_read(from.ssl, buffer, sizeof buffer)
                           : static_cast<int>(recv(from.fd, buffer, sizeof buffer, 0));
  // An interrupted plain read moves nothing but counts as success, so Relay just goes round again.
  if (got <= 0) return !from.ssl && got < 0 && errno == EINTR;
  return WriteAll(to, buffer, static_cast<size_t>(got));
}

// Bytes a TLS session has decrypted already are not seen by poll.
bool Buffered(const RelayEnd& end) { return end.ssl && SSL_pending(end.ssl) > 0; }

}  // namespace

void Relay(RelayEnd a, RelayEnd b) {
  for (;;) {
    bool aReady = Buffered(a);
    bool bReady = Buffered(b);
    // With decrypted bytes waiting on either side, poll could block although there is data to pass
    // on, so it is skipped.
    if (!aReady && !bReady) {
      pollfd fds[2] = {{a.fd, POLLIN, 0}, {b.fd, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Any event counts, hang-up and error too: the read in Pump then meets the end or the
      // failure and stops the relay.
      aReady = fds[0].revents != 0;
      bReady = fds[1].revents != 0;
    }
    if (aReady && !Pump(a, b)) return;
    if (bReady && !Pump(b, a)) return;
  }
}

bool ReadHead(int fd, std::string& head) {
  head.clear();
  char c;
  while (head.size() < kHeadLimit) {
    // Read byte by byte so that nothing past the empty line is taken; what follows stays in the
    // socket for the next reader.
    const ssize_t got = recv(fd, &c, 1, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    head.push_back(c);
    if (head.ends_with("\r\n\r\n")) return true;
  }
  return false;
}

bool SendText(int fd, const std::string& text) { return WriteAll(RelayEnd{fd}, text.data(), text.size()); }

RelayServer::RelayServer(std::function<void(int fd)> handler) : handler_(std::move(handler)) {}

RelayServer::~RelayServer() { Stop(); }

bool RelayServer::Start() {
  if (listenFd_ >= 0) return false;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still 0 at bind, and getsockname then fills in the one the system chose.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return false;
  }
  listenFd_ = fd;
  port_ = ntohs(address.sin_port);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

// The lock is released before the joins, since handlers need it in Close to finish. stopping_ and
// listenFd_ are never reset, so a second Stop does nothing and a stopped server cannot start
// again.
void RelayServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || listenFd_ < 0) return;
    stopping_ = true;
    shutdown(listenFd_, SHUT_RDWR);
    for (int fd : open_) shutdown(fd, SHUT_RDWR);
  }
  acceptThread_.join();
  // No new handler starts once the accept loop has ended.
  for (std::thread& handler : handlers_) handler.join();
  // Closed only after the accept thread has ended, so its descriptor number cannot be reused under
  // accept4.
  close(listenFd_);
}

// Checking and inserting under one lock leaves no gap: a socket is either in open_ when Stop goes
// through it, or closed here.
bool RelayServer::Track(int fd) {
  std::lock_guard lock(mutex_);
  if (stopping_) {
    close(fd);
    return false;
  }
  open_.insert(fd);
  return true;
}

// Erased and closed under one lock, so Stop cannot shut down a number that already belongs to
// another socket.
void RelayServer::Close(int fd) {
  std::lock_guard lock(mutex_);
  open_.erase(fd);
  close(fd);
}

int RelayServer::ConnectLoopback(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Tracked before connecting, so that Stop reaches it too; when Track refuses, it has closed the
  // socket itself.
  if (fd < 0 || !Track(fd)) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    Close(fd);
    return -1;
  }
  return fd;
}

void RelayServer::AcceptLoop() {
  // A TLS write to a peer that has hung up must fail, not end the test program with SIGPIPE (the
  // library writes to the socket without MSG_NOSIGNAL); the handler threads inherit this mask.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // shut down by Stop
    }
    if (!Track(fd)) return;
    std::lock_guard lock(mutex_);
    // Finished threads stay in the list until Stop joins them.
    handlers_.emplace_back([this, fd] {
      handler_(fd);
      Close(fd);
    });
  }
}

}  // namespace testsupport
