#pragma once

#include "thermal/checked.h"

namespace heatcap {

/// A period in hours as seconds: hours * 3600, one rounding to single.
inline float seconds_of_hours(float hours) { return to_single(Checked(hours) * 3600.0F); }

/// A period in seconds as hours: seconds / 3600, one rounding to single.
inline float hours_of_seconds(float seconds) { return to_single(Checked(seconds) / 3600); }

}  // namespace heatcap
