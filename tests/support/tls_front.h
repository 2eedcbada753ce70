#pragma once
// Puts TLS in front of a plain HTTP server on loopback (the update server): it listens on
// 127.0.0.1, completes the handshake with the certificate and key it is given, and passes the
// plain bytes on to the server's port and back.
#include <openssl/ssl.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "tests/support/relay_server.h"

namespace testsupport {

class TlsFront {
 public:
  // certificate and key: PEM files; the certificate file may hold the chain after it.
  TlsFront(const std::filesystem::path& certificate, const std::filesystem::path& key, uint16_t backendPort);

  // False when the certificate or key cannot be used, or the listener cannot start.
  bool Start();
  void Stop() { server_.Stop(); }
  uint16_t Port() const { return server_.Port(); }

 private:
  struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
  };
  void Serve(int fd);

  std::unique_ptr<SSL_CTX, ContextFree> context_;
  const uint16_t backendPort_;
  RelayServer server_;  // last: its threads end before the context goes
};

}  // namespace testsupport
