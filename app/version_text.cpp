/*
 * Turns the version record of a file or of the running program into dotted text, and orders two
 * such texts. Both GetProductVersion overloads go through Format, which gives the empty text when
 * there is no record; IsVersionOlder answers false for an empty text on either side.
 */
#include "app/version_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "platform/strings.h"
#include "platform/version_info.h"

namespace {

std::u16string Format(const std::optional<platform::FixedVersion>& version) {
  if (!version) return {};
  const uint32_t ms = version->productMs, ls = version->productLs;
  std::string text;
  for (uint32_t part : {ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF}) {
    if (!text.empty()) text += '.';
    text += std::to_string(part);
  }
  return platform::Utf8ToUtf16(text);
}

// The leading decimal integer with an optional sign; 0 when the text starts otherwise. Beyond the
// range of int the value stays at its limit, as the C runtime's conversion does.
int IntegerValue(std::u16string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Capping at one above INT_MAX on every digit keeps the product from overflowing, yet lets
    // "-2147483648" reach INT_MIN.
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{INT_MAX} + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

std::u16string GetProductVersion(std::u16string_view path) {
  return Format(platform::ReadExecutableVersion(path));
}

std::u16string GetProductVersion() { return Format(platform::RunningProgramVersion()); }

bool IsVersionOlder(std::u16string_view a, std::u16string_view b) {
  if (a.empty() || b.empty() || platform::EqualsIgnoreCaseAscii(a, b)) return false;
  for (;;) {
    const size_t dotA = a.find(u'.');
    const size_t dotB = b.find(u'.');
    // Each round drops one part from both texts until one has no dot left. "1.2" against "1.2.5"
    // ends at "2" and "2.5", both read as 2, so neither is older.
    if (dotA == std::u16string_view::npos || dotB == std::u16string_view::npos) {
      return IntegerValue(a) < IntegerValue(b);
    }
    const int headA = IntegerValue(a.substr(0, dotA));
    const int headB = IntegerValue(b.substr(0, dotB));
    if (headB > headA) return true;
    if (headA != headB) return false;
    a.remove_prefix(dotA + 1);
    b.remove_prefix(dotB + 1);
  }
}
