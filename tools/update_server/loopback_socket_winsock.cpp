#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "tools/update_server/loopback_socket.h"

// Last, so that their macros never meet the names of our headers (winsock2.h includes windows.h).
#include <winsock2.h>
#include <ws2tcpip.h>

namespace updateserver {

// A datagram socket connected to itself: Wake sends it a byte, which leaves it readable for good, and
// Accept waits for it and the listener together.
struct LoopbackListener::Waker {
  SOCKET socket = INVALID_SOCKET;
};

namespace {

static_assert(static_cast<SocketHandle>(INVALID_SOCKET) == kNoSocket, "no socket is the same on both sides");

SOCKET AsSocket(SocketHandle socket) { return static_cast<SOCKET>(socket); }

// Winsock is started once and stays up until the process ends.
bool StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// A socket that programs started by the tests do not inherit (they would hold its port).
SOCKET NewSocket(int type = SOCK_STREAM, int protocol = IPPROTO_TCP) {
  if (!StartWinsock()) return INVALID_SOCKET;
  return WSASocketW(AF_INET, type, protocol, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Binds the socket to 127.0.0.1:port; the port bound, or 0 on failure.
uint16_t Bind(SOCKET socket, uint16_t port) {
  sockaddr_in address = LoopbackAddress(port);
  int length = sizeof address;
  if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

// A datagram socket that receives what it sends itself; INVALID_SOCKET on failure.
SOCKET SelfConnectedDatagramSocket() {
  const SOCKET socket = NewSocket(SOCK_DGRAM, IPPROTO_UDP);
  if (socket == INVALID_SOCKET) return INVALID_SOCKET;
  const uint16_t port = Bind(socket, 0);
  const sockaddr_in self = LoopbackAddress(port);
  if (port == 0 || connect(socket, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0) {
    closesocket(socket);
    return INVALID_SOCKET;
  }
  return socket;
}

// A connection as the server uses it: not inherited, Nagle off.
bool PrepareConnection(SOCKET socket) {
  const BOOL one = TRUE;
  return SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0) &&
         setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one) == 0;
}

}  // namespace

LoopbackListener::LoopbackListener() : waker_(std::make_unique<Waker>()) {}

LoopbackListener::~LoopbackListener() { Close(); }

bool LoopbackListener::Open(uint16_t port, int backlog) {
  if (socket_ != kNoSocket) return false;
  const SOCKET socket = NewSocket();
  if (socket == INVALID_SOCKET) return false;
  const uint16_t bound = Bind(socket, port);
  waker_->socket = SelfConnectedDatagramSocket();
  if (bound == 0 || listen(socket, backlog) != 0 || waker_->socket == INVALID_SOCKET) {
    closesocket(socket);
    Close();
    return false;
  }
  socket_ = static_cast<SocketHandle>(socket);
  port_ = bound;
  return true;
}

// select rather than an event of WSAEventSelect: under Wine that event now and then stayed unset for
// a connection that waited, which then was never taken.
SocketHandle LoopbackListener::Accept() {
  if (socket_ == kNoSocket) return kNoSocket;
  const SOCKET listener = AsSocket(socket_);
  for (;;) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(listener, &readable);
    FD_SET(waker_->socket, &readable);
    if (select(0, &readable, nullptr, nullptr, nullptr) == SOCKET_ERROR) return kNoSocket;
    if (FD_ISSET(waker_->socket, &readable)) return kNoSocket;
    if (!FD_ISSET(listener, &readable)) continue;
    const SOCKET connection = accept(listener, nullptr, nullptr);
    if (connection == INVALID_SOCKET) {
      if (WSAGetLastError() == WSAECONNRESET) continue;  // the peer gave up before it was taken
      return kNoSocket;
    }
    if (PrepareConnection(connection)) return static_cast<SocketHandle>(connection);
    closesocket(connection);
  }
}

void LoopbackListener::Wake() {
  const char wake = 'q';
  if (waker_->socket != INVALID_SOCKET) send(waker_->socket, &wake, 1, 0);
}

void LoopbackListener::Close() {
  if (socket_ != kNoSocket) closesocket(AsSocket(socket_));
  if (waker_->socket != INVALID_SOCKET) closesocket(waker_->socket);
  socket_ = kNoSocket;
  port_ = 0;
  waker_->socket = INVALID_SOCKET;
}

SocketHandle BindLoopbackPort(uint16_t* port) {
  const SOCKET socket = NewSocket();
  if (socket == INVALID_SOCKET) return kNoSocket;
  const uint16_t bound = Bind(socket, 0);
  if (bound == 0) {
    closesocket(socket);
    return kNoSocket;
  }
  *port = bound;
  return static_cast<SocketHandle>(socket);
}

long ReceiveSome(SocketHandle socket, char* data, size_t size) {
  const int got = recv(AsSocket(socket), data, static_cast<int>(std::min<size_t>(size, INT_MAX)), 0);
  return got == SOCKET_ERROR ? -1 : got;
}

bool SendAll(SocketHandle socket, const char* data, size_t size) {
  while (size > 0) {
    const int sent = send(AsSocket(socket), data, static_cast<int>(std::min<size_t>(size, INT_MAX)), 0);
    if (sent == SOCKET_ERROR || sent == 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// A shutdown alone does not end a receive that another thread waits in (not under Wine, at least);
// cancelling the socket's pending calls does.
void ShutdownSocket(SocketHandle socket) {
  shutdown(AsSocket(socket), SD_BOTH);
  CancelIoEx(reinterpret_cast<HANDLE>(AsSocket(socket)), nullptr);
}

void CloseSocket(SocketHandle socket) { closesocket(AsSocket(socket)); }

// Windows has no broken-pipe signal: a send to a closed peer fails as a result.
void BlockBrokenPipeSignal() {}

int OpenRegularFile(const std::filesystem::path& file, uint64_t* size) {
  const int fd = _wopen(file.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  struct _stat64 info {};
  if (fd < 0 || _fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    if (fd >= 0) _close(fd);
    return -1;
  }
  *size = static_cast<uint64_t>(info.st_size);
  return fd;
}

bool SendFileRange(SocketHandle socket, int file, uint64_t offset, uint64_t length) {
  if (_lseeki64(file, static_cast<__int64>(offset), SEEK_SET) < 0) return false;
  char buffer[64 * 1024];
  while (length > 0) {
    const int got = _read(file, buffer, static_cast<unsigned>(std::min<uint64_t>(length, sizeof buffer)));
    if (got <= 0) return false;  // the file shrank under us
    if (!SendAll(socket, buffer, static_cast<size_t>(got))) return false;
    length -= static_cast<uint64_t>(got);
  }
  return true;
}

void CloseFile(int file) { _close(file); }

}  // namespace updateserver
