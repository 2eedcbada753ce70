#pragma once
// The single byte range of a "Range: bytes=..." request header, resolved against a body size.
#include <cstdint>
#include <string_view>

namespace updateserver {

struct ByteRange {
  uint64_t first = 0;
  uint64_t length = 0;
};

enum class RangeResult {
  kIgnore,         // no usable range (absent, malformed, other unit, several ranges): send the whole body
  kSatisfiable,    // send `range` with 206
  kUnsatisfiable,  // answer 416
};

// Accepts "bytes=a-b", "bytes=a-" and the suffix form "bytes=-n".
RangeResult ParseRange(std::string_view header, uint64_t size, ByteRange* range);

}  // namespace updateserver
