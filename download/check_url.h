#pragma once
// The check that a download address answers with a file rather than a web page.
#include <cstdint>
#include <string_view>

namespace httpsession {

// Redirects (302) followed before an address counts as failing.
inline constexpr int kMaxRedirects = 10;

// GET of url with all four time-outs set to timeoutMs. 1 when the answer is 200 or 206 and its first
// block (up to 2048 bytes) is not an HTML page; total (when given) then holds the Content-Length, 0
// when missing. A 302 is followed, at most kMaxRedirects times in a row. Any other status is stored
// in status (when given) and gives 0; every other failure leaves status as it was.
int CheckUrl(std::u16string_view url, uint64_t* total, uint32_t* status, int timeoutMs);

}  // namespace httpsession
