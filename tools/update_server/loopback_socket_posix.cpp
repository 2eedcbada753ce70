/*
 * Implements the socket and file calls with POSIX sockets and Linux's sendfile. A listener pairs
 * its socket with a pipe: Accept polls both, and Wake writes the byte that ends the wait. Open
 * creates the two together and Close drops them together. Accept works on these descriptors
 * without a lock, so it must have returned before Close runs: Wake first, wait for the accepting
 * thread, then Close.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tools/update_server/loopback_socket.h"

namespace updateserver {

// A pipe whose written byte ends every poll in Accept.
struct LoopbackListener::Waker {
  // The read end, then the write end; -1 while the listener is not open.
  int pipe[2] = {-1, -1};
};

namespace {

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Binds a new socket to 127.0.0.1:port; the port bound, or 0 on failure (the socket is closed).
uint16_t Bind(int fd, uint16_t port) {
  sockaddr_in address = LoopbackAddress(port);
  socklen_t length = sizeof address;
  // getsockname overwrites the address with the real one, which is how the system's choice for
  // port 0 becomes known.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The descriptor is still open here; both callers close it when they get 0.
    return 0;
  }
  return ntohs(address.sin_port);
}

}  // namespace

LoopbackListener::LoopbackListener() : waker_(std::make_unique<Waker>()) {}

LoopbackListener::~LoopbackListener() { Close(); }

bool LoopbackListener::Open(uint16_t port, int backlog) {
  if (socket_ != kNoSocket) return false;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int one = 1;
  // Lets a restarted server take its fixed port again while old connections linger in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  const uint16_t bound = Bind(fd, port);
  // The pipe comes last, so whichever step fails, only the socket is left to close. The members
  // are set after all steps succeeded.
  if (bound == 0 || listen(fd, backlog) != 0 || pipe2(waker_->pipe, O_CLOEXEC) != 0) {
    close(fd);
    return false;
  }
  socket_ = fd;
  port_ = bound;
  return true;
}

SocketHandle LoopbackListener::Accept() {
  if (socket_ == kNoSocket) return kNoSocket;
  const int listener = static_cast<int>(socket_);
  for (;;) {
    pollfd fds[2] = {{listener, POLLIN, 0}, {waker_->pipe[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return kNoSocket;
    }
    // Tested before the listener, so a wake wins over a waiting connection. The byte is never
    // read, which keeps the pipe readable for later calls too.
    if (fds[1].revents != 0) return kNoSocket;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;  // the peer gave up before it was taken
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
  }
}

void LoopbackListener::Wake() {
  const char wake = 'q';
  // While the listener is not open the write end is -1 and nothing is written, so a wake before
  // Open is not remembered.
  while (waker_->pipe[1] >= 0 && write(waker_->pipe[1], &wake, 1) < 0 && errno == EINTR) {
  }
}

void LoopbackListener::Close() {
  // Makes a second call harmless, as when the destructor follows an explicit Close.
  if (socket_ == kNoSocket) return;
  close(static_cast<int>(socket_));
  close(waker_->pipe[0]);
  close(waker_->pipe[1]);
  socket_ = kNoSocket;
  port_ = 0;
  waker_->pipe[0] = waker_->pipe[1] = -1;
}

SocketHandle BindLoopbackPort(uint16_t* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kNoSocket;
  const uint16_t bound = Bind(fd, 0);
  if (bound == 0) {
    close(fd);
    return kNoSocket;
  }
  *port = bound;
  // The caller owns the socket and gives the port back with CloseSocket.
  return fd;
}

long ReceiveSome(SocketHandle socket, char* data, size_t size) {
  for (;;) {
    const ssize_t got = recv(static_cast<int>(socket), data, size, 0);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

bool SendAll(SocketHandle socket, const char* data, size_t size) {
  while (size > 0) {
    // send may take fewer bytes than offered, so the loop goes on with the rest.
    const ssize_t sent = send(static_cast<int>(socket), data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

void ShutdownSocket(SocketHandle socket) { shutdown(static_cast<int>(socket), SHUT_RDWR); }

void CloseSocket(SocketHandle socket) { close(static_cast<int>(socket)); }

// sendfile has no counterpart to MSG_NOSIGNAL, so the signal is blocked instead, and only for the
// calling thread.
void BlockBrokenPipeSignal() {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}

int OpenRegularFile(const std::filesystem::path& file, uint64_t* size) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  // A directory can be opened for reading too, so the type is checked on the open descriptor.
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) close(fd);
    return -1;
  }
  *size = static_cast<uint64_t>(info.st_size);
  return fd;
}

// Streams the part straight from the page cache.
bool SendFileRange(SocketHandle socket, int file, uint64_t offset, uint64_t length) {
  off_t position = static_cast<off_t>(offset);
  while (length > 0) {
    // One call moves at most 1 GiB, below sendfile's own limit of about 2 GiB; a range of 2.5 GiB
    // takes at least three calls.
    const size_t chunk = length < (1u << 30) ? static_cast<size_t>(length) : (1u << 30);
    // sendfile advances position itself and leaves the descriptor's own offset alone, so only
    // length is counted down here.
    const ssize_t sent = sendfile(static_cast<int>(socket), file, &position, chunk);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;  // peer gone, or the file shrank under us
    length -= static_cast<uint64_t>(sent);
  }
  return true;
}

void CloseFile(int file) { close(file); }

}  // namespace updateserver
