/*
 * Resolves a Range header against a body size in two stages. The text is taken apart first, and
 * whatever is malformed gives kIgnore; only then are the numbers held against the size. The range
 * is written only together with kSatisfiable.
 */
#include "tools/update_server/byte_range.h"

#include <charconv>
#include <optional>

namespace updateserver {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// For an unsigned type from_chars takes no sign and reports overflow, and the end test refuses
// trailing text such as "12x".
std::optional<uint64_t> ParseNumber(std::string_view s) {
  if (s.empty()) return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

bool StartsWithBytesUnit(std::string_view s) {
  constexpr std::string_view kUnit = "bytes=";
  if (s.size() < kUnit.size()) return false;
  for (size_t i = 0; i < kUnit.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kUnit[i]) return false;
  }
  return true;
}

}  // namespace

RangeResult ParseRange(std::string_view header, uint64_t size, ByteRange* range) {
  header = Trim(header);
  if (!StartsWithBytesUnit(header)) return RangeResult::kIgnore;
  const std::string_view spec = Trim(header.substr(6));
  if (spec.find(',') != std::string_view::npos) return RangeResult::kIgnore;
  const size_t dash = spec.find('-');
  if (dash == std::string_view::npos) return RangeResult::kIgnore;
  const std::string_view firstText = Trim(spec.substr(0, dash));
  const std::string_view lastText = Trim(spec.substr(dash + 1));

  if (firstText.empty()) {
    const auto suffix = ParseNumber(lastText);
    if (!suffix) return RangeResult::kIgnore;
    if (*suffix == 0 || size == 0) return RangeResult::kUnsatisfiable;
    // With a size of 1000, "-200" gives first 800 and length 200; "-5000" is cut to the whole
    // body.
    range->length = *suffix < size ? *suffix : size;
    range->first = size - range->length;
    return RangeResult::kSatisfiable;
  }

  const auto first = ParseNumber(firstText);
  if (!first) return RangeResult::kIgnore;
  // An empty body would make size - 1 wrap, hence the 0.
  uint64_t last = size == 0 ? 0 : size - 1;
  if (!lastText.empty()) {
    const auto given = ParseNumber(lastText);
    if (!given || *given < *first) return RangeResult::kIgnore;
    // "900-5000" of 1000 bytes keeps last at 999, so the length is 100.
    if (*given < last) last = *given;
  }
  // Past this test first <= last holds, so the length below cannot wrap.
  if (*first >= size) return RangeResult::kUnsatisfiable;
  range->first = *first;
  range->length = last - *first + 1;
  return RangeResult::kSatisfiable;
}

}  // namespace updateserver
