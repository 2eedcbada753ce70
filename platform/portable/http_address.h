#pragma once
// What every platform's HTTP code reads and writes the same way: the session's time-outs, the
// request target made from an object name, a redirect's Location resolved against the address that
// it answered, and the length an answer declares.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A session's time-outs in milliseconds (SetTimeouts of platform/http_session.h), WinHTTP's own
// until they are set.
struct HttpTimeouts {
  int resolve = 0;
  int connect = 60000;
  int send = 30000;
  int receive = 30000;
};

// A Content-Length value that states a length: digits only, spaces around them allowed; nothing for
// any other text or one beyond 64 bits.
std::optional<uint64_t> ParseDeclaredLength(std::u16string_view text);

// The object name as it goes on the request line: "/" in front when it has none (an empty name is
// "/"), bytes that may not stand raw there (controls, space, non-ASCII as UTF-8, and
// "\"<>\\^`{|}") as %XX escapes; existing escapes stay as they are.
std::string RequestTarget(std::u16string_view objectName);

// reference resolved against the absolute address base as RFC 3986 (section 5.2) resolves it: a
// reference with a scheme stands for itself, "//host/..." keeps the base's scheme, "/path" its
// authority, and any other path is merged with the base's; "." and ".." segments are removed.
std::u16string ResolveReference(std::u16string_view base, std::u16string_view reference);

}  // namespace platform
