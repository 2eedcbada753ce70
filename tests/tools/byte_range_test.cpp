/*
 * Runs ParseRange over a table of header values and body sizes, and checks the kind of result and,
 * for satisfiable ranges, the resolved first byte and length.
 */
#include "tools/update_server/byte_range.h"

#include <gtest/gtest.h>

namespace {

using updateserver::ByteRange;
using updateserver::ParseRange;
using updateserver::RangeResult;

struct RangeCase {
  const char* header;
  uint64_t size;
  RangeResult result;
  uint64_t first;
  uint64_t length;
};

TEST(ByteRange, ResolvesAgainstTheBodySize) {
  // The end is inclusive, so "bytes=2-5" gives 5 - 2 + 1 = 4 bytes; a suffix counts from the end,
  // so "bytes=-3" of 10 starts at 7. A start at or past the size is unsatisfiable, while malformed
  // text, several ranges or a number beyond 64 bits is ignored.
  const RangeCase cases[] = {
      {"bytes=0-9", 10, RangeResult::kSatisfiable, 0, 10},
      {"bytes=2-5", 10, RangeResult::kSatisfiable, 2, 4},
      {"bytes=7-", 10, RangeResult::kSatisfiable, 7, 3},
      {"bytes=9-9", 10, RangeResult::kSatisfiable, 9, 1},
      {"bytes=4-1000", 10, RangeResult::kSatisfiable, 4, 6},  // end beyond the body is clipped
      {"bytes=-3", 10, RangeResult::kSatisfiable, 7, 3},
      {"bytes=-30", 10, RangeResult::kSatisfiable, 0, 10},  // suffix longer than the body
      {" Bytes=1-2 ", 10, RangeResult::kSatisfiable, 1, 2},
      {"bytes=3000000000-", 4000000000ull, RangeResult::kSatisfiable, 3000000000ull, 1000000000ull},
      {"bytes=10-", 10, RangeResult::kUnsatisfiable, 0, 0},
      {"bytes=10-20", 10, RangeResult::kUnsatisfiable, 0, 0},
      {"bytes=-0", 10, RangeResult::kUnsatisfiable, 0, 0},
      {"bytes=0-", 0, RangeResult::kUnsatisfiable, 0, 0},
      {"bytes=-5", 0, RangeResult::kUnsatisfiable, 0, 0},
      {"", 10, RangeResult::kIgnore, 0, 0},
      {"items=0-1", 10, RangeResult::kIgnore, 0, 0},
      {"bytes=5-2", 10, RangeResult::kIgnore, 0, 0},
      {"bytes=1-2,4-5", 10, RangeResult::kIgnore, 0, 0},
      {"bytes=a-b", 10, RangeResult::kIgnore, 0, 0},
      {"bytes=-", 10, RangeResult::kIgnore, 0, 0},
      {"bytes=5", 10, RangeResult::kIgnore, 0, 0},
      {"bytes=99999999999999999999999-", 10, RangeResult::kIgnore, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    ByteRange range;
    ASSERT_EQ(ParseRange(c.header, c.size, &range), c.result);
    // The other kinds resolve to no range, so the zeros in their rows are not compared.
    if (c.result == RangeResult::kSatisfiable) {
      EXPECT_EQ(range.first, c.first);
      EXPECT_EQ(range.length, c.length);
    }
  }
}

}  // namespace
