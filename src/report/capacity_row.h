#pragma once

#include "text/channel.h"

namespace heatcap {

/// Capacity table: one row per evaluated periodic entry, the period in s and
/// kappa in J/(m2 K), separated by a semicolon.

// The layout strings of the group.
inline constexpr LayoutString kCapacityRow = "(F8.0,';',F10.3)";

void write_capacity_row(RecordChannel& table, float period, float kappa);

}  // namespace heatcap
