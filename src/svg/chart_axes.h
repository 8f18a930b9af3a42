#pragma once

#include <string>
#include <vector>

namespace heatcap::svg {

/// A logarithmic axis: values from `low` to `high` (both > 0) onto the
/// picture coordinates `from` to `to`.
class LogAxis {
 public:
  LogAxis(double low, double high, double from, double to) : low_(low), high_(high), from_(from), to_(to) {}
  double position(double value) const;
  double low() const { return low_; }
  double high() const { return high_; }

 private:
  double low_, high_, from_, to_;
};

/// A linear axis from `low` to `high` onto `from` to `to`.
class LinearAxis {
 public:
  LinearAxis(double low, double high, double from, double to) : low_(low), high_(high), from_(from), to_(to) {}
  double position(double value) const { return from_ + (value - low_) / (high_ - low_) * (to_ - from_); }

 private:
  double low_, high_, from_, to_;
};

/// The smallest step of 1, 2, 2.5 or 5 times a power of ten that is at
/// least `rough` (> 0).
double nice_step(double rough);

/// Evenly spaced ticks low, low + step, ..., high.
struct LinearTicks {
  double low = 0, high = 1, step = 1;
  int intervals() const;
  double at(int index) const { return low + index * step; }
};

/// Ticks from 0 to the first tick at or above `highest`, in exactly
/// `intervals` steps of a nice size (an axis of 0 to 1 when highest ≤ 0).
LinearTicks ticks_from_zero(double highest, int intervals);

/// Ticks of a nice step that cover `lowest` to `highest` in about five
/// intervals, with 0 among them when the range starts at 0.
LinearTicks ticks_covering(double lowest, double highest);

/// A tick value as text with as many decimals as the step needs.
std::string tick_label(double value, double step);

/// A tick of the period axis, at a length in s; an empty label for a minor
/// tick.
struct PeriodTick {
  double period_s;
  std::string label;
};

/// The period axis's range in s: from 1 h, or the shortest period when it
/// is shorter, to the longest period; at least to ten times its start, so
/// that a list of short periods still spans an axis.
struct PeriodRange {
  double low_s, high_s;
};
PeriodRange period_range(double shortest_s, double longest_s);

/// The ticks within [low_s, high_s]: labelled at 10 min, 1, 2, 4, 6, 8 and
/// 12 h, 1, 2, 3, 5 and 7 d, 4 weeks and 1 year, minor ticks between them
/// (3 h; 4 and 6 days; 2 and 3 weeks; ...).
std::vector<PeriodTick> period_ticks(double low_s, double high_s);

}  // namespace heatcap::svg
