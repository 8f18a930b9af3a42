/*
 * Pins down when two whole-second lengths count as the same: a difference of at most one in either
 * direction matches, and two seconds do not, even where the subtraction exceeds 32 bits.
 */
#include "run/period_match.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace heatcap {
namespace {

TEST(PeriodMatch, WithinOneSecondEitherWay) {
  EXPECT_TRUE(within_one_second(3600, 3600));
  EXPECT_TRUE(within_one_second(3600, 3599));
  EXPECT_TRUE(within_one_second(3600, 3601));
  EXPECT_FALSE(within_one_second(3600, 3602));
  EXPECT_FALSE(within_one_second(3600, 3598));
  EXPECT_TRUE(within_one_second(1, 0)) << "1.8 s truncated to 1 matches the steady state";
}

TEST(PeriodMatch, LengthsAtOppositeEndsOfTheRangeNeverMatch) {
  // In 32-bit arithmetic the difference would wrap around to -1.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_FALSE(within_one_second(kMax, kMin));
  EXPECT_FALSE(within_one_second(kMin, kMax));
  // Extreme lengths are not rejected outright: a neighbour one second below the largest value
  // still matches.
  EXPECT_TRUE(within_one_second(kMax, kMax - 1));
}

}  // namespace
}  // namespace heatcap
