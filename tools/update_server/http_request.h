#pragma once
// One parsed HTTP/1.x request head, as the server reads it and as tests find it in the request log.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace updateserver {

struct HttpRequest {
  std::string method;
  std::string target;   // as sent, query included
  std::string version;  // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> headers;  // names as sent, values trimmed

  // The first header of that name (any letter case), or nullopt.
  std::optional<std::string> Header(std::string_view name) const;
  // Whether the connection stays open after the answer (HTTP/1.1 unless "close", 1.0 only with "keep-alive").
  bool KeepAlive() const;
};

// Parses the request line and header lines (the text before the blank line). False when malformed.
bool ParseRequestHead(std::string_view head, HttpRequest* request);

// The target's path without query or fragment, percent-decoded; nullopt when it is not an absolute
// path or decodes to a NUL byte.
std::optional<std::string> DecodeTargetPath(std::string_view target);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace updateserver
