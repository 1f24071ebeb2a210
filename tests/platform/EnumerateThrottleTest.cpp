#include "platform/EnumerateThrottle.h"

#include <gtest/gtest.h>

namespace brelix {
namespace {

constexpr std::uint32_t kIds = 0x12090001;

// How many of n calls enumerate, the folder unchanged throughout.
int Enumerations(EnumerateThrottle& t, int n, bool foundNothing, std::uint64_t stamp = 7) {
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (t.ShouldEnumerate(stamp, kIds)) {
      ++count;
      t.Record(foundNothing);
    }
  }
  return count;
}

TEST(EnumerateThrottle, SearchingWithNothingPluggedInEnumeratesEveryHundredthCall) {
  EnumerateThrottle t;
  EXPECT_EQ(Enumerations(t, 1000, true), 1000 / EnumerateThrottle::kRecheckEvery);
}

TEST(EnumerateThrottle, AChangedFolderOrOtherIdentifiersEnumerateAtOnce) {
  EnumerateThrottle t;
  Enumerations(t, 3, true);
  EXPECT_TRUE(t.ShouldEnumerate(8, kIds));  // a node came or went
  t.Record(true);
  EXPECT_FALSE(t.ShouldEnumerate(8, kIds));
  EXPECT_TRUE(t.ShouldEnumerate(8, kIds + 1));
}

TEST(EnumerateThrottle, NeverSkipsAfterAFindOrWithoutAFolderStamp) {
  EnumerateThrottle t;
  EXPECT_EQ(Enumerations(t, 50, false), 50);
  EnumerateThrottle blind;
  EXPECT_EQ(Enumerations(blind, 50, true, 0), 50);
}

}  // namespace
}  // namespace brelix
