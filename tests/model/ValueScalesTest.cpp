#include <gtest/gtest.h>

#include "model/ValueScales.h"

namespace brelix {
namespace {

TEST(FreqToIndex, TableEdgesAndExactValues) {
  ValueScales s;
  struct Case {
    float hertz;
    int index;
  } cases[] = {{0.0f, 0},      {10.0f, 0},    {17.0f, 0},      {17.5f, 1},  {19.7f, 1},
               {20210.0f, 362}, {5900.0f, 298}, {303.0f, 143},  {320.0f, 146}, {321.0f, 146},
               {334.0f, 148},  {6110.0f, 299}, {20200.0f, 361}, {20220.0f, 362}, {1e9f, 362},
               {1000.0f, 205}, {45.0f, 44},   {80.0f, 74}};
  for (const Case& c : cases) EXPECT_EQ(s.FreqToIndex(c.hertz), c.index) << c.hertz;
}

}  // namespace
}  // namespace brelix
