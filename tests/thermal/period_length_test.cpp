#include "thermal/period_length.h"

#include <gtest/gtest.h>

namespace heatcap {
namespace {

// The selected hours as seconds and back, each rounded once to a single.
TEST(PeriodLength, HoursAndSeconds) {
  EXPECT_EQ(86400.0F, seconds_of_hours(24));
  EXPECT_EQ(1.80000007152557373046875F, seconds_of_hours(0.0005F));  // nearer than 1.8F
  EXPECT_EQ(-3600.0F, seconds_of_hours(-1));
  EXPECT_EQ(1.5F, hours_of_seconds(5400));
  EXPECT_EQ(24.0F, hours_of_seconds(86400));
  EXPECT_EQ(0.333333343267440796F, hours_of_seconds(1200));
}

}  // namespace
}  // namespace heatcap
