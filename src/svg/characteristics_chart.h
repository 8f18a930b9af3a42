#pragma once

#include <span>
#include <string>
#include <vector>

#include "dynamic/characteristics.h"

namespace heatcap::svg {

/// The words above the chart: what was evaluated, and the building
/// situation the values belong to.
struct ChartCaption {
  std::string title;
  std::string situation;
};

/// The delay of Y12 at each period (sorted by length), s, made continuous
/// over the periods. The phase −arg Y12 is unwrapped, not the delay: the
/// longest period's is taken in [0, 2π) (its delay as the table gives it),
/// and towards the shorter periods each phase gains the fewest whole turns
/// that keep it from falling below its longer neighbour's, since the lag of
/// a wall's transmittance grows as the period shortens; the delay is that
/// phase times T/(2π). Delays longer than a period thus show as such
/// instead of reduced by whole periods. Between periods far apart the turns
/// in between cannot be seen, so the delay drawn is the least one that
/// agrees with the phases.
std::vector<double> unwrapped_delays_s(std::span<const dynamic::DynamicCharacteristics> sorted_periods);

/// The dynamic characteristics over the period as an SVG picture. The upper
/// panel shows κ1, κ2 and κ eff, the value heatcap declares (kJ/(m²·K), left
/// axis) and the decrement factor f (right axis), the lower one the time
/// shifts of Y11, Y22 and Y12 (unwrapped) in h; the period axis is
/// logarithmic, from 1 h (or the shortest period) to the longest one. The
/// data are drawn a little inside the frames, so that no marker sits on
/// one. Each series has its own line style and marker as well as its
/// colour, so that a black-and-white print tells them apart. Every series
/// is a group with an id (kappa1, kappa2, kappa-eff, decrement-factor,
/// lead-y11, lead-y22, delay-y12) holding its line and one marker per period.
std::string characteristics_chart(std::span<const dynamic::DynamicCharacteristics> periods,
                                  const ChartCaption& caption);

}  // namespace heatcap::svg
