#pragma once
// What every request of the upgrader, the manifest's and the downloads', does alike over libcurl.
#include <curl/curl.h>

namespace platform {

// http and https only, no signals. Proxies are the environment's (http_proxy, https_proxy,
// all_proxy, no_proxy), and a proxy's own answer to a tunnel request (CONNECT) never reaches the
// header or body callbacks: only the server's answer counts. TLS peers are checked against the
// system's store, in which OpenSSL's variables SSL_CERT_FILE and SSL_CERT_DIR apply as they do for
// the signer check.
void SetTransportOptions(CURL* easy);

}  // namespace platform
