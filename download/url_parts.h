#pragma once
// Splitting an address into the parts an HTTP request is made from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace httpsession {

// Decode %xx escape sequences while splitting.
inline constexpr uint32_t ICU_DECODE = 0x10000000;
// Each part holds at most this many code units, terminator included.
inline constexpr size_t kUrlPartUnits = 512;

struct UrlParts {
  std::u16string scheme;
  std::u16string hostName;
  std::u16string userName;
  std::u16string password;
  std::u16string urlPath;
  std::u16string extraInfo;  // query and fragment, with the leading "?" or "#"
  uint16_t port = 0;         // the scheme's default when the address gives none
};

// Splits an "http" or "https" address. False for other schemes, a missing host, a bad port or a
// part longer than kUrlPartUnits - 1 units.
bool CrackUrl(std::u16string_view url, uint32_t flags, UrlParts* parts);

// url with parameter added to its query: after "?" when it has none, after "&" when it has one
// (nothing more when the query is empty or already ends with "&"), and in front of a fragment,
// which never goes out with a request.
std::u16string AddQueryParameter(std::u16string_view url, std::u16string_view parameter);

}  // namespace httpsession
