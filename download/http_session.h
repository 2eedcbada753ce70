#pragma once
// The download requests' own rules over the platform's HTTP session: their fixed headers, the
// range header, and the status and length read from an answer. Results: 1 success, 0 failure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http_session.h"

namespace httpsession {

// The fixed request headers of every download request.
inline constexpr char16_t kFixedRequestHeaders[] = u"Accept: */*\r\nConnection: Keep-Alive\r\n";

// first 0: nothing to add, 1. first < last: "Range: bytes=first-last". Otherwise last 0:
// "Range: bytes=first-" (to the end); any other last: 0 without adding.
int AddRangeHeader(platform::HINTERNET request, uint64_t first, uint64_t last);
// The status code, 0 when there is none.
uint32_t GetStatusCode(platform::HINTERNET request);
// The Content-Length: 0 when missing; nullopt when malformed, failure then holds "invalid stoull
// argument" (no digits) or "stoull argument out of range" (beyond 64 bits).
std::optional<uint64_t> GetContentLength(platform::HINTERNET request, std::string* failure = nullptr);

// A Content-Length text read as an unsigned decimal: white space skipped, digits up to the first
// other character. nullopt with the failure text as for GetContentLength.
std::optional<uint64_t> ParseContentLength(std::u16string_view text, std::string* failure = nullptr);

}  // namespace httpsession
