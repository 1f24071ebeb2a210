#include "platform/EnumerateThrottle.h"

#include <gtest/gtest.h>

namespace brelix {
namespace {

constexpr std::uint32_t kIds = 0x12090001;

// How many of n calls, stepMs apart, enumerate, the folder unchanged
// throughout.
int Enumerations(EnumerateThrottle& t, int n, std::int64_t stepMs, std::uint64_t stamp = 7) {
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (t.ShouldEnumerate(i * stepMs, stamp, kIds)) ++count;
  return count;
}

// The recheck comes after the same time whatever the pace of the calls:
// the 50 ms search before the first find, the reopen's 505 ms after it.
TEST(EnumerateThrottle, AnUnchangedFolderIsRecheckedByTimeNotByCalls) {
  for (const std::int64_t stepMs : {50, 505, 550}) {
    SCOPED_TRACE(stepMs);
    EnumerateThrottle t;
    const std::int64_t spanMs = 60'000;
    const int calls = static_cast<int>(spanMs / stepMs);
    const int n = Enumerations(t, calls, stepMs);
    // One recheck per kRecheckMs, rounded up to the next call.
    const std::int64_t period = (EnumerateThrottle::kRecheckMs + stepMs - 1) / stepMs * stepMs;
    EXPECT_EQ(n, 1 + (calls - 1) * stepMs / period);
    EXPECT_LT(period, 5000);
  }
}

TEST(EnumerateThrottle, AChangedFolderOrOtherIdentifiersEnumerateAtOnce) {
  EnumerateThrottle t;
  Enumerations(t, 3, 50);
  EXPECT_TRUE(t.ShouldEnumerate(200, 8, kIds));  // a node came or went
  EXPECT_FALSE(t.ShouldEnumerate(250, 8, kIds));
  EXPECT_TRUE(t.ShouldEnumerate(300, 8, kIds + 1));
}

TEST(EnumerateThrottle, NeverSkipsWithoutAFolderStamp) {
  EnumerateThrottle blind;
  EXPECT_EQ(Enumerations(blind, 50, 50, 0), 50);
}

}  // namespace
}  // namespace brelix
