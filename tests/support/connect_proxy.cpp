/*
 * Answers one proxy request for a connection that server_ hands to Serve. The checks run in order:
 * method, forced refusal, route, upstream connection; the first that fails sends a short error
 * reply and ends the call. Otherwise the client is sent a 200 and both sockets go to Relay.
 */
#include "tests/support/connect_proxy.h"

namespace testsupport {
namespace {

// "HTTP/1.1 <status> Refused" with a body that is no answer of any server.
std::string Refusal(int status, const std::string& why) {
  const std::string body = "proxy: " + why + "\n";
  return "HTTP/1.1 " + std::to_string(status) + " Refused\r\nContent-Type: text/plain\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

ConnectProxy::ConnectProxy(std::map<std::string, uint16_t> routes)
    : routes_(std::move(routes)), server_([this](int fd) { Serve(fd); }) {}

std::string ConnectProxy::Url() const { return "http://127.0.0.1:" + std::to_string(server_.Port()); }

void ConnectProxy::Serve(int fd) {
  std::string head;
  if (!ReadHead(fd, head)) return;
  // "CONNECT name:port HTTP/1.1"
  const size_t end = head.find(' ', 8);
  if (!head.starts_with("CONNECT ") || end == std::string::npos) {
    SendText(fd, Refusal(405, "only CONNECT"));
    return;
  }
  if (const int status = refusal_.load()) {
    SendText(fd, Refusal(status, "refused"));
    return;
  }
  // "CONNECT " is 8 characters, so for "CONNECT a.test:443 HTTP/1.1" end is 18 and the key is
  // "a.test:443".
  const auto route = routes_.find(head.substr(8, end - 8));
  if (route == routes_.end()) {
    SendText(fd, Refusal(502, "no route"));
    return;
  }
  const int upstream = server_.ConnectLoopback(route->second);
  if (upstream < 0) {
    SendText(fd, Refusal(502, "no connection"));
    return;
  }
  // Counted before the 200 goes out, so a client that has seen the reply finds its tunnel in the
  // count.
  ++tunnels_;
  if (SendText(fd, "HTTP/1.1 200 Connection established\r\nProxy-Agent: vesk-test-proxy\r\n\r\n")) {
    Relay(RelayEnd{fd}, RelayEnd{upstream});
  }
  server_.Close(upstream);
}

}  // namespace testsupport
