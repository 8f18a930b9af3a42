/*
 * Pins down when a wanted period length counts as one in the list. The base rule compares two
 * whole numbers of seconds; the search over a list applies it to a length truncated to whole
 * seconds, and the check of declared hours converts to seconds first.
 */
#include "formats/period_match.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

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
  EXPECT_TRUE(within_one_second(kMax, kMax - 1));
}

// Entries are numbered from 1. At 3600 s both 3600 and 3601 are in reach, and the later one, entry
// 4, wins. 3599.9 is cut to 3599, which leaves only 3600, entry 3. Cutting goes towards zero, so
// -0.5 becomes 0 and reaches entry 2. 3e9 lies beyond 32 bits and selects nothing.
TEST(PeriodMatch, TheLastEntryWithinOneSecondOfTheWholeSeconds) {
  const std::int32_t periods[] = {0, 1, 3600, 3601, 86400};
  struct Case {
    float seconds;
    std::optional<int> entry;
  };
  for (const Case& c : {Case{3600, 4}, Case{3599.9F, 3}, Case{86400, 5}, Case{86402.5F, std::nullopt}, Case{0, 2},
                        Case{-0.5F, 2}, Case{7200, std::nullopt}, Case{3e9F, std::nullopt}}) {
    EXPECT_EQ(c.entry, selected_entry(periods, c.seconds)) << c.seconds;
  }
}

TEST(PeriodMatch, DeclaredHoursAsHeatcapMatchesThem) {
  const std::vector<long> periods = {0, 1000, 3600, 86400};
  EXPECT_TRUE(heatcap_selects(24, periods));
  EXPECT_TRUE(heatcap_selects(1, periods));
  EXPECT_TRUE(heatcap_selects(0, periods));              // all periods
  EXPECT_TRUE(heatcap_selects(1000.0 / 3600, periods));  // 999.99994 s, truncated to 999: within 1 s
  EXPECT_FALSE(heatcap_selects(2, periods));
  // 0.0001 h is 0.36 s, cut to 0. That reaches the entry 0 alone, which does not count as
  // selecting a period.
  EXPECT_FALSE(heatcap_selects(0.0001, periods));  // the steady state only
  EXPECT_FALSE(heatcap_selects(1e30, periods));
  EXPECT_FALSE(heatcap_selects(1e300, periods));  // beyond any single
}

}  // namespace
}  // namespace heatcap
