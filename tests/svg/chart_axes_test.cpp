/*
 * Checks the arithmetic behind the chart axes with hand-worked numbers, without drawing a chart.
 * Rough spacings are rounded to a step, ticks are built on multiples of such steps, and labels
 * take their decimals from the step. The last two tests cover the logarithmic period axis: its
 * range, its mapping to pixels and its labelled and minor ticks.
 */
#include "svg/chart_axes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace heatcap::svg {
namespace {

TEST(ChartAxes, NiceStepsOfOneTwoTwoAndAHalfAndFive) {
  struct Case {
    double rough, step;
  };
  // The step is the next round value at or above the rough one, so 2.2 gives 2.5 but 3 gives 5,
  // and 5.5 carries into the next decade as 10. Exact powers of ten such as 1 and 1e-3 must stay
  // as they are, which a rounding error in finding the decade could upset.
  for (const Case& c : {Case{0.7, 1},
                        {1, 1},
                        {1.01, 2},
                        {2.2, 2.5},
                        {3, 5},
                        {5.5, 10},
                        {18, 20},
                        {0.021, 0.025},
                        {37.4, 50},
                        {1e-3, 1e-3}}) {
    EXPECT_DOUBLE_EQ(c.step, nice_step(c.rough)) << c.rough;
  }
}

TEST(ChartAxes, TicksFromZeroInAFixedNumberOfSteps) {
  // 97.66 / 5 is about 19.5, rounded up to a step of 20, so five steps reach 100.
  const LinearTicks capacity = ticks_from_zero(97.66, 5);
  EXPECT_EQ(0, capacity.low);
  EXPECT_EQ(100, capacity.high);
  EXPECT_EQ(5, capacity.intervals());
  const LinearTicks factor = ticks_from_zero(1.0, 5);
  EXPECT_DOUBLE_EQ(1.0, factor.high);
  EXPECT_DOUBLE_EQ(0.2, factor.step);
  const LinearTicks nothing = ticks_from_zero(0, 5);  // an empty series still has an axis
  EXPECT_EQ(1, nothing.high);
  EXPECT_EQ(5, nothing.intervals());
}

TEST(ChartAxes, TicksCoveringARangeThatMayBeNegative) {
  const LinearTicks shifts = ticks_covering(0, 109.14);
  EXPECT_EQ(0, shifts.low);
  EXPECT_EQ(125, shifts.high);
  EXPECT_EQ(25, shifts.step);
  // Both ends move outwards to multiples of the step: with 2, -2.1 goes down to -4 and 7.9 up to
  // 8.
  const LinearTicks leads = ticks_covering(-2.1, 7.9);
  EXPECT_EQ(-4, leads.low);
  EXPECT_EQ(8, leads.high);
  EXPECT_EQ(2, leads.step);
  // A range without width must still give low < high, or scaling by the difference would divide by
  // zero.
  const LinearTicks flat = ticks_covering(0, 0);
  EXPECT_LT(flat.low, flat.high);
}

TEST(ChartAxes, TickLabelsWithTheDecimalsOfTheStep) {
  EXPECT_EQ("7.5", tick_label(7.5, 2.5));
  // A whole number keeps the decimal that a step of 2.5 needs, so it matches its neighbour 7.5.
  EXPECT_EQ("10.0", tick_label(10, 2.5));
  EXPECT_EQ("0.2", tick_label(0.2, 0.2));
  EXPECT_EQ("150", tick_label(150, 50));
  EXPECT_EQ("0.025", tick_label(0.025, 0.025));
  // Rounding noise just below zero must not show as "-0".
  EXPECT_EQ("0", tick_label(-1e-17, 1));
}

TEST(ChartAxes, PeriodAxisFromAnHourToTheLongestPeriod) {
  EXPECT_EQ(3600, period_range(3600, 604800).low_s);
  EXPECT_EQ(604800, period_range(3600, 604800).high_s);
  EXPECT_EQ(3600, period_range(86400, 604800).low_s);  // the axis starts at 1 h
  EXPECT_EQ(300, period_range(300, 3600).low_s);       // or at a shorter period
  EXPECT_EQ(36000, period_range(3600, 3600).high_s);   // one period still spans an axis

  const LogAxis axis(3600, 604800, 100, 900);
  EXPECT_DOUBLE_EQ(100, axis.position(3600));
  EXPECT_DOUBLE_EQ(900, axis.position(604800));
  // One day is 24 times the low end and the axis spans a factor of 168, so it lies at 0.620 of the
  // 800 px, near 596.
  EXPECT_NEAR(100 + 800 * std::log(24.0) / std::log(168.0), axis.position(86400), 1e-9);
}

TEST(ChartAxes, PeriodTicksLabelledAtHourDayAndWeek) {
  std::vector<std::string> labels;
  int minor = 0;
  for (const PeriodTick& tick : period_ticks(3600, 604800)) {
    if (tick.label.empty()) {
      ++minor;
    } else {
      labels.push_back(tick.label);
    }
  }
  EXPECT_EQ((std::vector<std::string>{"1 h", "2 h", "4 h", "6 h", "8 h", "12 h", "1 d", "2 d", "3 d", "5 d", "7 d"}),
            labels);
  EXPECT_EQ(3, minor);  // 3 h, 4 and 6 days
  const std::vector<PeriodTick> long_periods = period_ticks(3600, 365 * 86400.0);
  EXPECT_EQ("1 year", long_periods.back().label);
}

}  // namespace
}  // namespace heatcap::svg
