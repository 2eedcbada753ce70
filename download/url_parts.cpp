/*
 * Cuts an address into its request parts and adds parameters to a query. CrackUrl works from left
 * to right: scheme, then the authority up to the first "/", "?" or "#", then path and extra info.
 * Escapes are decoded only after every cut is made, so a decoded "/", "?" or "@" cannot move a
 * boundary. A false result can leave the parts partly filled.
 */
#include "download/url_parts.h"

#include <algorithm>
#include <charconv>

#include "platform/strings.h"

namespace httpsession {
namespace {

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Escapes decode to bytes, and the bytes are read as UTF-8, as browsers do.
std::u16string Decode(std::u16string_view text) {
  std::string bytes;
  const std::string utf8 = platform::Utf16ToUtf8(text);
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Both hex digits must be there: "%41" becomes "A", while "%4" at the end or "%zz" is copied
    // through unchanged.
    const int high = utf8[i] == '%' && i + 2 < utf8.size() ? HexValue(static_cast<unsigned char>(utf8[i + 1])) : -1;
    const int low = high >= 0 ? HexValue(static_cast<unsigned char>(utf8[i + 2])) : -1;
    if (low >= 0) {
      bytes.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      bytes.push_back(utf8[i]);
    }
  }
  return platform::Utf8ToUtf16(bytes);
}

// Strictly less, to leave room for the terminator: 511 units pass, 512 do not.
bool Fits(const std::u16string& part) { return part.size() < kUrlPartUnits; }

}  // namespace

bool CrackUrl(std::u16string_view url, uint32_t flags, UrlParts* parts) {
  *parts = UrlParts();
  const size_t schemeEnd = url.find(u"://");
  if (schemeEnd == std::u16string_view::npos) return false;
  parts->scheme = std::u16string(url.substr(0, schemeEnd));
  if (platform::EqualsIgnoreCaseAscii(parts->scheme, u"http")) {
    parts->port = 80;
  } else if (platform::EqualsIgnoreCaseAscii(parts->scheme, u"https")) {
    parts->port = 443;
  } else {
    return false;
  }

  const std::u16string_view rest = url.substr(schemeEnd + 3);
  const size_t authorityEnd = rest.find_first_of(u"/?#");
  std::u16string_view authority = rest.substr(0, authorityEnd);
  const std::u16string_view tail = authorityEnd == std::u16string_view::npos ? u"" : rest.substr(authorityEnd);

  // The last "@" ends the user info and the first ":" splits it, so "a@b:c:d@host" gives user
  // "a@b", password "c:d" and host "host".
  if (const size_t at = authority.rfind(u'@'); at != std::u16string_view::npos) {
    const std::u16string_view user = authority.substr(0, at);
    const size_t colon = user.find(u':');
    parts->userName = std::u16string(user.substr(0, colon));
    if (colon != std::u16string_view::npos) parts->password = std::u16string(user.substr(colon + 1));
    authority = authority.substr(at + 1);
  }

  std::u16string_view portText;
  // The brackets are handled first because the address inside has colons of its own: "[::1]:8080"
  // gives host "::1" and port text "8080".
  if (!authority.empty() && authority.front() == u'[') {  // IPv6 literal
    const size_t close = authority.find(u']');
    if (close == std::u16string_view::npos) return false;
    parts->hostName = std::u16string(authority.substr(1, close - 1));
    const std::u16string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != u':') return false;
    if (!after.empty()) portText = after.substr(1);
  } else {
    const size_t colon = authority.rfind(u':');
    parts->hostName = std::u16string(authority.substr(0, colon));
    if (colon != std::u16string_view::npos) portText = authority.substr(colon + 1);
  }
  if (parts->hostName.empty()) return false;
  // An empty port, as in "host:", keeps the scheme's default.
  if (!portText.empty()) {
    const std::string digits = platform::Utf16ToUtf8(portText);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is not a digit, so the end check is what turns
    // down "80x".
    if (error != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 65535) return false;
    parts->port = static_cast<uint16_t>(value);
  }

  const size_t extraStart = tail.find_first_of(u"?#");
  parts->urlPath = std::u16string(tail.substr(0, extraStart));
  if (extraStart != std::u16string_view::npos) parts->extraInfo = std::u16string(tail.substr(extraStart));

  if (flags & ICU_DECODE) {
    for (std::u16string* part : {&parts->userName, &parts->password, &parts->urlPath, &parts->extraInfo}) {
      *part = Decode(*part);
    }
  }
  // Measured after decoding, so an escaped part counts with its decoded length.
  for (const std::u16string* part : {&parts->scheme, &parts->hostName, &parts->userName, &parts->password,
                                     &parts->urlPath, &parts->extraInfo}) {
    if (!Fits(*part)) return false;
  }
  return true;
}

std::u16string AddQueryParameter(std::u16string_view url, std::u16string_view parameter) {
  // Without a "#" this is the whole length, and the fragment appended at the end is then empty.
  const size_t fragment = std::min(url.find(u'#'), url.size());
  const std::u16string_view beforeFragment = url.substr(0, fragment);
  std::u16string joined(beforeFragment);
  if (beforeFragment.find(u'?') == std::u16string_view::npos) {
    joined += u'?';
  } else if (joined.back() != u'?' && joined.back() != u'&') {
    joined += u'&';
  }
  joined += parameter;
  joined += url.substr(fragment);
  return joined;
}

}  // namespace httpsession
