#pragma once

#include <span>
#include <string>

#include "dynamic/characteristics.h"

namespace heatcap::svg {

/// The words above the chart: what was evaluated, and the building
/// situation the values belong to.
struct ChartCaption {
  std::string title;
  std::string situation;
};

/// The dynamic characteristics over the period as an SVG picture. The upper
/// panel shows κ1 and κ2 (kJ/(m²·K), left axis) and the decrement factor f
/// (right axis), the lower one the time shifts of Y11, Y22 and Y12 in h; the
/// period axis is logarithmic, from 1 h (or the shortest period) to the
/// longest one. Each series has its own line style and marker as well as
/// its colour, so that a black-and-white print tells them apart. Every
/// series is a group with an id (kappa1, kappa2, decrement-factor,
/// lead-y11, lead-y22, delay-y12) holding its line and one marker per period.
std::string characteristics_chart(std::span<const dynamic::DynamicCharacteristics> periods,
                                  const ChartCaption& caption);

}  // namespace heatcap::svg
