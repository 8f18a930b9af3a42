#include "svg/characteristics_chart.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string_view>
#include <vector>

namespace heatcap::svg {
namespace {

using dynamic::DynamicCharacteristics;

// The frames of the panels, and the data area 10 px inside them: the left
// and right ends of the period axis, and each panel's top and bottom.
constexpr double kFrameLeft = 96, kFrameRight = 850;
constexpr double kUpperFrameTop = 110, kUpperFrameBottom = 410, kLowerFrameTop = 500, kLowerFrameBottom = 720;
constexpr double kInset = 10;
constexpr double kLeft = kFrameLeft + kInset, kRight = kFrameRight - kInset;
constexpr double kUpperTop = kUpperFrameTop + kInset, kUpperBottom = kUpperFrameBottom - kInset;
constexpr double kLowerTop = kLowerFrameTop + kInset, kLowerBottom = kLowerFrameBottom - kInset;

DynamicCharacteristics period(double period_s, double kappa1_J, double kappa2_J, double f, double delay_h) {
  DynamicCharacteristics c;
  c.period_s = period_s;
  c.kappa1 = kappa1_J;
  c.kappa2 = kappa2_J;
  c.effective_kappa = kappa2_J + 1000;
  c.decrement_factor = f;
  c.admittance1_lead_s = 0.25 * period_s / 24;
  c.admittance2_lead_s = -0.5 * 3600;
  c.transmittance_delay_s = delay_h * 3600;
  return c;
}

/// The week first: the chart orders the periods itself.
const std::vector<DynamicCharacteristics> kPeriods = {
    period(604800, 92000, 97000, 0.6, 44), period(3600, 2900, 4900, 0.0, 0.8), period(86400, 26600, 30900, 0.03, 21.7)};

/// The points of a series' line, as (x, y) pairs.
std::vector<std::pair<double, double>> line_points(const std::string& svg, const std::string& id) {
  const std::size_t group = svg.find("<g id=\"" + id + "\"");
  if (group == std::string::npos) return {};
  const std::size_t begin = svg.find("points=\"", group) + 8;
  std::istringstream points(svg.substr(begin, svg.find('"', begin) - begin));
  std::vector<std::pair<double, double>> at;
  double x = 0, y = 0;
  char comma = 0;
  while (points >> x >> comma >> y) at.emplace_back(x, y);
  return at;
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(CharacteristicsChart, SeriesInPeriodOrderOnTheirOwnAxes) {
  const std::string svg = characteristics_chart(kPeriods, {"wall", "Rs1 0.13"});
  const double day_x = kLeft + (kRight - kLeft) * std::log(24.0) / std::log(168.0);

  // κ in kJ/(m²K) on 0 to 100 over the upper panel.
  const auto kappa1 = line_points(svg, "kappa1");
  ASSERT_EQ(3U, kappa1.size());
  EXPECT_NEAR(kLeft, kappa1[0].first, 0.01);
  EXPECT_NEAR(day_x, kappa1[1].first, 0.01);
  EXPECT_NEAR(kRight, kappa1[2].first, 0.01);
  EXPECT_NEAR(kUpperBottom - 0.92 * (kUpperBottom - kUpperTop), kappa1[2].second, 0.01);
  EXPECT_NEAR(kUpperBottom - 0.97 * (kUpperBottom - kUpperTop), line_points(svg, "kappa2")[2].second, 0.01);

  // f on the right axis, 0 to 1 over the same panel.
  const auto f = line_points(svg, "decrement-factor");
  ASSERT_EQ(3U, f.size());
  EXPECT_NEAR(kUpperBottom, f[0].second, 0.01);
  EXPECT_NEAR(kUpperBottom - 0.6 * (kUpperBottom - kUpperTop), f[2].second, 0.01);

  // κ eff on the capacities' axis.
  EXPECT_NEAR(kUpperBottom - 0.98 * (kUpperBottom - kUpperTop), line_points(svg, "kappa-eff")[2].second, 0.01);

  // Time shifts in h on -10 to 50 over the lower panel; the delay of Y12
  // unwrapped: 0.8 h at 1 h is drawn as 1.8 h, a turn more than at 1 d.
  const auto delay = line_points(svg, "delay-y12");
  ASSERT_EQ(3U, delay.size());
  auto lower = [](double hours) { return kLowerBottom - (hours + 10) / 60 * (kLowerBottom - kLowerTop); };
  EXPECT_NEAR(lower(44), delay[2].second, 0.01);
  EXPECT_NEAR(lower(21.7), delay[1].second, 0.01);
  EXPECT_NEAR(lower(1.8), delay[0].second, 0.01);
  EXPECT_NEAR(lower(-0.5), line_points(svg, "lead-y22")[0].second, 0.01);
  EXPECT_NEAR(lower(0.25 * 7), line_points(svg, "lead-y11")[2].second, 0.01);
}

TEST(CharacteristicsChart, MarkersLegendsAndAxisLabels) {
  const std::string svg = characteristics_chart(kPeriods, {"wall <2>", "Rs1 0.13 & Rs2 0.04"});
  EXPECT_EQ(7, occurrences(svg, "class=\"series\""));
  EXPECT_EQ(2 * 3 + 2, occurrences(svg, "<circle"));  // κ1 and Y11 at three periods, and in the legends
  EXPECT_EQ(2, occurrences(svg, "class=\"legend\""));
  for (const char* label :
       {">1 h<", ">2 h<", ">12 h<", ">1 d<", ">3 d<", ">7 d<", "κ eff, declared by heatcap",
        "areal heat capacity κ [kJ/(m²K)]", "decrement factor f [–]", "time shift [h]", "period T (logarithmic scale)",
        "κ₁, side 1 (left axis)", "Y₁₂: delay of the flow through", "wall &lt;2&gt;", "Rs1 0.13 &amp; Rs2 0.04"}) {
    EXPECT_NE(std::string::npos, svg.find(label)) << label;
  }
  EXPECT_EQ(std::string::npos, svg.find(">4 weeks<"));  // beyond the longest period
}

TEST(CharacteristicsChart, EveryMarkerInsideItsPanelsFrame) {
  // Values on the ends of every axis: f of 0 and 1, κ of 0 and the top tick.
  const std::vector<DynamicCharacteristics> extremes = {period(3600, 0, 0, 0, 0), period(604800, 99000, 0, 1, 0)};
  const std::string svg = characteristics_chart(extremes, {"wall", ""});
  int markers = 0;
  for (const char* id : {"kappa1", "kappa2", "kappa-eff", "decrement-factor", "lead-y11", "lead-y22", "delay-y12"}) {
    const bool upper = std::string_view(id).starts_with("kappa") || std::string_view(id) == "decrement-factor";
    for (const auto& [x, y] : line_points(svg, id)) {
      ++markers;
      // A marker reaches 6 px from its point.
      EXPECT_GT(x - 6, kFrameLeft) << id;
      EXPECT_LT(x + 6, kFrameRight) << id;
      EXPECT_GT(y - 6, upper ? kUpperFrameTop : kLowerFrameTop) << id;
      EXPECT_LT(y + 6, upper ? kUpperFrameBottom : kLowerFrameBottom) << id;
    }
  }
  EXPECT_EQ(14, markers);
  // κ eff's markers are open diamonds, one per period and one in the legend.
  EXPECT_EQ(3, occurrences(svg, "fill=\"#ffffff\" stroke=\"#2c7a3a\""));
}

/// A period whose Y12 has the phase −arg Y12 = `phase` (any number of turns),
/// its delay given as the table gives it, modulo the period.
DynamicCharacteristics with_phase(double period_h, double phase) {
  const double turn = 2 * std::acos(-1.0);
  DynamicCharacteristics c;
  c.period_s = period_h * 3600;
  c.transmittance_delay_s = std::fmod(phase, turn) / turn * c.period_s;
  return c;
}

TEST(UnwrappedDelays, ThePhaseNeverFallsAsThePeriodShortens) {
  // A wave damped through a slab: the phase grows as 1/√T, 9 rad at 1 h,
  // more than a turn at 1 and 2 h.
  const std::vector<double> hours = {1, 2, 4, 8, 24, 168};
  std::vector<DynamicCharacteristics> periods;
  for (const double h : hours) periods.push_back(with_phase(h, 9 / std::sqrt(h)));
  const std::vector<double> delays = unwrapped_delays_s(periods);
  ASSERT_EQ(hours.size(), delays.size());
  const double turn = 2 * std::acos(-1.0);
  for (std::size_t k = 0; k < hours.size(); ++k) {
    EXPECT_NEAR(9 / std::sqrt(hours[k]) / turn * hours[k] * 3600, delays[k], 1e-6) << hours[k] << " h";
  }
  // The table's delays reduced by whole periods: at 2 h 0.026 h, drawn 2.03 h.
  EXPECT_LT(periods[1].transmittance_delay_s, 0.03 * 3600);

  // The shipped example's delays, 0.8443 h at 1 h, 21.708 h at 24 h and
  // 44.4575 h at 168 h: the phase at 24 h (5.68 rad) is above the week's
  // (1.66 rad) and kept; the hour's, 5.31 rad, gains a turn.
  std::vector<DynamicCharacteristics> wall(3);
  const std::array<std::pair<double, double>, 3> table = {{{1, 0.8443}, {24, 21.708}, {168, 44.4575}}};
  for (std::size_t k = 0; k < 3; ++k) {
    wall[k].period_s = table[k].first * 3600;
    wall[k].transmittance_delay_s = table[k].second * 3600;
  }
  const std::vector<double> drawn = unwrapped_delays_s(wall);
  EXPECT_NEAR(1.8443 * 3600, drawn[0], 1e-6);
  EXPECT_NEAR(21.708 * 3600, drawn[1], 1e-6);
  EXPECT_NEAR(44.4575 * 3600, drawn[2], 1e-6);
}

}  // namespace
}  // namespace heatcap::svg
