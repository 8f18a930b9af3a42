#include "svg/characteristics_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace heatcap::svg {
namespace {

using dynamic::DynamicCharacteristics;

// The plot area: left and right ends of the period axis, and each panel's
// top and bottom.
constexpr double kLeft = 96, kRight = 850;
constexpr double kUpperTop = 110, kUpperBottom = 410, kLowerTop = 500, kLowerBottom = 720;

DynamicCharacteristics period(double period_s, double kappa1_J, double kappa2_J, double f, double delay_h) {
  DynamicCharacteristics c;
  c.period_s = period_s;
  c.kappa1 = kappa1_J;
  c.kappa2 = kappa2_J;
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

  // Time shifts in h on -10 to 50 over the lower panel.
  const auto delay = line_points(svg, "delay-y12");
  ASSERT_EQ(3U, delay.size());
  auto lower = [](double hours) { return kLowerBottom - (hours + 10) / 60 * (kLowerBottom - kLowerTop); };
  EXPECT_NEAR(lower(44), delay[2].second, 0.01);
  EXPECT_NEAR(lower(-0.5), line_points(svg, "lead-y22")[0].second, 0.01);
  EXPECT_NEAR(lower(0.25 * 7), line_points(svg, "lead-y11")[2].second, 0.01);
}

TEST(CharacteristicsChart, MarkersLegendsAndAxisLabels) {
  const std::string svg = characteristics_chart(kPeriods, {"wall <2>", "Rs1 0.13 & Rs2 0.04"});
  EXPECT_EQ(6, occurrences(svg, "class=\"series\""));
  EXPECT_EQ(2 * 3 + 2, occurrences(svg, "<circle"));  // κ1 and Y11 at three periods, and in the legends
  EXPECT_EQ(2, occurrences(svg, "class=\"legend\""));
  for (const char* label : {">1 h<", ">1 d<", ">1 week<", "areal heat capacity κ [kJ/(m²K)]", "decrement factor f [–]",
                            "time shift [h]", "period T (logarithmic scale)", "κ₁, side 1 (left axis)",
                            "Y₁₂: delay of the flow through", "wall &lt;2&gt;", "Rs1 0.13 &amp; Rs2 0.04"}) {
    EXPECT_NE(std::string::npos, svg.find(label)) << label;
  }
  EXPECT_EQ(std::string::npos, svg.find(">4 weeks<"));  // beyond the longest period
}

}  // namespace
}  // namespace heatcap::svg
