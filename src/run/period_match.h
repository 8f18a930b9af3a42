#pragma once

#include <cstdint>

namespace heatcap {

/// True when two lengths in seconds lie within 1 s of each other. The
/// difference is formed without 32-bit overflow, so lengths far apart never
/// match by wrapping around.
inline bool within_one_second(std::int32_t a, std::int32_t b) {
  const std::int64_t difference = static_cast<std::int64_t>(a) - b;
  return difference >= -1 && difference <= 1;
}

}  // namespace heatcap
