/*
 * Builds the Range header for a resumed download and turns the header texts of an answer into
 * numbers, from which the download task decides whether a body continues its stored bytes.
 */
#include "download/http_session.h"

#include "platform/strings.h"

namespace httpsession {

int AddRangeHeader(platform::HINTERNET request, uint64_t first, uint64_t last) {
  if (first == 0) return 1;
  std::string range = "Range: bytes=" + std::to_string(first) + "-";
  if (first < last) range += std::to_string(last);
  else if (last != 0) return 0;
  return platform::AddHeaders(request, platform::Utf8ToUtf16(range).c_str());
}

uint32_t GetStatusCode(platform::HINTERNET request) {
  std::u16string text;
  if (!platform::QueryHeaderText(request, platform::kWinHttpQueryStatusCode, &text)) return 0;
  uint32_t status = 0;
  // Each digit shifts the earlier ones up: "206" grows as 2, 20, 206.
  for (char16_t c : text) status = status * 10 + static_cast<uint32_t>(c - u'0');
  return status;
}

std::optional<uint64_t> ParseContentLength(std::u16string_view text, std::string* failure) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  uint64_t value = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits) {
    const uint64_t digit = text[i] - u'0';
    // Tested before multiplying, as unsigned overflow would wrap silently: after
    // 1844674407370955161 a digit 5 still fits and gives UINT64_MAX, a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) {
      if (failure) *failure = "stoull argument out of range";
      return std::nullopt;
    }
    value = value * 10 + digit;
  }
  // Digits are counted because the value alone cannot tell "0", a valid length, from a text
  // without digits.
  if (digits == 0) {
    if (failure) *failure = "invalid stoull argument";
    return std::nullopt;
  }
  return value;
}

std::optional<uint64_t> GetContentLength(platform::HINTERNET request, std::string* failure) {
  std::u16string text;
  if (!platform::QueryHeaderText(request, platform::kWinHttpQueryContentLength, &text)) return 0;
  return ParseContentLength(text, failure);
}

}  // namespace httpsession
