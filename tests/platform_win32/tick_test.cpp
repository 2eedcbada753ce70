#include "platform/tick.h"

#include <gtest/gtest.h>

namespace {

// Only a lower bound: a loaded machine may sleep far longer. The system's tick has a resolution of
// up to 16 ms, so 50 ms asleep show as 34 at least.
TEST(Tick, AdvancesAcrossASleep) {
  const uint32_t before = platform::GetTickCount();
  platform::Sleep(50);
  EXPECT_GE(static_cast<uint32_t>(platform::GetTickCount() - before), 34u);
}

}  // namespace
