/*
 * Serve runs as the callback of server_ on an accepted descriptor: it completes the handshake,
 * connects to the backend port and relays between the two ends. A failed step skips the later ones
 * but still frees the session.
 */
#include "tests/support/tls_front.h"

namespace testsupport {

TlsFront::TlsFront(const std::filesystem::path& certificate, const std::filesystem::path& key, uint16_t backendPort)
    : context_(SSL_CTX_new(TLS_server_method())), backendPort_(backendPort), server_([this](int fd) { Serve(fd); }) {
  if (context_ && (SSL_CTX_use_certificate_chain_file(context_.get(), certificate.c_str()) != 1 ||
                   SSL_CTX_use_PrivateKey_file(context_.get(), key.c_str(), SSL_FILETYPE_PEM) != 1)) {
    // An empty context_ makes Start return false.
    context_.reset();
  }
}

bool TlsFront::Start() { return context_ && server_.Start(); }

void TlsFront::Serve(int fd) {
  SSL* ssl = SSL_new(context_.get());
  if (!ssl) return;
  if (SSL_set_fd(ssl, fd) == 1 && SSL_accept(ssl) == 1) {
    if (const int backend = server_.ConnectLoopback(backendPort_); backend >= 0) {
      Relay(RelayEnd{fd, ssl}, RelayEnd{backend});
      server_.Close(backend);
    }
    SSL_shutdown(ssl);
  }
  // SSL_free does not close a descriptor set through SSL_set_fd.
  SSL_free(ssl);
}

}  // namespace testsupport
