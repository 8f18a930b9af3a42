/*
 * Supplies the arithmetic behind the chart axes: mapping values to coordinates, choosing round
 * tick steps and writing tick labels. The two functions for linear ticks both take their step from
 * nice_step and differ in whether the number of intervals or the covered range is fixed. Period
 * ticks come from a fixed table that is filtered by the axis range. Comparisons allow a small
 * relative slack, so that rounding does not drop or add a tick.
 */
#include "svg/chart_axes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace heatcap::svg {
namespace {

constexpr double kHour_s = 3600;
constexpr double kDay_s = 24 * kHour_s;
constexpr double kWeek_s = 7 * kDay_s;

/// A little slack against rounding where a value lands on a tick.
constexpr double kSlack = 1e-9;

}  // namespace

double LogAxis::position(double value) const {
  // The base of the logarithm cancels in the ratio. low_ maps to from_ and high_ to to_; equal
  // bounds would divide by zero.
  return from_ + std::log(value / low_) / std::log(high_ / low_) * (to_ - from_);
}

double nice_step(double rough) {
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (factor * power >= rough * (1 - kSlack)) return factor * power;
  }
  return 10 * power;
}

int LinearTicks::intervals() const { return static_cast<int>(std::lround((high - low) / step)); }

LinearTicks ticks_from_zero(double highest, int intervals) {
  // Written as a negation so that NaN also takes this branch.
  if (!(highest > 0)) return {0, 1, 1.0 / intervals};
  const double step = nice_step(highest / intervals);
  return {0, step * intervals, step};
}

LinearTicks ticks_covering(double lowest, double highest) {
  if (!(highest > lowest)) highest = lowest + 1;
  const double step = nice_step((highest - lowest) / 5);
  // The slack keeps a value that rounding has put just below a tick from pulling in another step.
  const double low = std::floor(lowest / step + kSlack) * step;
  const double high = std::ceil(highest / step - kSlack) * step;
  return {low, std::max(high, low + step), step};
}

std::string tick_label(double value, double step) {
  int decimals = 0;
  // Adds decimals until the scaled step is whole: 0.25 gives 2.5, then 25, hence two decimals.
  while (decimals < 6 && std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) >
                             kSlack * step * std::pow(10.0, decimals)) {
    ++decimals;
  }
  if (std::abs(value) < step * kSlack) value = 0;  // no "-0"
  return fmt::format("{:.{}f}", value, decimals);
}

PeriodRange period_range(double shortest_s, double longest_s) {
  const double low = std::min(kHour_s, shortest_s);
  return {low, std::max(longest_s, 10 * low)};
}

std::vector<PeriodTick> period_ticks(double low_s, double high_s) {
  static const std::vector<PeriodTick> all = {
      {60, ""},
      {120, ""},
      {300, ""},
      {600, "10 min"},
      {1200, ""},
      {1800, ""},
      {kHour_s, "1 h"},
      {2 * kHour_s, "2 h"},
      {3 * kHour_s, ""},
      {4 * kHour_s, "4 h"},
      {6 * kHour_s, "6 h"},
      {8 * kHour_s, "8 h"},
      {12 * kHour_s, "12 h"},
      {kDay_s, "1 d"},
      {2 * kDay_s, "2 d"},
      {3 * kDay_s, "3 d"},
      {4 * kDay_s, ""},
      {5 * kDay_s, "5 d"},
      {6 * kDay_s, ""},
      {kWeek_s, "7 d"},
      {2 * kWeek_s, ""},
      {3 * kWeek_s, ""},
      {4 * kWeek_s, "4 weeks"},
      {8 * kWeek_s, ""},
      {13 * kWeek_s, ""},
      {26 * kWeek_s, ""},
      {365 * kDay_s, "1 year"},
      {2 * 365 * kDay_s, ""},
      {5 * 365 * kDay_s, ""},
      {10 * 365 * kDay_s, "10 years"},
  };
  std::vector<PeriodTick> ticks;
  for (const PeriodTick& tick : all) {
    if (tick.period_s >= low_s * (1 - kSlack) && tick.period_s <= high_s * (1 + kSlack)) ticks.push_back(tick);
  }
  return ticks;
}

}  // namespace heatcap::svg
