/*
 * Issues a test root and a server certificate, then starts the server, the TLS front and the proxy
 * in that order, as each needs the port of the one before. The environment is changed only once
 * all three run, so a failed start leaves it untouched and ready_ false.
 */
#include "tests/support/proxied_tls_world.h"

#include <stdlib.h>

namespace testsupport {
namespace {

constexpr char kHost[] = "updates.vesk.test";
const char* const kVariables[] = {"https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY", "SSL_CERT_FILE", "SSL_CERT_DIR"};

}  // namespace

ProxiedTlsWorld::ProxiedTlsWorld() {
  CertificateRequest authority{{{"CN", "Vesk Test TLS Root"}}, true, ""};
  root_ = IssueCertificate(folder_.path(), "root", authority, nullptr);
  CertificateRequest serverName{{{"CN", kHost}}, false, "serverAuth"};
  serverName.subjectAltName = std::string("DNS:") + kHost;
  leaf_ = IssueCertificate(folder_.path(), "server", serverName, &root_);
  const std::filesystem::path bundle = folder_.path() / "roots.pem";
  WriteBundle(bundle, {&root_});

  if (!server.Start()) return;
  front_ = std::make_unique<TlsFront>(leaf_.certificatePath, leaf_.keyPath, server.Port());
  if (!front_->Start()) return;
  // The proxy maps the host name with port 443 to the front's loopback port, so the name is never
  // looked up.
  proxy_ = std::make_unique<ConnectProxy>(std::map<std::string, uint16_t>{{std::string(kHost) + ":443", front_->Port()}});
  if (!proxy_->Start()) return;

  // Set while only this thread asks for the environment.
  for (const char* name : kVariables) {
    const char* value = getenv(name);
    // nullopt marks a variable that was unset, which the destructor removes again instead of
    // leaving it empty.
    saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    unsetenv(name);
  }
  setenv("https_proxy", proxy_->Url().c_str(), 1);
  setenv("SSL_CERT_FILE", bundle.c_str(), 1);
  ready_ = true;
}

// After a failed start the later pointers are null and saved_ is empty.
ProxiedTlsWorld::~ProxiedTlsWorld() {
  if (proxy_) proxy_->Stop();
  if (front_) front_->Stop();
  server.Stop();
  for (const auto& [name, value] : saved_) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
}

std::string ProxiedTlsWorld::Url(std::string_view path) { return "https://" + std::string(kHost) + std::string(path); }

}  // namespace testsupport
