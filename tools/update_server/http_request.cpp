/*
 * Turns the text of a request head into an HttpRequest and answers questions about it.
 * ParseRequestHead splits the request line and then the headers, Header looks a name up among
 * them, and KeepAlive builds on Header. The target is stored as sent; DecodeTargetPath is a
 * separate step that takes the path out of it.
 */
#include "tools/update_server/http_request.h"

namespace updateserver {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    // Where char is signed, bytes above 127 are negative and fail the first test; where it is
    // unsigned, the second one catches them.
    if (c <= ' ' || c >= 127 || c == ':') return false;
  }
  return true;
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::optional<std::string> HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsIgnoreCase(key, name)) return value;
  }
  return std::nullopt;
}

bool HttpRequest::KeepAlive() const {
  const auto connection = Header("Connection");
  if (version == "HTTP/1.0") return connection && EqualsIgnoreCase(*connection, "keep-alive");
  return !connection || !EqualsIgnoreCase(*connection, "close");
}

// The request is cleared first, so nothing of an earlier one remains. On false it keeps what was
// read before the fault.
bool ParseRequestHead(std::string_view head, HttpRequest* request) {
  *request = HttpRequest();
  size_t lineEnd = head.find("\r\n");
  std::string_view line = head.substr(0, lineEnd);
  const size_t firstSpace = line.find(' ');
  const size_t lastSpace = line.rfind(' ');
  // Equal positions mean a single space. What lies between the first and the last space is the
  // target, so it may itself hold spaces.
  if (firstSpace == std::string_view::npos || lastSpace == firstSpace) return false;
  request->method = std::string(line.substr(0, firstSpace));
  request->target = std::string(line.substr(firstSpace + 1, lastSpace - firstSpace - 1));
  request->version = std::string(line.substr(lastSpace + 1));
  if (!IsToken(request->method) || request->target.empty() ||
      (request->version != "HTTP/1.1" && request->version != "HTTP/1.0")) {
    return false;
  }
  while (lineEnd != std::string_view::npos) {
    const size_t start = lineEnd + 2;
    // When the head ends in a line break, start equals its size; the line is then empty and
    // skipped, and the loop ends.
    lineEnd = head.find("\r\n", start);
    line = head.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    // The token test also refuses a blank before the colon and a name that begins with one, as in
    // a folded line.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return false;
    request->headers.emplace_back(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
  }
  return true;
}

std::optional<std::string> DecodeTargetPath(std::string_view target) {
  // Cut before decoding, so that an encoded "%3F" stays in the path as a question mark.
  target = target.substr(0, target.find_first_of("?#"));
  if (target.empty() || target.front() != '/') return std::nullopt;
  std::string path;
  path.reserve(target.size());
  for (size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    if (c == '%') {
      // Both digits must lie inside the target: "/%4" is refused, while "/%41" gives 4 * 16 + 1 =
      // 65, "A".
      const int high = i + 2 < target.size() ? HexValue(target[i + 1]) : -1;
      const int low = high >= 0 ? HexValue(target[i + 2]) : -1;
      if (low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    if (c == '\0') return std::nullopt;
    path.push_back(c);
  }
  return path;
}

}  // namespace updateserver
