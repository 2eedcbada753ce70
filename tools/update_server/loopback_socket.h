#pragma once
// The socket and file calls of the update server, and the loopback sockets that tests of HTTP
// clients need beside it (a listener nobody answers, a port that refuses), on the host's own calls:
// POSIX sockets on Linux (loopback_socket_posix.cpp), Winsock on Windows
// (loopback_socket_winsock.cpp). Test equipment: failures are results, nothing throws.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace updateserver {

// A socket of the system (a file descriptor, or a Winsock SOCKET); kNoSocket for none.
using SocketHandle = intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// A TCP listener on 127.0.0.1. Until Accept takes them, the system completes connections on its
// own, so a listener that is never asked to accept stands for a server that never answers.
class LoopbackListener {
 public:
  LoopbackListener();
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  // port 0 lets the system choose. False when already open or the port cannot be bound.
  bool Open(uint16_t port, int backlog);
  // The bound port; 0 while not open.
  uint16_t Port() const { return port_; }
  // Waits for the next connection: its socket (blocking, Nagle off), or kNoSocket once Wake was
  // called or on failure.
  SocketHandle Accept();
  // Makes the waiting and every later Accept return kNoSocket; any thread.
  void Wake();
  void Close();

 private:
  struct Waker;  // what ends a wait in Accept, per platform
  SocketHandle socket_ = kNoSocket;
  uint16_t port_ = 0;
  std::unique_ptr<Waker> waker_;
};

// A socket bound to a port of 127.0.0.1 that does not listen: connections to it are refused while
// it is held, and no other program can take the port. kNoSocket on failure; *port is set otherwise.
SocketHandle BindLoopbackPort(uint16_t* port);

// Received bytes (> 0), 0 when the peer closed, < 0 on failure.
long ReceiveSome(SocketHandle socket, char* data, size_t size);
// Sends all bytes; false when the peer is gone. A closed peer never raises a signal.
bool SendAll(SocketHandle socket, const char* data, size_t size);
// Ends both directions, also for another thread waiting on the socket, which then sees the end.
void ShutdownSocket(SocketHandle socket);
void CloseSocket(SocketHandle socket);
// Called by every thread that serves connections before it sends (POSIX: a peer that hangs up
// while a file is sent raises SIGPIPE, which this thread then blocks; Windows has no such signal).
void BlockBrokenPipeSignal();

// A regular file opened for reading: its descriptor, or -1 when it is missing or not a regular
// file; *size is set otherwise.
int OpenRegularFile(const std::filesystem::path& file, uint64_t* size);
// Sends length bytes of the file from offset; false when the peer is gone or the file is shorter.
bool SendFileRange(SocketHandle socket, int file, uint64_t offset, uint64_t length);
void CloseFile(int file);

}  // namespace updateserver
