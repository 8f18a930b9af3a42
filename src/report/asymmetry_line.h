#pragma once

#include <cstdint>
#include "text/channel.h"

namespace heatcap {

/// Console: the warning for an entry whose off-diagonal elements differ by
/// 0.1 % or more, named by its list position.

// The layout strings of the group.
inline constexpr LayoutString kAsymmetry = "(1X,I2,'te Harmonische: Asymmetrie ',F8.4,' %')";

void write_asymmetry_line(RecordChannel& console, std::int32_t position, float percent);

}  // namespace heatcap
