/*
 * Fills the asymmetry layout with position and percent, in that order.
 */
#include "report/asymmetry_line.h"

namespace heatcap {

void write_asymmetry_line(RecordChannel& console, std::int32_t position, float percent) {
  write_fmt(console, kAsymmetry, {position, percent});
}

}  // namespace heatcap
