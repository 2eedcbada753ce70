#pragma once
// The update server as "https://updates.vesk.test", reachable only through a tunnelling proxy on
// loopback (the name resolves nowhere else), with TLS in front of it under a certificate of a
// test root. While the world lives, https_proxy names the proxy and SSL_CERT_FILE a bundle with
// that root; no_proxy is cleared. Everything is put back when it ends.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/connect_proxy.h"
#include "tests/support/signing_fixtures.h"
#include "tests/support/tls_front.h"
#include "tools/update_server/update_server.h"

namespace testsupport {

class ProxiedTlsWorld {
 public:
  ProxiedTlsWorld();
  ~ProxiedTlsWorld();
  ProxiedTlsWorld(const ProxiedTlsWorld&) = delete;
  ProxiedTlsWorld& operator=(const ProxiedTlsWorld&) = delete;

  // Whether every part started.
  bool ready() const { return ready_; }
  // "https://updates.vesk.test" followed by path.
  static std::string Url(std::string_view path);

  ConnectProxy& proxy() { return *proxy_; }
  updateserver::UpdateServer server;

 private:
  TemporaryFolder folder_{"vesk-tls"};
  TestCertificate root_, leaf_;
  std::unique_ptr<TlsFront> front_;
  std::unique_ptr<ConnectProxy> proxy_;
  std::map<std::string, std::optional<std::string>> saved_;  // environment before
  bool ready_ = false;
};

}  // namespace testsupport
