#pragma once
// A small HTTP proxy on 127.0.0.1 that only tunnels (CONNECT), as https goes through a proxy: it
// answers "200 Connection established" and then passes bytes both ways. It reaches only the
// destinations it is given, each a name and port as the request names it, mapped to a loopback
// port; any other is answered with 502. It counts the tunnels it made, so that a test can prove
// its request went through it.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "tests/support/relay_server.h"

namespace testsupport {

class ConnectProxy {
 public:
  // routes: "name:port" as the CONNECT request names it -> port on 127.0.0.1.
  explicit ConnectProxy(std::map<std::string, uint16_t> routes);

  bool Start() { return server_.Start(); }
  void Stop() { server_.Stop(); }
  // "http://127.0.0.1:PORT", the value for https_proxy.
  std::string Url() const;
  // Tunnels opened so far.
  int TunnelCount() const { return tunnels_.load(); }
  // From now on every CONNECT is answered with this status and a short body, and no tunnel is
  // made; 0 tunnels again.
  void RefuseWith(int status) { refusal_ = status; }

 private:
  void Serve(int fd);

  const std::map<std::string, uint16_t> routes_;
  std::atomic<int> tunnels_{0};
  std::atomic<int> refusal_{0};
  RelayServer server_;  // last: its threads end before the members above go
};

}  // namespace testsupport
